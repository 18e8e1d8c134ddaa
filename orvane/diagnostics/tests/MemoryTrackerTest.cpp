// Tests of the memory tracker without hooks: records made by direct calls into a sink of the
// test's own, checkpoints, the throttling point and the default file name.
#include "orvane/diagnostics/MemoryTracker.h"

#include "orvane/diagnostics/internal/RecordPool.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace
{

using Orvane::Memory::AllocationRecord;
using Orvane::Memory::CMemoryTracker;
using Orvane::Memory::RecordSink;

// Keeps what reaches it; reports a pending count the test sets.
class FakeSink : public RecordSink
{
public:
    // Copies the record, so it can be examined after the tracking call has returned.
    void Add(const AllocationRecord& record) override { records.push_back(record); }
    void Flush(bool keepBatch) override { flushes.push_back(keepBatch); }
    std::uint64_t GetPendingCount() override { return pending; }

    std::vector<AllocationRecord> records;
    std::vector<bool> flushes;
    // Returned as it stands, whatever the sink holds, so a test can claim a million waiting
    // records without making them.
    std::uint64_t pending = 0;
};

// A tracker of the test's own that never tracks, with the fake sink.
class TestTracker : public CMemoryTracker
{
public:
    // The test keeps its own pointer to the sink beside the one given to the tracker, and reads
    // the collected records through it.
    TestTracker() : sink(boost::make_shared<FakeSink>()) { SetRecordSink(sink); }
    boost::shared_ptr<FakeSink> sink;
};

// Not inlined, so that it has an address range of its own in which the recorded caller can be
// looked for.
__attribute__((noinline)) void AllocateThrough(CMemoryTracker& tracker, const void* block)
{
    tracker.TrackAllocation(block, 24);
    // Leaves something to do after the call. Otherwise the compiler could turn the call into a
    // jump, and this function's return address would be absent from the recorded stack.
    asm volatile("" ::: "memory");
}

} // namespace

TEST(MemoryTracker, DirectCallsMakeRecordsWithTheirCheckpointsAndConsecutiveSequences)
{
    TestTracker tracker;
    int a = 0, b = 0;
    tracker.SetCheckpoint(5);
    AllocateThrough(tracker, &a);
    // Raises the checkpoint from 5 to 6 between the first and the second record, so each must
    // carry the number current at its own call.
    tracker.IncCheckpoint();
    tracker.TrackReallocation(&a, &b, 48);
    tracker.TrackDeallocation(&b);

    const auto& records = tracker.sink->records;
    // Stops the test on a wrong count, since the loop indexes the expected table by record and the
    // end of the test reads record 0.
    ASSERT_EQ(records.size(), 3u);
    // Type 1 is an allocation, 2 a reallocation and 3 a deallocation. A reallocation has the new
    // block first and the old one as the other block; a deallocation has size 0.
    const struct
    {
        std::int32_t type;
        const void* block;
        const void* otherBlock;
        std::uint64_t size;
        std::uint64_t checkpoint;
    } expected[] = {{1, &a, nullptr, 24, 5}, {2, &b, &a, 48, 6}, {3, &b, nullptr, 0, 6}};
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].type.value, expected[i].type);
        EXPECT_EQ(records[i].block, reinterpret_cast<std::uint64_t>(expected[i].block));
        EXPECT_EQ(records[i].otherBlock, reinterpret_cast<std::uint64_t>(expected[i].otherBlock));
        EXPECT_EQ(records[i].size, expected[i].size);
        EXPECT_EQ(records[i].checkpoint, expected[i].checkpoint);
        EXPECT_GE(records[i].frames.size(), 2u);
        EXPECT_LE(records[i].frames.size(), AllocationRecord::MaxFrames);
        if (i > 0)
        {
            // Compared with the previous record, so the test does not depend on the number the
            // tracker starts from.
            EXPECT_EQ(records[i].sequence, records[i - 1].sequence + 1);
        }
    }
    // The first address lies in the tracker, the second in its caller.
    const auto caller = records[0].frames[1];
    // The return address lies after the call instruction, hence strictly above the function's
    // start. The 512 bytes are a generous bound for so small a function.
    const auto start = reinterpret_cast<std::uint64_t>(&AllocateThrough);
    EXPECT_GT(caller, start);
    EXPECT_LT(caller, start + 512);
}

TEST(MemoryTracker, CheckpointsCountFromZeroAndLeaveTheStampedNumber)
{
    TestTracker tracker;
    // Stamped numbers and created checkpoints count separately: creating 0, 1 and 2 must leave the
    // 9 that goes into the next record.
    tracker.SetCheckpoint(9);
    for (std::uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(tracker.CreateMemoryCheckpoint(), i);
    // A null block still makes a record, which serves here to read the stamped number.
    tracker.TrackDeallocation(nullptr);
    ASSERT_EQ(tracker.sink->records.size(), 1u);
    EXPECT_EQ(tracker.sink->records[0].checkpoint, 9u);
}

TEST(MemoryTracker, CheckShouldWaitSleepsUpToAMillionPendingAndFlushesAbove)
{
    TestTracker tracker;
    // The limit itself still belongs to the waiting side; one more record, set below, moves to the
    // flushing side.
    tracker.sink->pending = 1000000;
    const auto before = std::chrono::steady_clock::now();
    tracker.CheckShouldWait();
    // A steady clock is used because a change of the system time could spoil the measurement.
    // There is no upper bound, as a busy machine may sleep longer.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    EXPECT_TRUE(tracker.sink->flushes.empty());

    tracker.sink->pending = 1000001;
    tracker.CheckShouldWait();
    EXPECT_EQ(tracker.sink->flushes, std::vector<bool>{true});

    // The flag is passed on unchanged, so false arrives after the true that the throttling sent.
    tracker.Flush(false);
    EXPECT_EQ(tracker.sink->flushes, (std::vector<bool>{true, false}));
}

TEST(MemoryTracker, TheDefaultFileNameCarriesTheTimeOfDay)
{
    TestTracker tracker;
    // The name must be kept in a variable: the match results point into this string and are read
    // further down.
    const std::string name = tracker.GetFileName();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(name, parts,
                                 std::regex("AllocationDB_([0-9]+)-([0-9]+)-([0-9]+)\\.0_\\.db")))
        << name;
    // For example, five past nine and three seconds gives 9-5-3, not 09-05-03. A lone 0 is allowed
    // by its length of 1.
    for (int i = 1; i <= 3; ++i)
    {
        // No leading zeros.
        EXPECT_TRUE(parts[i].length() == 1 || parts[i].str()[0] != '0') << name;
    }
    EXPECT_LT(std::stoi(parts[1]), 24);
    EXPECT_LT(std::stoi(parts[2]), 60);
    // Allows 60, which a leap second can give.
    EXPECT_LT(std::stoi(parts[3]), 61);
    tracker.SetFileName("chosen.db");
    EXPECT_EQ(tracker.GetFileName(), "chosen.db");
}
