// Tests of the MemTrack block tracker: its reports, its header and its exit-time safety.
#include "orvane/diagnostics/MemTrack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/Process.h"

namespace
{

// The reports were rendered with Python's printf-style formatting from the formats the reports
// are fixed by.
const std::string c_dumpHeading = "\n"
                                  "=====================\n"
                                  "Current Memory Blocks\n"
                                  "=====================\n"
                                  "\n";
// The usage summary's heading and column heading, before its lines per type.
const std::string c_usageHeading =
    "\n"
    "-----------------------\n"
    "Memory Usage Statistics\n"
    "-----------------------\n"
    "\n"
    "allocated type                                    blocks          bytes  \n"
    "--------------                                    ------          -----  \n";
// Percentages are each type's share of the totals line: 2 of 3 blocks and 40 of 60 bytes are both
// 66.7%, and the type with the larger share comes first.
const std::string c_twoTypes =
    c_usageHeading +
    "class CAlpha                                           2  66.7%      40  66.7%\n"
    "class CBeta                                            1  33.3%      20  33.3%\n"
    "--------                                           -----        -------  \n"
    "[totals]                                               3             60  \n";
// The same listing once the one CBeta block is gone: the totals fall from 3 blocks and 60 bytes to
// 2 and 40, so the remaining type holds 100.0%.
const std::string c_oneType =
    c_usageHeading +
    "class CAlpha                                           2 100.0%      40 100.0%\n"
    "--------                                           -----        -------  \n"
    "[totals]                                               2             40  \n";
const std::string c_threeBlocks =
    "*** #0          3 bytes [unknown]                                         \n"
    "... [unknown]:0\n"
    "*** #1          7 bytes struct Beta                                       \n"
    "... beta.cpp:42\n"
    "*** #2         16 bytes [unknown]                                         \n"
    "... [unknown]:0\n";
// Three blocks of 4 bytes each give the 12 bytes.
const std::string c_threeInts =
    c_usageHeading +
    "int                                                    3 100.0%      12 100.0%\n"
    "--------                                           -----        -------  \n"
    "[totals]                                               3             12  \n";

// Runs the helper in a process of its own, so that its output can be compared whole, including
// what it prints while exiting. A failed exit code is reported with the helper's error output, but
// the output is still returned for the caller to compare.
std::string RunHelper(const char* mode)
{
    const auto result =
        Orvane::Test::RunProcess({std::string(ORVANE_HELPER_DIR) + "/MemTrackHelper", mode});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

TEST(MemTrackTest, UsageSummaryGroupsByTypeLargestFirst)
{
    // One run prints two summaries, then [empty], then a dump with a heading and no blocks under
    // it. The pieces are joined without separators, so a stray character between them fails the
    // test.
    EXPECT_EQ(RunHelper("summary"), c_twoTypes + c_oneType + "[empty]" + c_dumpHeading);
}

TEST(MemTrackTest, DumpListsLiveBlocksNewestFirst)
{
    // The freed block is gone; the block with overwritten signatures was neither freed nor
    // stamped.
    EXPECT_EQ(RunHelper("dump"), c_dumpHeading + c_threeBlocks + c_dumpHeading);
}

TEST(MemTrackTest, TrackersOwnAllocationsAreNotTracked)
{
    // Allocations the tracker makes for its own report would add a type line or raise the 3 blocks
    // and 12 bytes if they were counted.
    EXPECT_EQ(RunHelper("routed-new"), c_threeInts + c_dumpHeading);
}

TEST(MemTrackTest, StaticDestructorMayFreeAfterMainReturns)
{
    // RunHelper also requires exit code 0, so a crash during static destruction fails here even if
    // the text was already printed.
    EXPECT_EQ(RunHelper("free-after-main"), "freed after main\n");
}

TEST(MemTrackTest, CallerMemoryIsSixteenByteAligned)
{
    // Sizes on both sides of 16 show that alignment does not depend on the size asked for; size 0
    // must give a real block too.
    for (std::uint64_t size : {0u, 1u, 8u, 15u, 16u, 17u, 100u, 4096u})
    {
        SCOPED_TRACE(size);
        void* block = MemTrack::TrackMalloc(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        MemTrack::TrackFree(block);
    }
}

TEST(MemTrackTest, SizeThatOverflowsWithTheHeaderGivesNull)
{
    // UINT64_MAX - 63 is 2^64 - 64, so adding 64 wraps to exactly 0. A wrapped sum would ask for a
    // tiny block and hand it out as a huge one.
    for (std::uint64_t size : {UINT64_MAX, UINT64_MAX - 1, UINT64_MAX - 63})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(MemTrack::TrackMalloc(size), nullptr);
        EXPECT_EQ(MemTrack::TrackMalloc(size, 1, "file.cpp", 1), nullptr);
    }
}

TEST(MemTrackTest, PlainMemoryIsFreedAndNeverRead)
{
    // Under AddressSanitizer a read of the words in front of the block would be reported.
    void* plain = std::malloc(32);
    ASSERT_NE(plain, nullptr);
    MemTrack::TrackStamp(plain, MemTrack::MemStamp("plain.cpp", 1), "plain");
    // TrackFree takes over the plain block here, so no std::free follows; a second release would
    // be a double free.
    MemTrack::TrackFree(plain);
    // The null calls have no result to check: they pass by returning.
    MemTrack::TrackFree(nullptr);
    MemTrack::TrackStamp(nullptr, MemTrack::MemStamp("null.cpp", 1), "null");
}

} // namespace
