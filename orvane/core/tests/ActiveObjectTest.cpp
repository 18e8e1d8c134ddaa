// Tests of BlockingQueue, FunctionWrapper and ActiveObject: order, futures, drain at destruction.
#include "orvane/core/ActiveObject.h"

#include "orvane/core/BlockingQueue.h"
#include "orvane/core/FunctionWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvane::Utility::Thread::ActiveObject;
using Orvane::Utility::Thread::BlockingQueue;
using Orvane::Utility::Thread::FunctionWrapper;

constexpr auto kGenerous = std::chrono::seconds(30);

// A gate a test opens once; workers wait on it with a generous timeout.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kGenerous, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

TEST(BlockingQueueTest, FirstInFirstOut)
{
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
    producer.join();
    EXPECT_TRUE(pushed.load());
    std::string out;
    EXPECT_TRUE(queue.TryPull(out));
    EXPECT_EQ(out, "third");
}

TEST(BlockingQueueTest, TryPullLeavesOrReplacesItsArgument)
{
    BlockingQueue<std::vector<int>> queue(1);
    std::vector<int> out{7, 8};
    EXPECT_FALSE(queue.TryPull(out));
    EXPECT_EQ(out, (std::vector<int>{7, 8}));
    std::vector<int> in{1};
    EXPECT_TRUE(queue.TryPush(in));
    EXPECT_TRUE(queue.TryPull(out));
    EXPECT_EQ(out, (std::vector<int>{1}));
}

TEST(BlockingQueueTest, SeveralConsumersAllWake)
{
    // Two consumers already waiting, then two pushes in quick succession: both must get an item.
    BlockingQueue<int> queue(UINT64_MAX);
    std::atomic<int> sum{0};
    std::vector<std::thread> consumers;
    for (int i = 0; i < 2; ++i)
        consumers.emplace_back([&] { sum += queue.Pull(); });
    queue.Push(1);
    queue.Push(2);
    for (auto& t : consumers)
        t.join();
    EXPECT_EQ(sum.load(), 3);
}

TEST(FunctionWrapperTest, HoldsAMoveOnlyCallable)
{
    auto value = std::make_unique<int>(0);
    int* seen = value.get();
    FunctionWrapper wrapper([p = std::move(value)] { *p = 42; });
    FunctionWrapper moved(std::move(wrapper));
    moved();
    EXPECT_EQ(*seen, 42);
    wrapper(); // moved-from: nothing happens
}

TEST(ActiveObjectTest, DestructionRunsEverythingQueuedInOrder)
{
    std::vector<int> order;
    Gate gate;
    {
        ActiveObject worker;
        worker.Send([&] { gate.Wait(); });
        for (int i = 0; i < 1000; ++i)
            worker.Send([&order, i] { order.push_back(i); });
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
    ActiveObject worker;
    worker.Send([&] { gate.Wait(); });
    // The worker is held in the first task; these sends must come back without it.
    boost::future<void> later = worker.Send([] {});
    EXPECT_FALSE(later.is_ready());
    gate.Open();
    later.get();
}

TEST(ActiveObjectTest, WrapperDestroyedUnrunReportsBrokenPromise)
{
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
        for (auto& s : senders)
            s.join();
    }
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}

} // namespace
