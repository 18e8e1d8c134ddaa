// Rendering, fields and copies of StandardException and FileException.
#include "orvane/core/StandardException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orvane::Exception::FileException;
using Orvane::Exception::StandardException;

// Builds exceptions directly or by throwing them, then compares what() and the getters with
// literal texts. A table fixes the rendered form, and later tests change fields after a rendering,
// copy objects and read one shared object from several threads. Together they require that what()
// follows the current fields and that a copy can change without touching its source. The tests
// share no state, so their order does not matter.
struct RenderCase
{
    const char* name;
    std::string location;
    std::string message;
    std::string expected;
};

// The location is left out when it is empty or is exactly "unknown" in any letter case. A blank or
// an extra letter makes it an ordinary location, so " unknown" is rendered with its blank.
TEST(StandardException, RendersLocationAndMessage)
{
    // The separator is a line feed followed by a carriage return, in that order. It stays when
    // only the message is empty.
    const RenderCase cases[] = {
        {"empty location", "", "disk full", "disk full"},
        {"unknown lower case", "unknown", "m", "m"},
        {"unknown upper case", "UNKNOWN", "m", "m"},
        {"unknown mixed case", "UnKnOwN", "m", "m"},
        {"blank before unknown", " unknown", "m", "Exception in  unknown\n\rMessage: m"},
        {"blank after unknown", "unknown ", "m", "Exception in unknown \n\rMessage: m"},
        {"word inside a longer text", "unknownx", "m", "Exception in unknownx\n\rMessage: m"},
        {"location and message", "CReader::Open", "bad header",
         "Exception in CReader::Open\n\rMessage: bad header"},
        {"empty message", "CReader::Open", "", "Exception in CReader::Open\n\rMessage: "},
        {"both empty", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandardException e(c.location, c.message, 0, false);
        EXPECT_EQ(std::string(e.what()), c.expected);
        // Rendering twice gives the same text.
        EXPECT_EQ(std::string(e.what()), c.expected);
    }
}

// Each setter call follows a rendering, so text kept from an earlier what() would show up here as
// a stale result.
TEST(StandardException, WhatShowsChangesMadeAfterTheFirstRendering)
{
    StandardException e("", "first", 0, false);
    EXPECT_STREQ(e.what(), "first");
    e.SetLocation("Parser::Run");
    EXPECT_STREQ(e.what(), "Exception in Parser::Run\n\rMessage: first");
    e.SetMessage("second");
    EXPECT_STREQ(e.what(), "Exception in Parser::Run\n\rMessage: second");
    e.SetLocation("unknown");
    EXPECT_STREQ(e.what(), "second");
}

TEST(StandardException, KeepsLevelAndFlag)
{
    StandardException e("here", "text", 2, true);
    EXPECT_EQ(e.GetLocation(), "here");
    EXPECT_EQ(e.GetMessage(), "text");
    EXPECT_EQ(e.GetLevel(), 2u);
    EXPECT_TRUE(e.GetFlag());
    e.SetFlag(false);
    EXPECT_FALSE(e.GetFlag());
    // The largest 32-bit value must come back unclamped.
    e.SetLevel(0xFFFFFFFFu);
    EXPECT_EQ(e.GetLevel(), 0xFFFFFFFFu);
}

// The check is equality with 1, not a threshold: 0 and 2 on either side both give false.
TEST(StandardException, IsWarningOnlyForLevelOne)
{
    const struct
    {
        std::uint32_t level;
        bool warning;
    } cases[] = {{0, false}, {1, true}, {2, false}, {5, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(StandardException("", "", c.level, false).IsWarning(), c.warning);
    }
}

TEST(StandardException, CopyOwnsItsOwnText)
{
    StandardException original("Loc", "msg", 1, true);
    // This pointer is read again after the copy is made, so copying must leave the original's text
    // in place.
    const char* before = original.what();
    StandardException copy(original);
    EXPECT_EQ(copy.GetLocation(), "Loc");
    EXPECT_EQ(copy.GetMessage(), "msg");
    EXPECT_EQ(copy.GetLevel(), 1u);
    EXPECT_TRUE(copy.GetFlag());
    EXPECT_STREQ(copy.what(), before);
    copy.SetMessage("changed");
    EXPECT_STREQ(original.what(), "Exception in Loc\n\rMessage: msg");
    EXPECT_STREQ(copy.what(), "Exception in Loc\n\rMessage: changed");
}

TEST(StandardException, FormatReturnsTheRebuiltText)
{
    StandardException e("Loc", "msg", 0, false);
    // The pointer is kept for the last check: EXPECT_EQ on two const char* compares addresses,
    // while EXPECT_STREQ compares characters.
    const char* formatted = e.Format();
    EXPECT_STREQ(formatted, "Exception in Loc\n\rMessage: msg");
    EXPECT_EQ(formatted, e.what()); // what reads the text Format built
}

// One exception object rethrown on several threads through one std::exception_ptr: each
// thread's what() reads the same object at the same time.
TEST(StandardException, WhatOnOneExceptionRethrownOnEightThreads)
{
    constexpr int kThreads = 8;
    std::exception_ptr thrown;
    try
    {
        // what() is not called before the threads start, so text built on demand would first be
        // built while they run.
        throw FileException("model.csv", "CReader", 0);
    }
    catch (...)
    {
        thrown = std::current_exception();
    }

    std::mutex mutex;
    std::condition_variable cv;
    int ready = 0;
    bool go = false;
    // Sized before the threads start, so each one writes its own element without a lock and
    // nothing reallocates.
    std::vector<std::string> texts(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                {
                    // All threads start rethrowing together, to make the reads overlap.
                    std::unique_lock<std::mutex> lock(mutex);
                    ++ready;
                    // One condition variable serves both directions: the main thread waits for
                    // ready, the workers for go. Hence notify_all.
                    cv.notify_all();
                    cv.wait(lock, [&] { return go; });
                }
                try
                {
                    std::rethrow_exception(thrown);
                }
                catch (const std::exception& e)
                {
                    texts[static_cast<std::size_t>(t)] = e.what();
                }
            });
    }
    bool allReady = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // If the wait times out, go is still set, so the workers can finish and join returns. The
        // timeout is reported only after that.
        allReady = cv.wait_for(lock, std::chrono::seconds(30), [&] { return ready == kThreads; });
        go = true;
    }
    cv.notify_all();
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(allReady);
    for (const auto& text : texts)
        EXPECT_EQ(text, "FileException, error opening file: model.csv from/in CReader");
}

