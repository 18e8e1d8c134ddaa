// Fuzz target: a stored blob (compressed flag set) with an uncompressed size, decompressed.
#include "orvane/io/BinaryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Input: four bytes of uncompressed size (little-endian, at most 16 MiB so a run stays quick),
// then the blob as the archive would hold it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::uint32_t ucsize = 0;
    std::memcpy(&ucsize, data, 4);
    ucsize &= 0xFFFFFF;
    Orvane::Serialization::BinaryBuffer buffer;
    buffer.GetDevice()->write(data + 4, static_cast<std::streamsize>(size - 4));
    buffer.SetCompressed(true);
    buffer.SetUncompressedSize(ucsize);
    const auto before = buffer.GetDevice()->GetBytes();
    if (Orvane::Serialization::DecompressBinaryBuffer(buffer))
    {
        if (buffer.IsCompressed() && !before.empty())
            std::abort();
        if (buffer.GetSize() > ucsize)
            std::abort();
    }
    else if (buffer.GetDevice()->GetBytes() != before || !buffer.IsCompressed())
    {
        // A failure leaves the blob as it was.
        std::abort();
    }
    return 0;
}
