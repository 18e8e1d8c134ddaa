// Replay of an allocation cache of 1,000,000 records over 10,000 call stacks into a database,
// against a hand-written loop that reads the same archives and runs the same prepared statements
// through the same SQLite access classes.
#include "orvane/diagnostics/AllocationDatabase.h"
#include "orvane/diagnostics/AllocationRecord.h"
#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <benchmark/benchmark.h>
#include <boost/archive/binary_iarchive.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

// These strings must stay equal to the function names registered with BENCHMARK below, because
// main picks the two medians by them.
constexpr const char* kOurs = "BM_OpenCache";
constexpr const char* kBaseline = "BM_HandWrittenReplay";
constexpr int kRepetitions = 3;
// Counts loop indices, not written records. Indices 0 to 999,999 give k from 0 to 499,999; the
// skipped frees take out 100,000 of them, so 900,000 records reach the cache and 100,000 blocks
// are still allocated at its end.
constexpr std::uint64_t kRecords = 1000000;
constexpr std::uint64_t kStacks = 10000;

using Orvane::Memory::AllocationRecord;

// The cache: block k allocated by record 2k and freed by record 2k+1, except every fifth block,
// which stays allocated; stack k % 10000 of 8 frames drawn from 4,000 addresses.
const std::string& CachePath()
{
    // Generated on the first call and then shared. Both benchmarks call this before their timed
    // loop, so writing the cache stays out of the measurement.
    static const std::string path = []
    {
        // The process id keeps two runs at the same time from writing into one folder.
        const std::string folder = std::filesystem::temp_directory_path().string() +
                                   "/orvane-replay-bench-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/log.db";
        {
            // The inner block drops the cache object before the path is handed out, so the writer
            // is gone when a benchmark opens the files.
            const auto cache = Orvane::Memory::CAllocationDatabase::CreateCache(file);
            for (std::uint64_t i = 0; i < kRecords; ++i)
            {
                const std::uint64_t k = i / 2;
                const bool free = i % 2 == 1;
                // For k = 5, index 10 allocates and index 11 is skipped; for k = 6, index 12
                // allocates and index 13 frees. Skipped indices leave gaps in the sequence
                // numbers.
                if (free && k % 5 == 0)
                    continue;
                std::vector<std::uint64_t> frames;
                // The remainder is taken before the factor 16, so addresses run from 0x400000 to
                // 0x40F9F0 in steps of 16. For k = 1 and f = 1 the index is 7 + 613 = 620, which
                // gives 0x4026C0.
                for (std::uint64_t f = 0; f < 8; ++f)
                    frames.push_back(0x400000 + ((k % kStacks) * 7 + f * 613) % 4000 * 16);
                // A free repeats the block and frames of its allocation but has size 0. Blocks lie
                // 32 apart, so no two values of k share an address; the baseline's map by block
                // relies on that.
                cache->InsertRecordData(
                    AllocationRecord(0x10000000 + k * 32, free ? 0 : 64, frames,
                                     Orvane::Memory::AllocationType{free ? 3 : 1}, i, 0));
            }
        }
        return file;
    }();
    return path;
}

void BM_OpenCache(benchmark::State& state)
{
    const std::string& path = CachePath();
    for (auto _ : state)
    {
        // The handle dies at the end of the loop body, so releasing it is part of the measured
        // time.
        const auto database = Orvane::Memory::CAllocationDatabase::OpenCache(path, true);
        if (!database)
            state.SkipWithError("replay failed");
        benchmark::DoNotOptimize(database.get());
    }
}

// The baseline: the same archives, the same aggregation, the same schema and statements.
std::string Columns(std::size_t count, const char* suffix)
{
    // Columns(3, " INTEGER") gives "frame0 INTEGER, frame1 INTEGER, frame2 INTEGER"; an empty
    // suffix gives the bare name list.
    std::string text;
    for (std::size_t k = 0; k < count; ++k)
        text += (k ? ", frame" : "frame") + std::to_string(k) + suffix;
    return text;
}

void Exec(sqlite::connection& db, const std::string& sql)
{
    sqlite::execute statement(db, sql);
    statement.step();
}

