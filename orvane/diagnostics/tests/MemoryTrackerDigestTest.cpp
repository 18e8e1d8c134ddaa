// Tests of leak-listing digests: golden digests of LF and CRLF listings, the kinds of lines,
// the counters, missing and unwritable files, and sizes beyond 64 bits.
#include "orvane/diagnostics/MemoryTracker.h"
#include "orvane/diagnostics/internal/RecordPool.h"

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TempDir.h"

namespace
{

using Orvane::Memory::AllocationRecord;
using Orvane::Memory::CMemoryTracker;
using Orvane::Test::ReadFile;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

// Discards each record and reports nothing pending. The digest tests need the byte counters and
// the listing parser, not the records themselves.
class DroppingSink : public Orvane::Memory::RecordSink
{
public:
    void Add(const AllocationRecord&) override {}
    void Flush(bool) override {}
    std::uint64_t GetPendingCount() override { return 0; }
};

// A tracker of the test's own, whose recorded allocations go nowhere.
class TestTracker : public CMemoryTracker
{
public:
    // The sink is set in the constructor, before a test can make its first tracking call.
    TestTracker() { SetRecordSink(boost::make_shared<DroppingSink>()); }
};

std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/leakdigest/" + name;
}

// A whole digest from its varying parts.
std::string Digest(const std::string& locations, const std::string& sizes,
                   std::uint64_t untrackedAllocations, std::uint64_t untracked,
                   std::uint64_t tracked)
{
    // The text between the varying parts is fixed, including the 0 for untracked deallocations, as
    // the tests that use this make no deallocation calls. The total is the sum of the two byte
    // counts: 4 untracked and 4 tracked give 8.
    return locations + "\n\n-----------Allocation Distribution----------------\n" + sizes +
           "\n-----------Allocation Requests: ----------\n\tUntracked allocations: " +
           std::to_string(untrackedAllocations) +
           " bytes.\n\n-----------Freed Blocks: ----------\n\tUntracked deallocations: 0 "
           "bytes.\n\n--------DEBUG_NEW Summary---------\nUntracked bytes: " +
           std::to_string(untracked) + "\nTracked bytes: " + std::to_string(tracked) +
           "\nTotal bytes: " + std::to_string(untracked + tracked) + "\n";
}

} // namespace

TEST(MemoryTrackerDigest, ListingsWithLfAndCrlfLineEndsGiveTheGoldenDigest)
{
    // Both listings are compared with this one text, so a carriage return left over from the CRLF
    // file would show up as a difference.
    const std::string golden = ReadFile(Fixture("digest.txt"));
    for (const char* listing : {"listing-lf.txt", "listing-crlf.txt"})
    {
        SCOPED_TRACE(listing);
        const TempDir dir;
        // A new tracker for each listing, because the counters live in the tracker and the first
        // round has already used them up.
        TestTracker tracker;
        // Both requests come before the first digest so that it has bytes to report; the second
        // digest below must then show 0.
        tracker.TrackAllocation(nullptr, 60);
        tracker.TrackReallocation(nullptr, nullptr, 40);
        tracker.DigestMemoryLeakDumpFile(Fixture(listing), dir.File("digest.txt"));
        EXPECT_EQ(ReadFile(dir.File("digest.txt")), golden);

        // The untracked allocation bytes were handed out with the first digest.
        tracker.DigestMemoryLeakDumpFile(Fixture(listing), dir.File("again.txt"));
        const std::string again = ReadFile(dir.File("again.txt"));
        EXPECT_NE(again.find("\tUntracked allocations: 0 bytes.\n"), std::string::npos) << again;
    }
}

