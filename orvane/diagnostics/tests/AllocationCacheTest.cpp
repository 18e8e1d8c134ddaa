// Tests of the allocation cache: a scripted log replayed into the expected tables, the symbol
// texts of the writing process, and damaged or foreign caches.
#include "orvane/diagnostics/AllocationDatabase.h"

#include <boost/archive/binary_oarchive.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DiagnosticsTestSupport.h"
#include "TempDir.h"

// Writes allocation caches record by record, replays them with OpenCache and compares the SQLite
// tables that result. A cache is a pair of files, the records at the given path and the symbol
// texts beside it in .sym, each opening with a Boost binary archive header. The replay puts its
// tables into a third file, .sqlite. Damaged pairs are built byte by byte and replayed in a child
// process, which prints one line per pair. The probe function has C linkage and is not inlined, so
// its address resolves to a predictable name.
extern "C" __attribute__((noinline)) int OrvaneCacheProbe(int value)
{
    asm volatile("" : "+r"(value));
    return value + 1;
}

namespace
{

using Orvane::Memory::CAllocationDatabase;
using Orvane::Test::MakeRecord;
using Orvane::Test::QueryRows;
using Orvane::Test::QueryValue;
using Orvane::Test::Raw;
using Orvane::Test::ReadFile;
using Orvane::Test::WriteFile;
using Rows = std::vector<std::vector<std::string>>;

// Writes the records in the given order and drops its handle on return, before callers touch the
// files. A failed ASSERT leaves only this helper, not the calling test.
void WriteCache(const std::string& path,
                const std::vector<Orvane::Memory::AllocationRecord>& records)
{
    const auto cache = CAllocationDatabase::CreateCache(path);
    ASSERT_TRUE(cache);
    EXPECT_FALSE(cache->IsOpen());
    for (const auto& record : records)
        *cache& record;
}

TEST(AllocationCache, ScriptedLogReplaysIntoTheAggregatedTables)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("log.db");
    // Stack c repeats one address on purpose, to show that frame counters count every occurrence.
    const std::vector<std::uint64_t> a = {0x10, 0x20}, b = {0x30}, c = {0x40, 0x40};
    WriteCache(path, {
                         MakeRecord(1, 0x100, a, 0),
                         MakeRecord(2, 0x200, b, 1, 0x100), // moves block 0x100
                         MakeRecord(1, 0x300, a, 2), MakeRecord(3, 0x300, c, 3),
                         MakeRecord(3, 0x900, c, 4), // never allocated: counts only
                         MakeRecord(1, 0x500, a, 1), // sequence of a live record: not kept
                         MakeRecord(1, 0x600, {}, 6),
                         MakeRecord(9, 0x700, b, 7), // unknown code: its stack only
                     });
    EXPECT_EQ(ReadFile(path + ".error.log"), "");
    const auto db = CAllocationDatabase::OpenCache(path, false);
    ASSERT_TRUE(db && db->IsOpen());
    const std::string out = path + ".sqlite";
    // The reallocation's row gets an id of SQLite's choosing; the block without a stack has none.
    EXPECT_EQ(QueryRows(out, "SELECT callStackID, pBlock, size, checkpoint FROM Allocations "
                             "ORDER BY pBlock"),
              (Rows{{"2", "512", "16", "0"}, {"NULL", "1536", "56", "0"}}));
    // A plain allocation's row takes its sequence number as id, here 6.
    EXPECT_EQ(QueryValue(out, "SELECT id FROM Allocations WHERE pBlock = 1536"), "6");
    // Stack a counts three events because the record that was not kept still counts. Both records
    // with stack b count on row 2, while the one with the unknown code also leaves row 4, the same
    // frame with no events.
    EXPECT_EQ(QueryRows(out, "SELECT id, frame0, frame1, events FROM CallStacks ORDER BY id"),
              (Rows{{"1", "16", "32", "3"},
                    {"2", "48", "NULL", "2"},
                    {"3", "64", "64", "2"},
                    {"4", "48", "NULL", "0"}}));
    // Frame 64 has four deallocations: two records, each holding the address twice. Frame 48 has a
    // single reallocation, since the unknown code adds to no counter.
    EXPECT_EQ(QueryRows(out, "SELECT frame, symbol, allocations, reallocations, deallocations "
                             "FROM FrameSymbols ORDER BY frame"),
              (Rows{{"16", "0x10", "3", "0", "0"},
                    {"32", "0x20", "3", "0", "0"},
                    {"48", "0x30", "0", "1", "0"},
                    {"64", "0x40", "0", "0", "4"}}));
}