void HandWrittenReplay(const std::string& path)
{
    const std::string out = path + ".baseline.sqlite";
    // Each repetition creates the tables anew, which would fail on the database left by the
    // repetition before.
    std::filesystem::remove(out);
    sqlite::connection db(out, 0x8006);
    Exec(db, "PRAGMA journal_mode=WAL;");
    // SQLite then does not wait for data to reach the disk, so the timing depends less on the
    // drive. Losing the file in a crash does not matter here.
    Exec(db, "PRAGMA synchronous=OFF;");
    Exec(db, "Create Table FileHeader(attribute TEXT PRIMARY KEY, value TEXT);");
    Exec(db, "REPLACE INTO FileHeader VALUES('Version','1');");
    // A second symbol for a frame is dropped and the first one stays. The counters start at 0 and
    // are filled in by the UPDATE further down.
    Exec(db, "Create Table FrameSymbols(frame INTEGER PRIMARY KEY ON CONFLICT IGNORE, symbol TEXT, "
             "allocations INTEGER DEFAULT 0, deallocations INTEGER DEFAULT 0, reallocations "
             "INTEGER DEFAULT 0);");
    Exec(db, "Create Table CallStacks(id INTEGER PRIMARY KEY AUTOINCREMENT, " +
                 Columns(50, " INTEGER") + ", events INTEGER, UNIQUE(" + Columns(50, "") +
                 ") ON CONFLICT IGNORE);");
    Exec(db, "Create Table Allocations(id INTEGER PRIMARY KEY, callStackID INTEGER, pBlock "
             "INTEGER, size INTEGER, checkpoint INTEGER, FOREIGN KEY(callStackID) REFERENCES "
             "CallStacks(id), UNIQUE(pBlock) ON CONFLICT IGNORE);");
    {
        sqlite::execute insertSymbol(db, "INSERT INTO FrameSymbols (frame, symbol) VALUES(?,?);");
        sqlite::execute insertAllocation(db, "INSERT INTO Allocations VALUES(?,?,?,?,?);");
        std::string marks = "?";
        for (int k = 1; k < 8; ++k)
            marks += ",?";
        // Placeholders cover frame0 to frame7, and frame8 to frame49 must be NULL, so a deeper
        // stack with the same first eight frames does not match. The statements therefore fit
        // stacks of exactly eight frames; another depth would shift the bound values.
        std::string conditions;
        for (int k = 0; k < 50; ++k)
            conditions +=
                (k ? " and frame" : "frame") + std::to_string(k) + (k < 8 ? "=?" : " ISNULL");
        sqlite::execute insertStack(db, "INSERT INTO CallStacks (" + Columns(8, "") +
                                            ",events) VALUES (" + marks + ",?);");
        sqlite::query selectStack(db, "SELECT id FROM CallStacks WHERE " + conditions + ";");

        std::map<std::uint64_t, bool> known;
        {
            std::ifstream file(path + ".sym", std::ios::binary);
            boost::archive::binary_iarchive archive(file);
            try
            {
                // Reading past the last entry makes the archive throw, and that is the normal way
                // out of this endless loop. The empty handler also ends the pass on any other
                // exception.
                for (;;)
                {
                    std::uint64_t address = 0;
                    std::int32_t length = 0;
                    archive >> address >> length;
                    // The string needs its full length first, since load_binary writes raw bytes
                    // straight into its buffer.
                    std::string text(static_cast<std::size_t>(length), '\0');
                    archive.load_binary(text.data(), text.size());
                    insertSymbol.bind(static_cast<std::int64_t>(address));
                    insertSymbol.bind(text);
                    insertSymbol.step();
                    insertSymbol.reset();
                    known[address] = true;
                }
            }
            catch (...)
            {
            }
        }
        // Records are summed in memory first, so the database gets one insert per distinct stack
        // and one update per distinct frame instead of several statements per record.
        std::map<std::vector<std::uint64_t>, std::int64_t> stacks;
        std::map<std::int64_t, std::array<std::int64_t, 3>> frames;
        std::map<std::uint64_t, AllocationRecord> live; // by block; blocks are unique here
        {
            std::ifstream file(path, std::ios::binary);
            boost::archive::binary_iarchive archive(file);
            try
            {
                for (;;)
                {
                    AllocationRecord record;
                    archive >> record;
                    ++stacks[record.frames];
                    // Slot 0 counts allocations and slot 2 frees; slot 1, for reallocations, stays
                    // 0. The UPDATE below binds the slots in this order, which differs from the
                    // column order of the table.
                    const int column = record.type.value == 1 ? 0 : 2;
                    // What remains in live after the last record is the set of blocks without a
                    // free, such as the one for k = 5.
                    if (record.type.value == 1)
                        live.emplace(record.block, record);
                    else
                        live.erase(record.block);
                    for (const std::uint64_t frame : record.frames)
                        ++frames[static_cast<std::int64_t>(frame)][column];
                }
            }
            catch (...)
            {
            }
        }
        // Runs the insert before the select, so the row exists when its id is looked up. Both
        // statements start with the eight frames and can be bound in one loop; the event count is
        // the ninth value and belongs to the insert alone.
        const auto findOrInsert = [&](const std::vector<std::uint64_t>& stack, std::int64_t events)
        {
            for (const std::uint64_t frame : stack)
            {
                insertStack.bind(static_cast<std::int64_t>(frame));
                selectStack.bind(static_cast<std::int64_t>(frame));
            }
            insertStack.bind(events);
            insertStack.step();
            insertStack.reset();
            // Stays -1 when the select finds no row; the caller then binds NULL instead of an id
            // that does not exist. The id is read before the reset, which ends the current row.
            std::int64_t id = -1;
            if (selectStack.step())
                id = selectStack.get_result()->get_int64(0);
            selectStack.reset();
            return id;
        };
        for (const auto& [stack, events] : stacks)
            findOrInsert(stack, events);
        sqlite::execute update(db, "UPDATE FrameSymbols SET allocations=?, reallocations=?, "
                                   "deallocations=? WHERE frame=?;");
        // A frame without a row in FrameSymbols is passed over, since the UPDATE then matches
        // nothing.
        for (const auto& [frame, counts] : frames)
        {
            for (const std::int64_t count : counts)
                update.bind(count);
            update.bind(frame);
            update.step();
            update.reset();
        }
        // Reorders the live records from block order to sequence order, so the primary keys are
        // inserted ascending. The pointers refer into live, which must not change until the loop
        // below is done.
        std::map<std::uint64_t, const AllocationRecord*> bySequence;
        for (const auto& [block, record] : live)
            bySequence.emplace(record.sequence, &record);
        for (const auto& [sequence, record] : bySequence)
        {
            // Passes 0 events, because the totals per stack went in with the first pass.
            const std::int64_t id = findOrInsert(record->frames, 0);
            insertAllocation.bind(static_cast<std::int64_t>(sequence));
            if (id == -1)
                insertAllocation.bind();
            else
                insertAllocation.bind(id);
            insertAllocation.bind(static_cast<std::int64_t>(record->block));
            insertAllocation.bind(static_cast<std::int64_t>(record->size));
            insertAllocation.bind(static_cast<std::int64_t>(record->checkpoint));
            insertAllocation.step();
            insertAllocation.reset();
        }
    }
}

void BM_HandWrittenReplay(benchmark::State& state)
{
    const std::string& path = CachePath();
    for (auto _ : state)
        HandWrittenReplay(path);
}

// One iteration is a whole replay, so each repetition yields one sample and the median is taken
// over three. Real time also counts waiting for the disk, which CPU time would miss.
BENCHMARK(BM_OpenCache)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseRealTime();
BENCHMARK(BM_HandWrittenReplay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    Orvane::Bench::PrintMedianRatios(
        reporter, {{kOurs, kBaseline, "replay / hand-written loop", 1.5}}, kRepetitions);
    // Removes the folder with the cache, its symbol file and the baseline's database, so it has to
    // come after the last benchmark run.
    std::filesystem::remove_all(std::filesystem::path(CachePath()).parent_path());
    benchmark::Shutdown();
    return 0;
}