TEST(FileException, MessageLevelAndFlag)
{
    FileException e("C:/data/model.csv", "CReader", 2);
    EXPECT_EQ(e.GetMessage(),
              "FileException, error opening file: C:/data/model.csv from/in CReader");
    EXPECT_STREQ(e.what(), "FileException, error opening file: C:/data/model.csv from/in CReader");
    EXPECT_EQ(e.GetLocation(), "");
    EXPECT_EQ(e.GetLevel(), 2u);
    EXPECT_TRUE(e.GetFlag());
    EXPECT_FALSE(e.IsWarning());
}

TEST(FileException, EmptyTextsLeaveTheLiteralsJoined)
{
    // Empty arguments leave two blanks before "from/in" and one at the end.
    FileException e("", "", 0);
    EXPECT_STREQ(e.what(), "FileException, error opening file:  from/in ");
}

TEST(FileException, CaughtAsEachOfItsBases)
{
    try
    {
        // Catching by reference avoids slicing, so the base type still gives the full text.
        throw FileException("f", "w", 0);
    }
    catch (const StandardException& e)
    {
        EXPECT_STREQ(e.what(), "FileException, error opening file: f from/in w");
    }
    try
    {
        throw FileException("f", "w", 0);
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "FileException, error opening file: f from/in w");
    }
    FileException original("a", "b", 7);
    FileException copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    // The constructor's third argument was 7, yet the level is 2: that argument does not set the
    // level.
    EXPECT_EQ(copy.GetLevel(), 2u);
    EXPECT_TRUE(copy.GetFlag());
}

} // namespace
