// Tests of CSyncBufferedLog: batching, the hand-over, the consumer's worker and closing.
#include "orvane/core/SyncBufferedLog.h"

#include <boost/signals2/connection.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"

namespace
{

using namespace Orvane::Utility::Notification;
using Orvane::Utility::Logging::CNotificationChannelLogItem;
using Orvane::Utility::Logging::CSyncBufferedLog;
using Batch = CSyncBufferedLog::Batch;
using Level = NotificationChannelErrorLevels;

// Exercises the log in two modes: polled through RemoveItem, or opened with a consumer that a
// worker thread calls with batches. Posted messages reach the log once Bind has been called, and
// they gather in a current batch while an earlier one waits to be taken. Closing or destroying the
// log delivers what is left and joins the worker. Several tests read variables the consumer wrote
// without a lock, so they may do so only after that join. Texts reduces a batch to its messages so
// that whole lists can be compared.
std::vector<std::string> Texts(const Batch& batch)
{
    std::vector<std::string> texts;
    for (const auto& item : batch)
        texts.push_back(item.GetMessage());
    return texts;
}

TEST(SyncBufferedLogTest, BatchesGatherWhileOneWaits)
{
    CSyncBufferedLog log;
    log.Bind();
    // Nothing waits when "m0" arrives, so it is handed over alone, and "m1" to "m9" gather behind
    // it. Taking "m0" does not release them: the next hand-over comes with a post, so "m10"
    // completes a batch of ten.
    for (int i = 0; i < 10; ++i)
        Orvane::Test::PostInfo("m" + std::to_string(i));
    Batch batch;
    ASSERT_TRUE(log.RemoveItem(batch));
    EXPECT_EQ(Texts(batch), (std::vector<std::string>{"m0"}));
    EXPECT_FALSE(log.RemoveItem(batch)); // the other nine still gather
    Orvane::Test::PostInfo("m10");
    ASSERT_TRUE(log.RemoveItem(batch));
    ASSERT_EQ(batch.size(), 10u);
    EXPECT_EQ(batch.front().GetMessage(), "m1");
    EXPECT_EQ(batch.back().GetMessage(), "m10");
}

TEST(SyncBufferedLogTest, RemoveItemLeavesOrReplacesItsArgument)
{
    CSyncBufferedLog log;
    log.Bind();
    Batch batch;
    // The item put in beforehand tells the outcomes apart: a failed RemoveItem must leave it
    // alone, and a successful one must replace it rather than append to it.
    batch.emplace_back("mine", Level::Info, ATL::CTime(1), 0.0, 0.0);
    EXPECT_FALSE(log.RemoveItem(batch));
    EXPECT_EQ(Texts(batch), (std::vector<std::string>{"mine"}));
    Orvane::Test::PostInfo("theirs");
    ASSERT_TRUE(log.RemoveItem(batch));
    EXPECT_EQ(Texts(batch), (std::vector<std::string>{"theirs"}));
}

TEST(SyncBufferedLogTest, ItemsCarryLevelAndTheHandlersTimes)
{
    CSyncBufferedLog log;
    log.Bind();
    // Set before the posts, since the items are expected to carry these values: 1.5 as current and
    // 2.5 as elapsed time.
    log.UpdateSimulationTimes(1.5, 2.5);
    Orvane::Test::Post(Level::Warning, "w"); // handed over alone
    Orvane::Test::Post(Level::Error, "e");
    Orvane::Test::Post(Level::Info, "i");
    Batch batch;
    ASSERT_TRUE(log.RemoveItem(batch));
    // The warning has been taken by now, so this post finds nothing waiting and hands over the
    // gathered error and info together with itself, three items in all.
    Orvane::Test::Post(Level::Info, "last");
    Batch rest;
    ASSERT_TRUE(log.RemoveItem(rest));
    ASSERT_EQ(batch.size(), 1u);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(batch[0].GetLevel(), Level::Warning);
    EXPECT_EQ(rest[0].GetLevel(), Level::Error);
    EXPECT_EQ(rest[1].GetLevel(), Level::Info);
    EXPECT_EQ(batch[0].GetSimulationCurrentTimeSeconds(), 1.5);
    EXPECT_EQ(batch[0].GetSimulationElapsedTimeSeconds(), 2.5);
}

TEST(SyncBufferedLogTest, ClosingAnUnopenedLogAndTerminatingWithoutWait)
{
    CSyncBufferedLog log;
    // No worker was ever started, so both ways of ending it must simply return and leave the log
    // closed.
    log.CloseLog();
    EXPECT_FALSE(log.IsLogOpen());
    log.TerminateWorkerThread(false);
    EXPECT_FALSE(log.IsLogOpen());
}

TEST(SyncBufferedLogTest, OpenRefusesBadUse)
{
    CSyncBufferedLog log;
    // An empty consumer is refused at opening and not at the first batch. The failed call leaves
    // the log closed, so the next OpenLog succeeds.
    EXPECT_THROW(log.OpenLog(CSyncBufferedLog::Consumer()), std::invalid_argument);
    log.OpenLog([](Batch&) {});
    EXPECT_TRUE(log.IsLogOpen());
    EXPECT_THROW(log.OpenLog([](Batch&) {}), std::logic_error);
    log.CloseLog();
    EXPECT_FALSE(log.IsLogOpen());
}

TEST(SyncBufferedLogTest, FourPostersEveryItemOnceInOrder)
{
    constexpr int kThreads = 4, kEach = 25000;
    std::vector<std::string> received; // only the worker touches it until CloseLog returns
    int batches = 0;
    CSyncBufferedLog log;
    log.Bind();
    log.OpenLog(
        [&](Batch& batch)
        {
            ++batches;
            for (const auto& item : batch)
                received.push_back(item.GetMessage());
        });
    Orvane::Test::PostNumberedFromThreads(kThreads, kEach);
    // What is still queued or gathering must be delivered before this returns. Otherwise received
    // would fall short of 100000 items, and reading it below would race with the worker.
    log.CloseLog();
    EXPECT_FALSE(log.IsLogOpen());

    ASSERT_EQ(received.size(), static_cast<size_t>(kThreads * kEach));
    // Holds the number expected next from each poster. Order is required only within one thread:
    // "2:17" is item 17 of thread 2 and must follow "2:16", however the threads interleave. A
    // lost, repeated or swapped item breaks the match.
    std::vector<int> next(kThreads, 0);
    for (const auto& text : received)
    {
        const auto colon = text.find(':');
        const int t = std::stoi(text.substr(0, colon)), i = std::stoi(text.substr(colon + 1));
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
    }
    EXPECT_GT(batches, 0);
}

TEST(SyncBufferedLogTest, LastItemsReachTheConsumerAtClose)
{
    Orvane::Test::WaitableCount calls;
    std::mutex mutex;
    std::vector<std::string> received;
    // Declared before the log, so it outlives the worker that waits on it. If an assertion leaves
    // the test early, the log is destroyed while nobody has released the consumer; the time limit
    // on its wait lets the join finish.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CSyncBufferedLog log;
    log.Bind();
    log.OpenLog(
        [&](Batch& batch)
        {
            calls.Add();
            released.wait_for(std::chrono::seconds(30)); // hold the first batch
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& item : batch)
                received.push_back(item.GetMessage());
        });
    Orvane::Test::PostInfo("a");
    // The consumer must already hold "a" before more is posted; only then does "b" wait in the
    // queue while "c" and "d" gather behind it.
    ASSERT_TRUE(calls.WaitFor(1));
    Orvane::Test::PostInfo("b"); // waits in the queue
    Orvane::Test::PostInfo("c"); // gathers in the current batch
    Orvane::Test::PostInfo("d");
    // Must come before CloseLog, which waits for the worker that this promise holds back.
    release.set_value();
    log.CloseLog();
    EXPECT_EQ(received, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(SyncBufferedLogTest, ThrowingConsumerDoesNotHangClose)
{
    Orvane::Test::WaitableCount calls;
    auto log = std::make_unique<CSyncBufferedLog>();
    log->Bind();
    log->OpenLog(
        [&](Batch&)
        {
            calls.Add();
            throw std::runtime_error("consumer broke");
        });
    Orvane::Test::PostInfo("first");
    ASSERT_TRUE(calls.WaitFor(1));
    Orvane::Test::PostInfo("waits in the queue");
    Orvane::Test::PostInfo("gathers");
    // Closing runs on another thread so that the test can put a limit of 30 seconds on it.
    auto closed = std::async(std::launch::async, [&] { log->CloseLog(); });
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(log->IsLogOpen());
    // A consumer that has thrown is not called again, so the two later posts do not raise the
    // count.
    EXPECT_EQ(calls.Get(), 1);
    log.reset();
}

TEST(SyncBufferedLogTest, DestroyedWhileBoundOpenAndPostedTo)
{
    // These posters send warnings throughout, so logs are bound, opened and destroyed while other
    // threads are posting.
    Orvane::Test::BackgroundPosters posters(4, [] { Orvane::Test::Post(Level::Warning, "busy"); });
    constexpr int kCycles = 200;
    int ownItems = 0; // counted on the log's worker, read after it has been joined
    bool onlyKnownItems = true;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        auto log = std::make_unique<CSyncBufferedLog>();
        log->Bind();
        log->OpenLog(
            [&](Batch& batch)
            {
                for (const auto& item : batch)
                {
                    if (item.GetMessage() == "own")
                        ++ownItems;
                    else if (item.GetMessage() != "busy")
                        onlyKnownItems = false;
                }
            });
        Orvane::Test::PostInfo("own");
        std::this_thread::yield();
        // There is no CloseLog here on purpose: the destructor itself has to deliver "own" and
        // join the worker, which also makes the two captured variables readable in this thread.
        log.reset();
    }
    posters.Stop();
    // Destruction hands the batch gathered so far to the consumer before the worker ends.
    EXPECT_EQ(ownItems, kCycles);
    EXPECT_TRUE(onlyKnownItems);
}

// The consumer's failure reaches a host handler on the error channel, posted by the worker; the
// log's own error handler only gathers it; a post that throws stays on stderr.
TEST(SyncBufferedLogTest, ThrowingConsumerIsReportedOnTheErrorChannel)
{
    using testing::HasSubstr;
    const struct
    {
        const char* name;
        bool handlerThrows;
        // An empty text is found in any string, so the first row's match proves nothing; the
        // separate check at the end of the loop covers that row.
        const char* stderrLine;
    } cases[] = {
        {"the host takes the report", false, ""},
        {"the host's handler throws", true,
         "CSyncBufferedLog: the consumer's failure could not be posted: host handler broke\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvane::Test::WaitableCount reports;
        std::mutex mutex;
        std::vector<std::string> texts;
        std::vector<std::thread::id> threads;
        int calls = 0; // written on the worker, read after CloseLog joined it

        CSyncBufferedLog log;
        log.Bind(); // before the host's handler: the log's own handler runs first
        auto channel =
            CNotificationChannelManager::GetInstance().GetChannel<CNotificationChannelMessageError>(
                CNotificationChannelManager::ChannelError);
        ASSERT_TRUE(channel);
        // Capture starts before the log is opened, so that everything the worker prints is caught.
        testing::internal::CaptureStderr();
        // Signals2 calls slots in the order of connection, and an exception from one ends the
        // emission. Were the host connected first, the throwing row would keep the report from the
        // log's own handler, and the RemoveItem below would find nothing.
        boost::signals2::scoped_connection host = channel->connect(
            [&](const CNotificationChannelMessageError& message)
            {
                {
                    // Locked only for the two insertions, so the mutex is free again before the
                    // waiting test is woken and before the throw.
                    std::lock_guard<std::mutex> lock(mutex);
                    texts.push_back(message.GetText());
                    threads.push_back(std::this_thread::get_id());
                }
                reports.Add();
                if (c.handlerThrows)
                    throw std::runtime_error("host handler broke");
            });
        log.OpenLog(
            [&](Batch&)
            {
                ++calls;
                throw std::runtime_error("consumer broke");
            });
        Orvane::Test::PostInfo("first");
        const bool reported = reports.WaitFor(1);
        // Joining comes before the capture ends: in the throwing row the worker writes its second
        // stderr line after the handler has already raised the count.
        log.CloseLog();
        host.disconnect();
        const std::string err = testing::internal::GetCapturedStderr();

        // Asserted only now, because leaving the test earlier would skip the end of the stderr
        // capture.
        ASSERT_TRUE(reported);
        EXPECT_EQ(calls, 1);
        {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_EQ(texts,
                      (std::vector<std::string>{
                          "Buffered log: the consumer failed and was stopped: consumer broke"}));
            ASSERT_EQ(threads.size(), 1u);
            EXPECT_NE(threads[0], std::this_thread::get_id()); // posted by the worker
        }
        // The log's own handler gathered the report; no consumer was left to take it.
        Batch gathered;
        ASSERT_TRUE(log.RemoveItem(gathered));
        EXPECT_EQ(Texts(gathered), texts);
        EXPECT_EQ(gathered[0].GetLevel(), Level::Error);

        EXPECT_THAT(err, HasSubstr("CSyncBufferedLog: the consumer failed and was stopped: "
                                   "consumer broke\n"));
        EXPECT_THAT(err, HasSubstr(c.stderrLine));
        if (!c.handlerThrows)
        {
            EXPECT_THAT(err, testing::Not(HasSubstr("could not be posted")));
        }
    }
}

} // namespace
