// Tests of BinaryBuffer: saving and loading, the blob layouts and decompression of bad blobs.
#include "orvane/io/BinaryBuffer.h"

#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace
{

using Orvane::Serialization::BinaryBuffer;
using Orvane::Serialization::CompressBinaryBuffer;
using Orvane::Serialization::DecompressBinaryBuffer;
using Orvane::Test::ReadFile;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;
using Bytes = std::vector<unsigned char>;

// Debian's interpreter, with its zlib and lzma modules, is the independent peer.
const std::string kPython = "/usr/bin/python3";

// The text is 26 characters long and the modulus leaves out its terminating zero, so byte 26 is
// 'o' again. The repetition lets both methods shrink it, and a second call with the same size
// rebuilds the bytes for comparison.
Bytes Compressible(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>("object name, value 12345; "[i % 26]);
    return bytes;
}

// The standard fixes the output of mt19937 for a given seed, so a failing run can be repeated with
// the same noise. Only the low byte of each 32-bit number is kept.
Bytes Random(std::size_t size, unsigned seed)
{
    std::mt19937 engine(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(engine() & 0xFF);
    return bytes;
}

// The write leaves the position behind the last byte and the buffer in its saving direction. A
// test that wants to load from it has to switch the direction and set the position to 0 first.
BinaryBuffer Holding(const Bytes& bytes)
{
    BinaryBuffer buffer;
    buffer.GetDevice()->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return buffer;
}

// This is a reference into the device, which copies of a buffer share. A test that needs the bytes
// after changing the buffer takes a copy, as the bad-blob test does.
const Bytes& Contents(const BinaryBuffer& buffer)
{
    return buffer.GetDevice()->GetBytes();
}

std::string AsString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes AsBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Reads three bytes, lowest first: 0x88 0x13 0x00 gives 0x001388, which is 5000. The caller makes
// sure that offset + 2 lies within the bytes.
std::uint32_t Low24(const Bytes& bytes, std::size_t offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16);
}

// The script stands in single quotes, so it uses double quotes inside. Callers end it with a
// closing quote and append quoted paths, which become sys.argv[1] and on; the quote added here
// closes the last path. The assertion leaves only this helper, so the calling test records the
// failure and goes on.
void RunPython(const std::string& script)
{
    const std::string line = kPython + " -c '" + script + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

TEST(BinaryBuffer, NewBufferDefaults)
{
    const BinaryBuffer buffer;
    EXPECT_EQ(buffer.GetUncompressedSize(), 0u);
    EXPECT_FALSE(buffer.IsCompressed());
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetDevice()->GetPosition(), 0u);
    EXPECT_EQ(buffer.GetIntegralDataModelID(), 1);
    EXPECT_EQ(buffer.GetSerializationSchemaVersion(), 1u);
    EXPECT_TRUE(buffer.IsSaving());
}

TEST(BinaryBuffer, DeviceGrowsWithZerosAndRefusesNegativeCounts)
{
    BinaryBuffer buffer;
    auto& device = *buffer.GetDevice();
    // Position 3 lies past the end of the empty device. The two bytes land at 3 and 4, and the gap
    // from 0 to 2 is filled with zeros, which makes five bytes.
    device.SetPosition(3);
    const unsigned char two[] = {7, 8};
    device.write(two, 2);
    EXPECT_EQ(Contents(buffer), (Bytes{0, 0, 0, 7, 8}));
    EXPECT_EQ(device.GetPosition(), 5u);
    // A write inside the data replaces bytes in place: only byte 1 changes, and the tail is
    // neither moved nor cut off.
    device.SetPosition(1);
    device.write(two, 1);
    EXPECT_EQ(Contents(buffer), (Bytes{0, 7, 0, 7, 8}));
    EXPECT_THROW(device.write(two, -1), boost::numeric::negative_overflow);
    const BinaryBuffer copy = buffer; // copies share the device
    EXPECT_EQ(copy.GetDevice(), buffer.GetDevice());
}

TEST(BinaryBuffer, SizesFollowTheDataModel)
{
    struct Case
    {
        unsigned char model;
        Bytes expected; // the size 3 and the value 0x01020304
    };
    // Model 0 stores a size in 4 bytes, models 1 and 2 in 8, with the low byte first. The 32-bit
    // value takes 4 bytes in each of them, so the totals are 4 + 4 = 8 and 8 + 4 = 12.
    const Case cases[] = {
        {0, {3, 0, 0, 0, 4, 3, 2, 1}},
        {1, {3, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1}},
        {2, {3, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.model));
        BinaryBuffer buffer;
        buffer.SetIntegralDataModelID(c.model);
        std::uint64_t size = 3;
        std::uint32_t value = 0x01020304;
        buffer.SerializeCollectionSize(size);
        // Despite its spacing this is an expression, not a declaration: the operator saves the
        // value or loads into it, depending on the buffer's direction.
        buffer& value;
        EXPECT_EQ(Contents(buffer), c.expected);

        // Saving left the position at the end, so turning the buffer round takes both calls; with
        // the direction alone the load would start behind the data.
        buffer.SetDirection(BinaryBuffer::Loading);
        buffer.GetDevice()->SetPosition(0);
        std::uint64_t sizeBack = 0;
        std::uint32_t valueBack = 0;
        buffer.SerializeCollectionSize(sizeBack);
        buffer& valueBack;
        EXPECT_EQ(sizeBack, 3u);
        EXPECT_EQ(valueBack, 0x01020304u);
    }
}

TEST(BinaryBuffer, UnsupportedDataModelAndOverflow)
{
    BinaryBuffer buffer;
    // The setter takes the unknown model without complaint; the error comes when a size is
    // serialized. The try blocks are used here because the message is checked as well as the
    // throw.
    buffer.SetIntegralDataModelID(3);
    std::uint64_t size = 1;
    try
    {
        buffer.SerializeCollectionSize(size);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Unsupported serialization data model.");
    }
    std::uint32_t value = 5;
    buffer& value; // saving a plain value does not look at the model
    // The four bytes just saved would be enough for the value, so this exception comes from the
    // model and not from a lack of data.
    buffer.SetDirection(BinaryBuffer::Loading);
    buffer.GetDevice()->SetPosition(0);
    try
    {
        buffer& value;
        ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Unsupported serialization data model.");
    }

    BinaryBuffer narrow;
    narrow.SetIntegralDataModelID(0);
    // 2^32 is one more than the largest size that model 0's four bytes can hold, so it is refused
    // instead of being cut down to 0.
    std::uint64_t tooLarge = std::uint64_t{1} << 32;
    EXPECT_THROW(narrow.SerializeCollectionSize(tooLarge), boost::numeric::positive_overflow);
}

TEST(BinaryBuffer, ShortLoadsAreErrors)
{
    BinaryBuffer buffer = Holding({1, 2, 3});
    buffer.SetDirection(BinaryBuffer::Loading);
    buffer.GetDevice()->SetPosition(0);
    // Four bytes are wanted and three are there. The 99 shows that a failed load leaves its target
    // alone, and the position stays at 0 instead of moving part of the way.
    std::uint32_t value = 99;
    EXPECT_THROW(buffer & value, std::out_of_range);
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(buffer.GetDevice()->GetPosition(), 0u);

    // A count of 2^40 elements with four bytes behind it: refused before anything is reserved.
    BinaryBuffer hostile = Holding({0, 0, 0, 0, 0, 1, 0, 0, 9, 9, 9, 9});
    hostile.SetDirection(BinaryBuffer::Loading);
    hostile.GetDevice()->SetPosition(0);
    // The vector starts with elements so that the last check means something: after the refused
    // load it is empty, and its old contents are gone.
    std::vector<std::uint32_t> values{1, 2};
    try
    {
        hostile& values;
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "BinaryBuffer: load past the end of the data");
    }
    EXPECT_TRUE(values.empty());
}

