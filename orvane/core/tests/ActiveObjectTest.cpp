// Tests of BlockingQueue, FunctionWrapper and ActiveObject: order, futures, drain at destruction.
#include "orvane/core/ActiveObject.h"

#include "orvane/core/BlockingQueue.h"
#include "orvane/core/FunctionWrapper.h"

#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using Orvane::Utility::Thread::ActiveObject;
using Orvane::Utility::Thread::BlockingQueue;
using Orvane::Utility::Thread::FunctionWrapper;

// Exercises a bounded queue, a holder for move-only callables and a worker that runs sent tasks
// one by one on its own thread. Gate keeps the worker inside a task while more tasks pile up
// behind it, and Finished counts threads that got through a blocking call. Both wait at most this
// long, so a lost wake-up ends in a failed check, while a slow machine still has ample time.
// Shared data is read after a join, a future or the worker's destruction, which makes the reads
// ordered.
constexpr auto kGenerous = std::chrono::seconds(30);

// A gate a test opens once; workers wait on it with a generous timeout.
class Gate
{
public:
    // The flag is set under the mutex, so a waiter cannot miss the notification between testing
    // the flag and going to sleep.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // Returns at once if the gate is already open, and false if the time runs out. The predicate
    // is tested again after each wake-up, so spurious ones do no harm.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kGenerous, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Never set back, so a gate serves for one opening.
    bool m_open = false;
};

TEST(BlockingQueueTest, FirstInFirstOut)
{
    // With this capacity a single thread can push all five items before it pulls the first without
    // blocking.
    BlockingQueue<int> queue(UINT64_MAX);
    for (int i = 0; i < 5; ++i)
        queue.Push(i);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(queue.Pull(), i);
}

TEST(BlockingQueueTest, CapacityOneRefusesTryPushAndBlocksPushUntilPull)
{
    BlockingQueue<std::string> queue(1);
    queue.Push("first");
    std::string second = "second";
    // The queue is full, so the push must fail without having moved from its argument.
    EXPECT_FALSE(queue.TryPush(second));
    EXPECT_EQ(second, "second"); // left untouched

    std::atomic<bool> pushed{false};
    std::thread producer(
        [&]
        {
            queue.Push("third");
            pushed = true;
        });
    // The producer cannot finish while "first" waits; Pull makes room.
    EXPECT_FALSE(pushed.load());
    EXPECT_EQ(queue.Pull(), "first");
    // Pull makes room before the producer gets to set the flag, so the flag can be relied on only
    // after the join.
    producer.join();
    EXPECT_TRUE(pushed.load());
    std::string out;
    EXPECT_TRUE(queue.TryPull(out));
    EXPECT_EQ(out, "third");
}

TEST(BlockingQueueTest, TryPullLeavesOrReplacesItsArgument)
{
    BlockingQueue<std::vector<int>> queue(1);
    // Starts non-empty so that the checks can tell an untouched vector from a cleared one, and a
    // replaced one from an appended one.
    std::vector<int> out{7, 8};
    EXPECT_FALSE(queue.TryPull(out));
    EXPECT_EQ(out, (std::vector<int>{7, 8}));
    std::vector<int> in{1};
    EXPECT_TRUE(queue.TryPush(in));
    EXPECT_TRUE(queue.TryPull(out));
    EXPECT_EQ(out, (std::vector<int>{1}));
}

// Counts finished threads; a test waits for a number of them with a generous timeout.
class Finished
{
public:
    void One()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_cv.notify_all();
    }
    // Tests for at least `count`, so a thread that finishes before the wait begins is counted too.
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kGenerous, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_count = 0;
};

TEST(BlockingQueueTest, SeveralConsumersAllWake)
{
    // Two consumers waiting, then two pushes in quick succession: both must get an item, also
    // when the second push comes before the first woken consumer has run. Many rounds, so that
    // the pushes meet the consumers in every stage of going to sleep.
    for (int round = 0; round < 300; ++round)
    {
        BlockingQueue<int> queue(UINT64_MAX);
        std::atomic<int> sum{0};
        std::atomic<int> started{0};
        Finished finished;
        // boost::thread rather than std::thread, because a consumer stuck in Pull has to be
        // interruptible.
        std::vector<boost::thread> consumers;
        for (int i = 0; i < 2; ++i)
            consumers.emplace_back(
                [&]
                {
                    // Counted before the pull: the test then knows that the thread runs, though
                    // not whether it already sleeps, and that spread of timings is wanted.
                    ++started;
                    try
                    {
                        sum += queue.Pull();
                    }
                    catch (const boost::thread_interrupted&)
                    {
                    }
                    // Reached after an interruption as well, which is why the test stores the
                    // result of its wait before it interrupts anyone.
                    finished.One();
                });
        while (started.load() < 2)
            std::this_thread::yield();
        queue.Push(1);
        queue.Push(2);
        const bool bothWoke = finished.WaitFor(2);
        if (!bothWoke)
        {
            for (auto& t : consumers)
                t.interrupt(); // release the sleeper so the test fails instead of hanging
        }
        for (auto& t : consumers)
            t.join();
        // Asserted after the joins, since a failed ASSERT leaves the function and the threads
        // still refer to its local variables.
        ASSERT_TRUE(bothWoke) << "a consumer slept beside a waiting item, round " << round;
        // 1 + 2 gives 3 only if each item was taken once; an item taken twice would give 2 or 4.
        ASSERT_EQ(sum.load(), 3);
    }
}