TEST(AllocationCache, SymbolTextsComeFromTheWritingProcessOnly)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("log.db");
    EXPECT_EQ(OrvaneCacheProbe(1), 2);
    const std::uint64_t probe = reinterpret_cast<std::uint64_t>(&OrvaneCacheProbe);
    // The address occurs three times over two records but must give a single symbol entry.
    WriteCache(path, {MakeRecord(1, 0x100, {probe, probe}, 0), MakeRecord(1, 0x200, {probe}, 1)});
    // One entry per address, in the order first met.
    const std::string symbols = ReadFile(path + ".sym");
    // Skips the 40-byte archive header, then the entry's 8-byte address and 4-byte length. The
    // text runs to the end of the file, so a second entry would end up in it and break the
    // comparison with the replayed symbol.
    const std::string text = symbols.substr(40 + 12);
    EXPECT_EQ(text.rfind("OrvaneCacheProbe: ", 0), 0u) << text;
    EXPECT_EQ(symbols.size(), 40 + 12 + text.size());

    const auto replayed = CAllocationDatabase::OpenCache(path, false);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(QueryValue(path + ".sqlite", "SELECT symbol FROM FrameSymbols"), text);

    // Without the symbol cache's entries the address is not looked up here.
    WriteFile(path + ".sym", symbols.substr(0, 40));
    const auto bare = CAllocationDatabase::OpenCache(path, false);
    ASSERT_TRUE(bare);
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%llx", static_cast<unsigned long long>(probe));
    EXPECT_EQ(QueryValue(path + ".sqlite", "SELECT symbol FROM FrameSymbols"), expected);
}

TEST(AllocationCache, MissingFilesGiveAnEmptyResult)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("log.db");
    WriteCache(path, {MakeRecord(1, 0x100, {1}, 0)});
    std::remove((path + ".sym").c_str());
    // Without either file of the pair the result is a null pointer, not an object that is merely
    // not open.
    EXPECT_FALSE(CAllocationDatabase::OpenCache(path, false));
    // Restores both files, so that the next call lacks only the records.
    WriteCache(path, {MakeRecord(1, 0x100, {1}, 0)});
    std::remove(path.c_str());
    EXPECT_FALSE(CAllocationDatabase::OpenCache(path, false));
    EXPECT_FALSE(CAllocationDatabase::OpenCache(dir.File("none"), false));
}

std::string Header()
{
    // The archive writes its header when constructed. The inner scope ends it before the stream's
    // text is taken.
    std::ostringstream stream(std::ios::binary);
    {
        boost::archive::binary_oarchive archive(stream);
    }
    return stream.str();
}

// The length is passed apart from the text, so a case can declare a length that does not match the
// bytes that follow.
std::string SymbolEntry(std::uint64_t address, std::int32_t length, const std::string& text)
{
    return Raw(address) + Raw(length) + text;
}