TEST(BinaryBuffer, RandVectorRoundTripThroughZlib)
{
    std::srand(20251226);
    std::vector<std::uint32_t> values(1000);
    // Values of 15 bits as the rand of the files' original platform gives (RAND_MAX 32767);
    // glibc's 31-bit values would leave deflate nothing to gain.
    for (auto& v : values)
        v = static_cast<std::uint32_t>(std::rand() % 32768);
    BinaryBuffer buffer;
    buffer& values;
    // The default data model writes the element count in 8 bytes, followed by 1000 values of 4
    // bytes.
    ASSERT_EQ(buffer.GetSize(), 8u + 4000u);
    ASSERT_TRUE(CompressBinaryBuffer(buffer, 0));
    EXPECT_LT(buffer.GetSize(), 4008u);
    ASSERT_TRUE(DecompressBinaryBuffer(buffer));
    EXPECT_EQ(buffer.GetSize(), 4008u);
    EXPECT_FALSE(buffer.IsCompressed());
    // No position is set before this load, so the test also needs decompression to leave the
    // device at 0.
    buffer.SetDirection(BinaryBuffer::Loading);
    std::vector<std::uint32_t> loaded;
    buffer& loaded;
    EXPECT_EQ(loaded, values);
}

TEST(BinaryBuffer, SmallAndIncompressibleInputsStayAsTheyAre)
{
    // 255 bytes is one below the smallest size that gets compressed, and 256 below is the first
    // that does. The 77 is a marker: refusing a small input leaves the stored size as it was.
    BinaryBuffer small = Holding(Compressible(255));
    small.SetUncompressedSize(77);
    EXPECT_FALSE(CompressBinaryBuffer(small, 0));
    EXPECT_FALSE(CompressBinaryBuffer(small, 1));
    EXPECT_EQ(small.GetUncompressedSize(), 77u);
    EXPECT_EQ(Contents(small), Compressible(255));

    BinaryBuffer boundary = Holding(Compressible(256));
    EXPECT_TRUE(CompressBinaryBuffer(boundary, 0));
    EXPECT_EQ(boundary.GetUncompressedSize(), 256u);

    for (const int method : {0, 1})
    {
        SCOPED_TRACE(method);
        // Noise of 4096 bytes is above the size limit but cannot be made smaller. The contents,
        // position and flag stay as they were, yet the uncompressed size is set to 4096, unlike
        // for the small input above.
        const Bytes noise = Random(4096, 7);
        BinaryBuffer random = Holding(noise);
        random.GetDevice()->SetPosition(123);
        EXPECT_FALSE(CompressBinaryBuffer(random, method));
        EXPECT_EQ(Contents(random), noise);
        EXPECT_EQ(random.GetDevice()->GetPosition(), 123u);
        EXPECT_FALSE(random.IsCompressed());
        EXPECT_EQ(random.GetUncompressedSize(), 4096u);
    }

    BinaryBuffer unknown = Holding(Compressible(1000));
    EXPECT_FALSE(CompressBinaryBuffer(unknown, 2));
    EXPECT_EQ(Contents(unknown), Compressible(1000));
}

