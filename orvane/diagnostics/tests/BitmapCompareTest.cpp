// Tests of comparing bitmaps by size, depth and pixel bytes.
#include "orvane/diagnostics/BitmapCompare.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using Orvane::Utility::BitmapCompare;

// A bitmap of one plane that is deleted with its owner.
struct Bitmap
{
    Bitmap(int width, int height, UINT bitsPerPixel, const std::vector<unsigned char>& bits)
        : handle(CreateBitmap(width, height, 1, bitsPerPixel, bits.empty() ? nullptr : bits.data()))
    {
    }
    ~Bitmap() { DeleteObject(handle); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    HBITMAP handle;
};

// Rows of 3 pixels at 24 bits: 9 bytes, padded to 10 by the bitmap's own 16-bit rows.
std::vector<unsigned char> Pattern(std::size_t size, unsigned char seed)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 13);
    return bytes;
}

TEST(BitmapCompareTest, EqualPicturesAndEveryKindOfDifference)
{
    const auto bits = Pattern(10 * 4, 1);
    Bitmap first(3, 4, 24, bits);
    Bitmap same(3, 4, 24, bits);
    auto changed = bits;
    changed[17] ^= 0x40;
    Bitmap oneByteDiffers(3, 4, 24, changed);
    Bitmap deeper(3, 4, 32, Pattern(12 * 4, 1));
    Bitmap wider(4, 3, 24, Pattern(12 * 3, 1));
    Bitmap blank(3, 4, 24, {});
    Bitmap blankToo(3, 4, 24, std::vector<unsigned char>(40, 0));
    ASSERT_NE(first.handle, nullptr);

    EXPECT_TRUE(BitmapCompare::AreBitmapsEqual(first.handle, first.handle));
    EXPECT_TRUE(BitmapCompare::AreBitmapsEqual(first.handle, same.handle));
    EXPECT_TRUE(BitmapCompare::AreBitmapsEqual(blank.handle, blankToo.handle));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(first.handle, oneByteDiffers.handle));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(first.handle, deeper.handle));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(first.handle, wider.handle));
}

TEST(BitmapCompareTest, NullAndUnknownHandlesAreNeverEqual)
{
    Bitmap bitmap(2, 2, 8, Pattern(4, 9));
    HBITMAP deleted = CreateBitmap(2, 2, 1, 8, nullptr);
    ASSERT_TRUE(DeleteObject(deleted));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(nullptr, nullptr));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(bitmap.handle, nullptr));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(nullptr, bitmap.handle));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(bitmap.handle, deleted));
    EXPECT_FALSE(BitmapCompare::AreBitmapsEqual(deleted, deleted));
}

TEST(BitmapCompareTest, PlanesAreNotCompared)
{
    // 8 bits per pixel on one plane and on two planes give the same compared byte count.
    HBITMAP onePlane = CreateBitmap(4, 2, 1, 8, Pattern(8, 3).data());
    HBITMAP twoPlanes = CreateBitmap(4, 2, 2, 8, Pattern(16, 3).data());
    EXPECT_TRUE(BitmapCompare::AreBitmapsEqual(onePlane, twoPlanes));
    DeleteObject(onePlane);
    DeleteObject(twoPlanes);
}

} // namespace
