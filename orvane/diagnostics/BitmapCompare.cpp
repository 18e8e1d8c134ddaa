// Comparing two bitmaps by their descriptions and pixel bytes.
#include "orvane/diagnostics/BitmapCompare.h"

#include <cstdint>
#include <vector>

namespace Orvane::Utility
{

namespace
{

std::int64_t ByteCount(const BITMAP& bitmap)
{
    return (static_cast<std::int64_t>(bitmap.bmBitsPixel) * bitmap.bmWidth + 31) / 32 * 4 *
           bitmap.bmHeight;
}

} // namespace

bool BitmapCompare::AreBitmapsEqual(HBITMAP first, HBITMAP second)
{
    if (first == nullptr || second == nullptr)
        return false;
    BITMAP a{};
    BITMAP b{};
    if (GetObjectA(first, sizeof a, &a) == 0 || GetObjectA(second, sizeof b, &b) == 0)
        return false;
    const std::int64_t bytes = ByteCount(a);
    if (a.bmWidth != b.bmWidth || a.bmHeight != b.bmHeight || a.bmBitsPixel != b.bmBitsPixel ||
        bytes <= 0 || bytes > INT32_MAX)
        return false;
    // Zero-filled, so bytes a bitmap does not deliver compare equal on both sides.
    std::vector<unsigned char> bitsA(static_cast<std::size_t>(bytes), 0);
    std::vector<unsigned char> bitsB(static_cast<std::size_t>(bytes), 0);
    GetBitmapBits(first, static_cast<LONG>(bytes), bitsA.data());
    GetBitmapBits(second, static_cast<LONG>(bytes), bitsB.data());
    return bitsA == bitsB;
}

} // namespace Orvane::Utility
