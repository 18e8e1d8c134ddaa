// Tests of the allocation record: its archive bytes read by an independent parser, round trips,
// a record of the older layout without a checkpoint, and damaged input.
#include "orvane/diagnostics/AllocationRecord.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DiagnosticsTestSupport.h"
#include "TempDir.h"

namespace
{

using Orvane::Memory::AllocationRecord;
using Orvane::Memory::AllocationType;
using Orvane::Test::Raw;

// Writes the records one after another into a single archive and returns its bytes. No count is
// stored, so Load has to be told how many to read; with no records the result is just the archive
// header, as HeaderAnd needs.
std::string Save(const std::vector<AllocationRecord>& records)
{
    std::ostringstream stream(std::ios::binary);
    {
        // The inner scope destroys the archive before the stream is read, so whatever it still
        // flushes on destruction is in the returned string.
        boost::archive::binary_oarchive archive(stream);
        for (const AllocationRecord& record : records)
            archive << record;
    }
    return stream.str();
}

// Reads count records through one archive, because the class information stands before the first
// record alone. Asking for more records than were saved runs off the end of the stream and throws.
std::vector<AllocationRecord> Load(const std::string& bytes, std::size_t count)
{
    std::istringstream stream(bytes, std::ios::binary);
    boost::archive::binary_iarchive archive(stream);
    std::vector<AllocationRecord> records(count);
    for (AllocationRecord& record : records)
        archive >> record;
    return records;
}

// Renders the fields in the order the archive stores them, so one string comparison covers the
// whole record and a failure prints both texts.
std::string Text(const AllocationRecord& r)
{
    std::ostringstream out;
    out << r.block << ' ' << r.otherBlock << " [";
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        out << (i ? "," : "") << r.frames[i];
    out << "] " << r.size << ' ' << r.type.value << ' ' << r.sequence << ' ' << r.checkpoint;
    return out.str();
}

// Reads the file as the layout is documented, knowing nothing of the library: the archive header
// (signature, library version, native sizes, byte-order mark), then each record with the class
// information before the first record and before the first event code.
const char* const Parser = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0
def take(fmt):
    global pos
    values = struct.unpack_from('<' + fmt, data, pos)
    pos += struct.calcsize('<' + fmt)
    return values if len(values) > 1 else values[0]
n = take('Q'); sig = data[pos:pos + n]; pos += n
print('header', sig.decode(), take('H'), *take('BBBB'), take('i'))
first_record = True; first_type = True
while pos < len(data):
    if first_record:
        print('record class', take('B'), take('I')); first_record = False
    block, other, count = take('QQQ')
    frames = [take('Q') for _ in range(count)]
    size = take('Q')
    if first_type:
        print('type class', take('B'), take('I')); first_type = False
    kind = take('i'); seq, checkpoint = take('QQ')
    print(block, other, '[' + ','.join(map(str, frames)) + ']', size, kind, seq, checkpoint)
print('end', pos, len(data))
)PY";