TEST(BlockingQueueTest, SeveralProducersAllWake)
{
    // A full queue of capacity 1 with two producers waiting: two quick pulls let both in.
    for (int round = 0; round < 300; ++round)
    {
        BlockingQueue<int> queue(1);
        // Fills the single place, so neither producer can finish before a pull.
        queue.Push(0);
        std::atomic<int> started{0};
        Finished finished;
        std::vector<boost::thread> producers;
        for (int i = 1; i <= 2; ++i)
            producers.emplace_back(
                [&, i]
                {
                    ++started;
                    try
                    {
                        queue.Push(i);
                    }
                    catch (const boost::thread_interrupted&)
                    {
                    }
                    finished.One();
                });
        while (started.load() < 2)
            std::this_thread::yield();
        // The first pull takes the 0; the second may have to wait until a producer has used the
        // freed place.
        int sum = queue.Pull();
        sum += queue.Pull();
        const bool bothPushed = finished.WaitFor(2);
        if (!bothPushed)
        {
            for (auto& t : producers)
                t.interrupt(); // release the sleeper so the test fails instead of hanging
        }
        // Three items went in and two came out, so one is left: 0 + 1 + 2 gives 3 in whichever
        // order the producers got in. Stays 0 if a stuck producer left the queue empty.
        int last = 0;
        if (queue.TryPull(last))
            sum += last;
        for (auto& t : producers)
            t.join();
        ASSERT_TRUE(bothPushed) << "a producer slept beside free room, round " << round;
        ASSERT_EQ(sum, 3);
    }
}

TEST(FunctionWrapperTest, HoldsAMoveOnlyCallable)
{
    auto value = std::make_unique<int>(0);
    // Remains valid through both moves, because moving a unique_ptr changes the owner and not the
    // address.
    int* seen = value.get();
    FunctionWrapper wrapper([p = std::move(value)] { *p = 42; });
    FunctionWrapper moved(std::move(wrapper));
    moved();
    EXPECT_EQ(*seen, 42);
    wrapper(); // moved-from: nothing happens
}

TEST(ActiveObjectTest, DestructionRunsEverythingQueuedInOrder)
{
    // Needs no lock: the worker thread alone appends, and the test reads after the worker has been
    // destroyed. Like the gate, it is declared outside the block so that it outlives the tasks
    // that use it.
    std::vector<int> order;
    Gate gate;
    {
        ActiveObject worker;
        // Holds the worker so that the 1000 tasks queue up and the destructor meets a backlog.
        worker.Send([&] { gate.Wait(); });
        for (int i = 0; i < 1000; ++i)
            worker.Send([&order, i] { order.push_back(i); });
        // Has to come before the end of the block, or the destructor would sit behind the first
        // task until its wait times out.
        gate.Open();
    }
    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(order[i], i);
}

TEST(ActiveObjectTest, ThrowingTaskLeavesTheWorkerRunning)
{
    ActiveObject worker;
    boost::future<void> bad = worker.Send([] { throw std::runtime_error("task failed"); });
    boost::future<void> good = worker.Send([] {});
    // This task is queued behind the throwing one, so it completes only if the worker survived the
    // exception.
    EXPECT_NO_THROW(good.get());
    try
    {
        bad.get();
        FAIL() << "the future did not carry the exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "task failed");
    }
}

TEST(ActiveObjectTest, SendReturnsWhileTheWorkerIsBusy)
{
    Gate gate;
    // Declared after the gate and so destroyed before it, while a task may still be using the
    // gate.
    ActiveObject worker;
    worker.Send([&] { gate.Wait(); });
    // The worker is held in the first task; these sends must come back without it.
    boost::future<void> later = worker.Send([] {});
    // Certain rather than a matter of timing: the task cannot run before the gate opens.
    EXPECT_FALSE(later.is_ready());
    gate.Open();
    later.get();
}

TEST(ActiveObjectTest, WrapperDestroyedUnrunReportsBrokenPromise)
{
    // Lives outside the block so that it can still be asked after the wrapper and the task inside
    // it are gone.
    boost::future<void> future;
    {
        boost::packaged_task<void()> task([] {});
        future = task.get_future();
        FunctionWrapper wrapper(std::move(task));
    }
    EXPECT_THROW(future.get(), boost::broken_promise);
}

TEST(ActiveObjectTest, ManySendersKeepTheirOwnOrder)
{
    constexpr int kThreads = 4, kEach = 10000;
    // One list for each sender, sized before the threads start, so the outer vector never moves
    // while tasks write to it.
    std::vector<std::vector<int>> seen(kThreads);
    {
        ActiveObject worker;
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t)
            senders.emplace_back(
                [&, t]
                {
                    for (int i = 0; i < kEach; ++i)
                        worker.Send([&seen, t, i] { seen[t].push_back(i); });
                });
        // The senders must be done before the block ends, as they would otherwise call Send on a
        // destroyed worker.
        for (auto& s : senders)
            s.join();
    }
    // Tasks of different senders may interleave freely; what must hold is that each list counts
    // from 0 to 9999 without a gap.
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}

} // namespace