TEST(BinaryBuffer, ZlibBlobLayoutReadByPython)
{
    TempDir dir;
    const Bytes original = Compressible(5000);
    BinaryBuffer buffer = Holding(original);
    ASSERT_TRUE(CompressBinaryBuffer(buffer, 0));
    const Bytes& blob = Contents(buffer);
    ASSERT_GT(blob.size(), 10u);
    // The blob starts with a 10-byte header: the method byte 0, three fixed bytes, then the
    // lengths of the stream and of the original in three bytes each. The zlib stream follows at
    // offset 10, which is why 10 is taken off the blob's size.
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 4), (Bytes{0x00, 0x5A, 0x4C, 0x08}));
    EXPECT_EQ(Low24(blob, 4), blob.size() - 10);
    EXPECT_EQ(Low24(blob, 7), 5000u);
    EXPECT_EQ(buffer.GetDevice()->GetPosition(), 0u);
    EXPECT_TRUE(buffer.IsCompressed());

    WriteFile(dir.File("blob"), AsString(blob));
    WriteFile(dir.File("plain"), AsString(original));
    // The script exits with 0 only if the stream from offset 10 unpacks to the original and its
    // first byte is 0x78. The quotes at its end close the script and open the first path.
    RunPython(
        "import zlib,sys; b=open(sys.argv[1],\"rb\").read(); p=open(sys.argv[2],\"rb\").read(); "
        "sys.exit(0 if zlib.decompress(b[10:])==p and b[10]==0x78 else 1)' '" +
        dir.File("blob") + "' '" + dir.File("plain"));
}

