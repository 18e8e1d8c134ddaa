// Built-in self-tests of Orvane::Serialization::BinaryBuffer and its blob compression.
#include "orvane/io/BinaryBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Orvane::Serialization::BinaryBuffer;

// Sends 1000 generated integers through compression and decompression with methods 0 and 1,
// checking sizes and the compressed flag on the way, then loads them back and compares.
TEST(BinaryBuffer, CompressAndDecompress)
{
    std::vector<std::uint32_t> values(1000);
    std::uint32_t state = 12345;
    for (auto& v : values)
    {
        state = state * 1103515245u + 12345u;
        // Keeps 15 bits, so the top 17 bits of each value are zero and the data can shrink.
        v = (state >> 16) & 0x7FFF;
    }
    for (const int method : {0, 1})
    {
        SCOPED_TRACE(method);
        BinaryBuffer buffer;
        buffer& values;
        // 8 bytes come before the 1000 × 4 bytes of values.
        ASSERT_EQ(buffer.GetSize(), 8u + 4000u);
        ASSERT_TRUE(Orvane::Serialization::CompressBinaryBuffer(buffer, method));
        EXPECT_TRUE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetUncompressedSize(), 4008u);
        EXPECT_LT(buffer.GetSize(), 4008u);
        EXPECT_EQ(buffer.GetDevice()->GetBytes()[0], method);
        ASSERT_TRUE(Orvane::Serialization::DecompressBinaryBuffer(buffer));
        EXPECT_FALSE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetSize(), 4008u);
        // The same & operator saves and loads; the direction decides which.
        buffer.SetDirection(BinaryBuffer::Loading);
        std::vector<std::uint32_t> loaded;
        buffer& loaded;
        EXPECT_EQ(loaded, values);
    }
}

} // namespace
