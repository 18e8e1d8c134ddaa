// Tests of the memory model: the aggregated counts and live blocks of records as they arrive,
// written once at destruction or on request.
#include "orvane/diagnostics/MemoryModelAllocationDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DiagnosticsTestSupport.h"
#include "TempDir.h"

namespace
{

using Orvane::Memory::CMemoryModelAllocationDatabase;
using Orvane::Test::MakeRecord;
using Orvane::Test::QueryRows;
using Orvane::Test::QueryValue;
using Rows = std::vector<std::vector<std::string>>;

TEST(MemoryModel, AllocateReallocateFreeLeavesOnlyCounts)
{
    // Declared outside the inner scope, so the folder is still there when the model writes at its
    // destruction and when the queries read the file afterwards.
    Orvane::Test::TempDir dir;
    const std::string name = dir.File("model");
    {
        CMemoryModelAllocationDatabase model(name, true);
        EXPECT_TRUE(model.IsOpen());
        // The & operator inserts a record and returns something to chain on, so the records go in
        // from left to right. Block 0x100 is allocated, moved to 0x200 by the reallocation and
        // freed there, which leaves no live block from this chain.
        model& MakeRecord(1, 0x100, {0x10, 0x11}, 0) & MakeRecord(2, 0x200, {0x20}, 1, 0x100) &
            MakeRecord(3, 0x200, {0x30, 0x30}, 2);
        // The vector overload takes a batch. This stack, {0x10}, is the beginning of the first
        // record's {0x10, 0x11}, yet it must be counted as a stack of its own.
        model.Insert(
            std::vector<Orvane::Memory::AllocationRecord>{MakeRecord(1, 0x400, {0x10}, 3)});
        // Nothing is written before the model is.
        EXPECT_EQ(QueryValue(name + ".sqlite", "SELECT count(*) FROM CallStacks"), "0");
    }
    const std::string db = name + ".sqlite";
    // Frames are stored as decimal numbers, so 0x10 reads 16, and unused frame columns are NULL.
    // The stack {16} has two rows, with 1 and 0 events, so adding up the events of equal stacks
    // still gives the one allocation made there.
    EXPECT_EQ(QueryRows(db, "SELECT frame0, frame1, events FROM CallStacks ORDER BY id"),
              (Rows{{"16", "NULL", "1"},
                    {"16", "17", "1"},
                    {"32", "NULL", "1"},
                    {"48", "48", "1"},
                    {"16", "NULL", "0"}}));
    // A frame counts once for each place it takes in a stack: 0x30 stands twice in the single
    // free, which gives 2 deallocations. Frame 0x10 gets its 2 allocations from two different
    // records.
    EXPECT_EQ(QueryRows(db, "SELECT frame, allocations, reallocations, deallocations FROM "
                            "FrameSymbols ORDER BY frame"),
              (Rows{{"16", "2", "0", "0"},
                    {"17", "1", "0", "0"},
                    {"32", "0", "1", "0"},
                    {"48", "0", "0", "2"}}));
    // The block never freed keeps its sequence as id.
    EXPECT_EQ(QueryRows(db, "SELECT id, callStackID, pBlock, size FROM Allocations"),
              (Rows{{"3", "1", "1024", "32"}}));
}

TEST(MemoryModel, WrittenOnceAtDestructionAndAgainOnRequest)
{
    struct Case
    {
        const char* name;
        bool writeFirst;
        // The expected number of rows as a single digit; subtracting '0' below turns "2" into 2,
        // and that many rows of one cell are compared.
        const char* stackRows;
    };
    const Case cases[] = {{"destruction only", false, "1"}, {"write, then destruction", true, "2"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvane::Test::TempDir dir;
        const std::string name = dir.File("model");
        {
            CMemoryModelAllocationDatabase model(name, true);
            model.Insert(MakeRecord(1, 0x100, {0x10}, 0));
            // The free uses the same block and the same stack as the allocation, so the one stack
            // has 2 events and no block stays live.
            model.Insert(MakeRecord(3, 0x100, {0x10}, 1));
            if (c.writeFirst)
                model.WriteModel();
        }
        // A stack shorter than 50 frames gets a row of its own each time it is written.
        EXPECT_EQ(QueryRows(name + ".sqlite", "SELECT events FROM CallStacks"),
                  Rows(c.stackRows[0] - '0', {"2"}));
        // Unlike the stacks, the frame counts must not grow with a second write: one row with 1
        // and 1 is expected in both cases.
        EXPECT_EQ(QueryRows(name + ".sqlite",
                            "SELECT allocations, reallocations, deallocations FROM FrameSymbols"),
                  (Rows{{"1", "0", "1"}}));
        EXPECT_EQ(QueryValue(name + ".sqlite", "SELECT count(*) FROM Allocations"), "0");
    }
}

TEST(MemoryModel, CopiesShareTheDatabaseAndWriteTheirOwnCounts)
{
    Orvane::Test::TempDir dir;
    const std::string name = dir.File("model");
    {
        CMemoryModelAllocationDatabase model(name, true);
        model.Insert(MakeRecord(1, 0x100, {0x10}, 0));
        // The copy is destroyed before the model, since it was declared later. Its destruction
        // must leave the shared database usable, or the model's own block and frame would be lost
        // from the counts of 2 below.
        CMemoryModelAllocationDatabase copy(model);
        copy.Insert(MakeRecord(1, 0x200, {0x20}, 1));
    }
    EXPECT_EQ(QueryValue(name + ".sqlite", "SELECT count(*) FROM Allocations"), "2");
    EXPECT_EQ(QueryValue(name + ".sqlite", "SELECT count(*) FROM FrameSymbols"), "2");
}

TEST(MemoryModel, WithoutADatabaseNothingIsWrittenOrRaised)
{
    Orvane::Test::TempDir dir;
    // The folder "missing" is not created, so the database cannot be opened. The model is held by
    // pointer so that its destruction can run inside a check, at the reset below.
    auto model = std::make_unique<CMemoryModelAllocationDatabase>(dir.File("missing/model"), true);
    EXPECT_FALSE(model->IsOpen());
    model->Insert(MakeRecord(1, 0x100, {0x10}, 0));
    EXPECT_NO_THROW(model->WriteModel());
    EXPECT_NO_THROW(model->Vacuum());
    EXPECT_NO_THROW(model.reset());
}

} // namespace