TEST(BinaryBuffer, XzBlobLayoutReadByPythonAndXz)
{
    TempDir dir;
    const Bytes original = Compressible(5000);
    BinaryBuffer buffer = Holding(original);
    ASSERT_TRUE(CompressBinaryBuffer(buffer, 1));
    const Bytes& blob = Contents(buffer);
    // Method 1 has no size fields: the method byte is followed at once by the six magic bytes of
    // an xz stream.
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 7), (Bytes{0x01, 0xFD, '7', 'z', 'X', 'Z', 0x00}));
    EXPECT_EQ(buffer.GetUncompressedSize(), 5000u);

    WriteFile(dir.File("blob"), AsString(blob));
    WriteFile(dir.File("plain"), AsString(original));
    // Without the method byte the blob is an ordinary .xz file, which the command-line tool can
    // list.
    WriteFile(dir.File("stream.xz"), AsString(Bytes(blob.begin() + 1, blob.end())));
    RunPython(
        "import lzma,sys; b=open(sys.argv[1],\"rb\").read(); p=open(sys.argv[2],\"rb\").read(); "
        "sys.exit(0 if lzma.decompress(b[1:])==p else 1)' '" +
        dir.File("blob") + "' '" + dir.File("plain"));
    const std::string list =
        "xz --robot --list '" + dir.File("stream.xz") + "' > '" + dir.File("list.txt") + "'";
    ASSERT_EQ(std::system(list.c_str()), 0);
    const std::string listing = ReadFile(dir.File("list.txt"));
    // The listing separates its columns with tabs. Searching with the tabs included matches a
    // whole column, so 15000 would not pass for 5000.
    EXPECT_NE(listing.find("\tCRC32\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\t5000\t"), std::string::npos) << listing;
}

TEST(BinaryBuffer, DecodesBlobsMadeByPython)
{
    TempDir dir;
    const Bytes original = Compressible(3000);
    WriteFile(dir.File("plain"), AsString(original));
    // Both blobs differ from what our compressor writes: the zlib header has zeros in its size
    // fields and the xz stream carries a CRC64 check instead of CRC32. Decoding must depend on
    // neither.
    RunPython(
        "import zlib,lzma,sys; p=open(sys.argv[1],\"rb\").read(); "
        "open(sys.argv[2],\"wb\").write(bytes([0,0x5A,0x4C,8,0,0,0,0,0,0])+zlib.compress(p,5)); "
        "open(sys.argv[3],\"wb\").write(bytes([1])+lzma.compress(p,preset=5,check=lzma.CHECK_CRC64)"
        ")' '" +
        dir.File("plain") + "' '" + dir.File("zlib.blob") + "' '" + dir.File("xz.blob"));
    for (const char* name : {"zlib.blob", "xz.blob"})
    {
        SCOPED_TRACE(name);
        BinaryBuffer buffer = Holding(AsBytes(ReadFile(dir.File(name))));
        // The blob does not carry this state, so a buffer filled from a file needs the flag and
        // the uncompressed size set by hand before it is decompressed.
        buffer.SetCompressed(true);
        buffer.SetUncompressedSize(3000);
        ASSERT_TRUE(DecompressBinaryBuffer(buffer));
        EXPECT_EQ(Contents(buffer), original);
        EXPECT_FALSE(buffer.IsCompressed());
    }
}

TEST(BinaryBuffer, SizeFieldsKeepTheLow24BitsOfLargeContents)
{
    const std::size_t size = 20u << 20; // 0x1400000
    BinaryBuffer buffer = Holding(Compressible(size));
    ASSERT_TRUE(CompressBinaryBuffer(buffer, 0));
    // 0x1400000 needs 25 bits, so the header keeps 0x400000 of it. Decompression still works
    // because it goes by the buffer's own size and not by this field.
    EXPECT_EQ(Low24(Contents(buffer), 7), 0x400000u);
    EXPECT_EQ(buffer.GetUncompressedSize(), size);
    ASSERT_TRUE(DecompressBinaryBuffer(buffer));
    EXPECT_EQ(Contents(buffer), Compressible(size));
}

