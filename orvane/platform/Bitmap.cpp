// Bitmaps as a table of descriptions and pixel bytes, keyed by handle.
#include "orvane/platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace
{

// Keeps bitmaps in one process-wide map from handle to description and pixel bytes. A handle is
// the address of a one-byte allocation and serves only as the map key, so the lookup functions
// find an entry or return 0 without reading through it. The map is used under the table's mutex,
// from creation to deletion.
struct BitmapData
{
    BITMAP description;
    std::vector<unsigned char> bits;
};

struct Table
{
    std::mutex mutex;
    std::map<HGDIOBJ, BitmapData> bitmaps;
};

Table& Bitmaps()
{
    // Allocated once and not destroyed, so bitmaps stay usable while other static objects are torn
    // down.
    static auto* table = new Table;
    return *table;
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes == 0 || planes > 8 || bitsPerPixel == 0 ||
        bitsPerPixel > 32)
        return nullptr;
    BitmapData data{};
    data.description.bmType = 0;
    data.description.bmWidth = width;
    data.description.bmHeight = height;
    // Device-dependent bitmap rows are padded to a whole number of 16-bit words.
    const long long rowBits = static_cast<long long>(width) * bitsPerPixel * planes;
    // Adding 15 before dividing rounds up to whole words: 3 pixels of 24 bits are 72 bits, 87 / 16
    // = 5 words, so 10 bytes.
    data.description.bmWidthBytes = static_cast<LONG>((rowBits + 15) / 16 * 2);
    data.description.bmPlanes = static_cast<std::uint16_t>(planes);
    data.description.bmBitsPixel = static_cast<std::uint16_t>(bitsPerPixel);
    data.description.bmBits = nullptr;
    data.bits.assign(static_cast<std::size_t>(data.description.bmWidthBytes) * height, 0);
    // The caller's buffer must hold bmWidthBytes * height bytes, row padding included.
    if (bits != nullptr)
        std::memcpy(data.bits.data(), bits, data.bits.size());
    // The handle is an address of its own, so no two live bitmaps share one.
    auto* handle = reinterpret_cast<HBITMAP>(new char);
    auto& table = Bitmaps();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.bitmaps.emplace(handle, std::move(data));
    return handle;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer)
{
    if (buffer == nullptr || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    auto& table = Bitmaps();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.bitmaps.find(object);
    if (found == table.bitmaps.end())
        return 0;
    std::memcpy(buffer, &found->second.description, sizeof(BITMAP));
    return static_cast<int>(sizeof(BITMAP));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits)
{
    if (bits == nullptr || count <= 0)
        return 0;
    auto& table = Bitmaps();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.bitmaps.find(bitmap);
    if (found == table.bitmaps.end())
        return 0;
    // The count is known to be positive here, so the cast cannot wrap.
    const std::size_t copied = std::min(found->second.bits.size(), static_cast<std::size_t>(count));
    std::memcpy(bits, found->second.bits.data(), copied);
    return static_cast<LONG>(copied);
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto& table = Bitmaps();
    std::unique_lock<std::mutex> lock(table.mutex);
    const auto found = table.bitmaps.find(object);
    if (found == table.bitmaps.end())
        return 0;
    // The entry goes before its address is freed, because a later `new char` may return that
    // address and emplace does not replace an existing key.
    table.bitmaps.erase(found);
    lock.unlock();
    delete static_cast<char*>(object);
    return 1;
}