TEST(AllocationCache, DamagedCachesEndReadingWithinOneGibibyte)
{
    Orvane::Test::TempDir dir;
    const std::string base = dir.File("base.db");
    WriteCache(base, {MakeRecord(1, 0x100, {0x10}, 0), MakeRecord(1, 0x200, {0x20}, 1),
                      MakeRecord(1, 0x300, {0x30, 0x31}, 2)});
    const std::string records = ReadFile(base);
    // The last record: block, other block, count, two frames, size, code, sequence, checkpoint.
    const std::size_t lastSize = 8 + 8 + 8 + 16 + 8 + 4 + 8 + 8;
    const std::size_t lastStart = records.size() - lastSize;
    // The last entry has length 0, a valid empty text, which is why the expected symbol lists end
    // with a bare separator.
    const std::string symbols = Header() + SymbolEntry(0x10, 5, "first") +
                                SymbolEntry(0x20, 6, "second") + SymbolEntry(0x30, 5, "third") +
                                SymbolEntry(0x31, 0, "");

    struct Case
    {
        std::string name;
        std::string records;
        std::string symbols;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"whole", records, symbols, "blocks=256|512|768 symbols=first|second|third|"});
    // Cuts at each byte of the 68-byte last record, from just before it to one byte short of its
    // end. The two earlier records must survive each time, and the symbols, being in the other
    // file, stay complete.
    for (std::size_t cut = lastStart; cut < records.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), records.substr(0, cut), symbols,
                         "blocks=256|512 symbols=first|second|third|"});
    std::string hugeCount = records;
    // The frame count follows two 8-byte block fields, hence offset 16. A count of 2^40 must end
    // reading at this record, with the earlier ones kept.
    hugeCount.replace(lastStart + 16, 8, Raw<std::uint64_t>(1ull << 40));
    cases.push_back(
        {"huge frame count", hugeCount, symbols, "blocks=256|512 symbols=first|second|third|"});
    // A negative length, the largest one and one longer than the 6 bytes left each end reading at
    // that entry. The first symbol stays, and the other frames fall back to hexadecimal.
    for (const std::int32_t length : {-1, 0x7fffffff, 4096})
        cases.push_back(
            {"symbol length " + std::to_string(length), records,
             Header() + SymbolEntry(0x10, 5, "first") + SymbolEntry(0x20, length, "second"),
             "blocks=256|512|768 symbols=first|0x20|0x30|0x31"});
    cases.push_back({"symbol cut in its text", records,
                     Header() + SymbolEntry(0x10, 5, "first") + SymbolEntry(0x20, 6, "sec"),
                     "blocks=256|512|768 symbols=first|0x20|0x30|0x31"});
    // The explicit length of 5 keeps the zero byte inside the string. The entry is read whole, but
    // its text ends at the zero.
    cases.push_back({"text with a zero byte", records,
                     Header() + SymbolEntry(0x10, 5, std::string("fi\0st", 5)),
                     "blocks=256|512|768 symbols=fi|0x20|0x30|0x31"});
    // Another build's archive: a long of 4 bytes.
    std::string foreign = records;
    // Offset 33 in the header comes after the 8-byte signature length, the 22-character signature,
    // the 2-byte library version and the byte with the size of int.
    foreign[8 + 22 + 2 + 1] = 4;
    cases.push_back({"record header of another layout", foreign, symbols, "empty"});
    std::string foreignSymbols = symbols;
    foreignSymbols[8 + 22 + 2 + 1] = 4;
    cases.push_back({"symbol header of another layout", records, foreignSymbols, "empty"});
    cases.push_back({"no header", "", symbols, "empty"});
    // A signature length that would size a string of 8 GiB.
    std::string longSignature = records;
    longSignature.replace(0, 8, Raw<std::uint64_t>(1ull << 33));
    cases.push_back({"record signature length damaged", longSignature, symbols, "empty"});
    std::string longSymbolSignature = symbols;
    longSymbolSignature.replace(0, 8, Raw<std::uint64_t>(1ull << 33));
    cases.push_back({"symbol signature length damaged", records, longSymbolSignature, "empty"});

    // One child process replays all the cases. Paths are passed in case order and the output lines
    // are matched by that order alone.
    std::vector<std::string> arguments = {std::string(ORVANE_HELPER_DIR) + "/CacheReplayHelper"};
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const std::string path = dir.File("case" + std::to_string(i) + ".db");
        WriteFile(path, cases[i].records);
        WriteFile(path + ".sym", cases[i].symbols);
        arguments.push_back(path);
    }
    const auto result = Orvane::Test::RunProcess(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, c.expected);
    }
}

} // namespace