TEST(BinaryBuffer, BadBlobsFailCleanlyAndStayUntouched)
{
    BinaryBuffer zlibSource = Holding(Compressible(2000));
    ASSERT_TRUE(CompressBinaryBuffer(zlibSource, 0));
    const Bytes zlibBlob = Contents(zlibSource);
    BinaryBuffer xzSource = Holding(Compressible(2000));
    ASSERT_TRUE(CompressBinaryBuffer(xzSource, 1));
    const Bytes xzBlob = Contents(xzSource);

    // XOR with a value other than zero is sure to change the byte, and the middle of the blob lies
    // behind the header and the magic.
    Bytes damagedXz = xzBlob;
    damagedXz[damagedXz.size() / 2] ^= 0x55;
    Bytes damagedZlib = zlibBlob;
    damagedZlib[damagedZlib.size() / 2] ^= 0x55;

    struct Case
    {
        const char* name;
        Bytes blob;
        std::uint32_t ucsize;
    };
    // Each blob is paired with the uncompressed size set on the buffer. A size of 1999 is one byte
    // short of what the stream gives, and deflate's ratio of about 1000 to 1 rules out nearly 4
    // GiB from so short a blob.
    const Case cases[] = {
        {"method byte 2", {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 100},
        {"5-byte method-0 blob", {0, 0x5A, 0x4C, 8, 0}, 100},
        {"method-0 header only", Bytes(zlibBlob.begin(), zlibBlob.begin() + 10), 2000},
        {"uncompressed size 0", zlibBlob, 0},
        {"zlib size too small", zlibBlob, 1999},
        {"xz size too small", xzBlob, 1999},
        {"zlib size beyond deflate's ratio", zlibBlob, 0xFFFFFFF0u},
        {"zlib truncated", Bytes(zlibBlob.begin(), zlibBlob.end() - 5), 2000},
        {"xz truncated", Bytes(xzBlob.begin(), xzBlob.end() - 5), 2000},
        {"xz magic only", Bytes(xzBlob.begin(), xzBlob.begin() + 7), 2000},
        {"xz damaged", damagedXz, 2000},
        {"zlib damaged", damagedZlib, 2000},
        {"not xz", {1, 'h', 'e', 'l', 'l', 'o'}, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BinaryBuffer buffer = Holding(c.blob);
        buffer.SetCompressed(true);
        buffer.SetUncompressedSize(c.ucsize);
        // A position other than 0 shows that a failure leaves it where it was; with 0 a reset
        // would go unnoticed.
        buffer.GetDevice()->SetPosition(3);
        EXPECT_FALSE(DecompressBinaryBuffer(buffer));
        EXPECT_EQ(Contents(buffer), c.blob);
        EXPECT_TRUE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetDevice()->GetPosition(), 3u);
    }
}

TEST(BinaryBuffer, LargerStoredSizeGivesTheBytesTheStreamHolds)
{
    for (const int method : {0, 1})
    {
        SCOPED_TRACE(method);
        BinaryBuffer buffer = Holding(Compressible(2000));
        ASSERT_TRUE(CompressBinaryBuffer(buffer, method));
        // The stored size is an upper limit, not an exact length: 4000 gives the 2000 bytes of the
        // stream, while 1999 fails in the test above.
        buffer.SetUncompressedSize(4000);
        ASSERT_TRUE(DecompressBinaryBuffer(buffer));
        EXPECT_EQ(Contents(buffer), Compressible(2000));
    }
    // An empty buffer counts as success with nothing done, so the compressed flag stays set.
    BinaryBuffer empty;
    empty.SetCompressed(true);
    EXPECT_TRUE(DecompressBinaryBuffer(empty));
    EXPECT_TRUE(empty.IsCompressed());
}

} // namespace