TEST(MemoryTrackerDigest, EachKindOfLine)
{
    struct Case
    {
        const char* name;
        std::string listing;
        std::string expected;
    };
    // A line with a location counts as tracked and its address is marked with '*'; one without
    // counts as untracked. Blocks of one size share an entry: the 4-byte blocks at 0x30 and 0x31
    // give "Tot: 2 (1 untracked)" and 4 bytes on each side. A line has to end exactly in "long.":
    // a trailing space or a missing full stop makes it count for nothing. A location line without
    // a size still counts its location, with 0 bytes, but adds no size entry.
    const Case cases[] = {
        {"untracked block", "{5} normal block at 0x1A2B3C, 16 bytes long.\n",
         Digest("", "16: Tot: 1 (1 untracked)\t0x1A2B3C\n", 0, 16, 0)},
        {"full path location",
         "c:\\src\\widget.cpp(42) : {7} normal block at 0x10, 24 bytes long.\n",
         Digest("c:\\src\\widget.cpp(42 count: 1 bytes: 24\n", "24: Tot: 1 (0 untracked)\t0x10*\n",
                0, 0, 24)},
        {"relative header location", ".\\Foo.hpp(12) : {8} normal block at 0x20, 8 bytes long.\n",
         Digest("Foo.hpp(12) count: 1 bytes: 8\n", "8: Tot: 1 (0 untracked)\t0x20*\n", 0, 0, 8)},
        {"relative source location", ".\\Foo.cpp(12) : {8} normal block at 0x20, 8 bytes long.\n",
         Digest(".\\Foo.cpp(12 count: 1 bytes: 8\n", "8: Tot: 1 (0 untracked)\t0x20*\n", 0, 0, 8)},
        {"tracked and untracked of one size",
         "a.h(1) : {1} normal block at 0x30, 4 bytes long.\n{2} normal block at 0x31, 4 bytes "
         "long.\n",
         Digest("a.h(1 count: 1 bytes: 4\n", "4: Tot: 2 (1 untracked)\t0x30*\n\t0x31\n", 0, 4, 4)},
        {"a location without size", "x.h(3) : {9} counted, bytes long.\n",
         Digest("x.h(3 count: 1 bytes: 0\n", "", 0, 0, 0)},
        {"lines that do not end the right way",
         "Detected memory leaks!\n{5} normal block at 0x40, 16 bytes long. \n Data: <> 41 42\n"
         "{6} normal block at 0x41, 16 bytes long\n",
         Digest("", "", 0, 0, 0)},
        {"empty listing", "", Digest("", "", 0, 0, 0)},
    };
    // Each case has its own folder and tracker. No allocation calls are made, so the untracked
    // allocations given to Digest are 0 throughout.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        WriteFile(dir.File("listing.txt"), c.listing);
        TestTracker tracker;
        tracker.DigestMemoryLeakDumpFile(dir.File("listing.txt"), dir.File("digest.txt"));
        EXPECT_EQ(ReadFile(dir.File("digest.txt")), c.expected);
    }
}

TEST(MemoryTrackerDigest, MissingOrUnwritableFilesWriteNothing)
{
    const TempDir dir;
    TestTracker tracker;
    // Gives the counter a value that can be recognised in the digest written at the end, after two
    // failed attempts.
    tracker.TrackAllocation(nullptr, 7);
    // The output exists beforehand with known text. A missing listing must be noticed before the
    // output is opened for writing, which would empty the file.
    WriteFile(dir.File("digest.txt"), "kept");
    tracker.DigestMemoryLeakDumpFile(dir.File("missing.txt"), dir.File("digest.txt"));
    EXPECT_EQ(ReadFile(dir.File("digest.txt")), "kept");

    // An output that cannot be opened keeps the counters for the next digest.
    tracker.DigestMemoryLeakDumpFile(Fixture("listing-lf.txt"), dir.File("no-folder/digest.txt"));
    // The third attempt succeeds and must still report the 7 bytes: neither failure may have reset
    // the counter.
    tracker.DigestMemoryLeakDumpFile(Fixture("listing-lf.txt"), dir.File("digest.txt"));
    EXPECT_NE(ReadFile(dir.File("digest.txt")).find("\tUntracked allocations: 7 bytes.\n"),
              std::string::npos);
}

TEST(MemoryTrackerDigest, ASizeBeyondSixtyFourBitsThrowsAndTheTrackerStaysUsable)
{
    const TempDir dir;
    // The second size has 21 digits, while the largest 64-bit number, 18446744073709551615, has
    // 20. The first line is valid, so the error comes when part of the listing has already been
    // counted.
    WriteFile(dir.File("listing.txt"),
              "{1} normal block at 0x50, 8 bytes long.\n"
              "{2} normal block at 0x51, 123456789012345678901 bytes long.\n");
    TestTracker tracker;
    EXPECT_THROW(tracker.DigestMemoryLeakDumpFile(dir.File("listing.txt"), dir.File("digest.txt")),
                 boost::bad_lexical_cast);
    // The output must not even exist, so the whole listing has to be read before the file is
    // created.
    EXPECT_FALSE(std::ifstream(dir.File("digest.txt")).is_open());

    // The tracker's lock was released on the way out.
    EXPECT_EQ(tracker.CreateMemoryCheckpoint(), 0u);
    // The 8 bytes read before the error must not carry over: they would turn the listing's total
    // of 80 into 88.
    tracker.DigestMemoryLeakDumpFile(Fixture("listing-lf.txt"), dir.File("digest.txt"));
    EXPECT_NE(ReadFile(dir.File("digest.txt")).find("Total bytes: 80\n"), std::string::npos);
}