TEST(AllocationRecordBytes, IndependentParserReadsTheDocumentedLayout)
{
    // The second record has no frames, so its zero count is followed directly by the size. The
    // third needs a lambda because the constructor takes no otherBlock.
    const std::vector<AllocationRecord> records = {
        AllocationRecord(0x1000, 64, {0x401000, 0x402000}, AllocationType{1}, 0, 3),
        AllocationRecord(0x2000, 0, {}, AllocationType{3}, 1, 3),
        []
        {
            AllocationRecord r(0x7f0000003000, 128, {0xffffffffffffffff}, AllocationType{2}, 2, 4);
            r.otherBlock = 0x1000;
            return r;
        }(),
    };
    Orvane::Test::TempDir dir;
    Orvane::Test::WriteFile(dir.File("records.bin"), Save(records));
    // The temporary stream is destroyed at the end of this statement, which closes the script
    // before the interpreter opens it.
    std::ofstream(dir.File("parse.py")) << Parser;
    const auto result = Orvane::Test::RunProcess(
        {Orvane::Test::Peer("/usr/bin/python3"), dir.File("parse.py"), dir.File("records.bin")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The parser must stop exactly at the end of the file: 40 bytes of header, then 78, 52 and 60
    // bytes of records, 230 in all. The first record holds two frames and both 5-byte class
    // entries.
    const std::string size = std::to_string(Orvane::Test::ReadFile(dir.File("records.bin")).size());
    EXPECT_EQ(result.out, "header serialization::archive 18 4 8 4 8 1\n"
                          "record class 0 2\n"
                          "type class 0 0\n"
                          "4096 0 [4198400,4202496] 64 1 0 3\n"
                          "8192 0 [] 0 3 1 3\n"
                          "139637976739840 4096 [18446744073709551615] 128 2 2 4\n"
                          "end " +
                              size + " " + size + "\n");
}

TEST(AllocationRecordBytes, RoundTripKeepsAllFields)
{
    std::vector<std::uint64_t> fifty;
    for (std::uint64_t i = 0; i < 50; ++i)
        fifty.push_back(0x7f0000000000 + i * 16);
    struct Case
    {
        const char* name;
        AllocationRecord record;
    };
    AllocationRecord reallocation(0x20, 99, {1, 2, 3}, AllocationType{2}, 12, 1);
    reallocation.otherBlock = 0x10;
    // The negative code shows that the type is stored signed, and the all-ones values that nothing
    // is narrowed below 64 bits.
    AllocationRecord extremes(~0ull, ~0ull, {0, ~0ull}, AllocationType{-5}, 0, ~0ull);
    const std::vector<Case> cases = {
        {"no frames", AllocationRecord(0x10, 8, {}, AllocationType{1}, 7, 2)},
        {"fifty frames", AllocationRecord(0x10, 8, fifty, AllocationType{1}, 8, 2)},
        {"code outside 1 to 3", AllocationRecord(0x10, 8, {5}, AllocationType{7}, 9, 2)},
        {"reallocation keeps both blocks", reallocation},
        {"extreme values", extremes},
        {"default state", AllocationRecord()},
    };
    std::vector<AllocationRecord> all;
    for (const Case& c : cases)
        all.push_back(c.record);
    const std::vector<AllocationRecord> loaded = Load(Save(all), all.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Text(loaded[i]), Text(cases[i].record));
    }
}

TEST(AllocationRecordBytes, DefaultState)
{
    // A fresh record is not all zeros: the type code starts at 1 and the sequence at the largest
    // 64-bit value.
    const AllocationRecord record;
    EXPECT_EQ(Text(record), "0 0 [] 0 1 18446744073709551615 0");
}

// The archive header of this build followed by hand-made record bytes.
std::string HeaderAnd(const std::string& body)
{
    // The header is 40 bytes: 8 for the signature length, 22 for the signature, 2 for the library
    // version, 4 native sizes and a 4-byte order mark. Taking it from a real archive keeps it
    // matched to the reader.
    const std::string header = Save({}).substr(0, 40);
    return header + body;
}

TEST(AllocationRecordBytes, VersionOneRecordKeepsTheCheckpointItWasLoadedInto)
{
    // The class entry in front names version 1, and the body ends after sequence number 5, where a
    // version 2 record would go on with its checkpoint.
    const std::string body = Raw<std::uint8_t>(0) + Raw<std::uint32_t>(1) +
                             Raw<std::uint64_t>(0x30) + Raw<std::uint64_t>(0) +
                             Raw<std::uint64_t>(1) + Raw<std::uint64_t>(0x401234) +
                             Raw<std::uint64_t>(24) + Raw<std::uint8_t>(0) + Raw<std::uint32_t>(0) +
                             Raw<std::int32_t>(1) + Raw<std::uint64_t>(5);
    // Two starting values tell a checkpoint that was left alone from one that was reset to zero.
    for (const std::uint64_t before : {0ull, 77ull})
    {
        SCOPED_TRACE(before);
        std::istringstream stream(HeaderAnd(body), std::ios::binary);
        boost::archive::binary_iarchive archive(stream);
        AllocationRecord record;
        record.checkpoint = before;
        archive >> record;
        EXPECT_EQ(Text(record), "48 0 [4198964] 24 1 5 " + std::to_string(before));
    }
}

TEST(AllocationRecordBytes, DamagedInputRaisesTheInputStreamError)
{
    const std::string prefix = Raw<std::uint8_t>(0) + Raw<std::uint32_t>(2) +
                               Raw<std::uint64_t>(0x30) + Raw<std::uint64_t>(0);
    struct Case
    {
        const char* name;
        std::string body;
    };
    // The first case supplies all 408 bytes of its 51 frames, so the frame data does not run out.
    // The second claims 2^40 frames, 8 TiB, with nothing behind the count. The others stop after
    // one of two frames and three bytes into the 8-byte block.
    const Case cases[] = {
        {"frame count above fifty", prefix + Raw<std::uint64_t>(51) + std::string(51 * 8, '\0')},
        {"huge frame count", prefix + Raw<std::uint64_t>(1ull << 40)},
        {"cut inside the frames", prefix + Raw<std::uint64_t>(2) + Raw<std::uint64_t>(1)},
        {"cut inside the block", Raw<std::uint8_t>(0) + Raw<std::uint32_t>(2) + "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream stream(HeaderAnd(c.body), std::ios::binary);
        boost::archive::binary_iarchive archive(stream);
        AllocationRecord record;
        try
        {
            archive >> record;
            ADD_FAILURE() << "no exception";
        }
        catch (const boost::archive::archive_exception& e)
        {
            EXPECT_EQ(e.code, boost::archive::archive_exception::input_stream_error);
        }
        // A damaged count must not size the vector: even after the failed load its capacity stays
        // within fifty frames.
        EXPECT_LE(record.frames.capacity(), 50u);
    }
}

} // namespace
