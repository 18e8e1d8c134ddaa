// BlockingQueue: a first-in first-out queue of fixed capacity with blocking and non-blocking ends.
#pragma once

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <deque>
#include <utility>

namespace Orvane::Utility::Thread
{

/// A bounded FIFO queue: producers wait while it is full, consumers while it is empty.
/// Throws nothing of its own (allocation failures and `boost::thread_interrupted` from the waits
/// pass through). Thread-safe: any number of producers and consumers.
template <typename T>
class BlockingQueue
{
public:
    /// An empty queue that holds at most `capacity` items.
    explicit BlockingQueue(std::uint64_t capacity) : m_capacity(capacity) {}
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    /// Appends `item` at the back, waiting first while the queue is full.
    void Push(T item)
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        while (m_items.size() >= m_capacity)
            WaitCounted(m_notFull, m_waitingProducers, lock);
        PushLocked(std::move(item));
    }

    /// Removes and returns the front item, waiting first while the queue is empty. The wait is an
    /// interruption point of the calling thread.
    T Pull()
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        while (m_items.empty())
            WaitCounted(m_notEmpty, m_waitingConsumers, lock);
        return PullLocked();
    }

    /// Moves `item` in at the back and returns true when the queue is not full; otherwise returns
    /// false and leaves `item` untouched. Never waits.
    bool TryPush(T& item)
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        if (m_items.size() >= m_capacity)
            return false;
        PushLocked(std::move(item));
        return true;
    }

    /// Moves the front item into `out` (replacing what it held) and returns true when the queue is
    /// not empty; otherwise returns false and leaves `out` untouched. Never waits.
    bool TryPull(T& out)
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        if (m_items.empty())
            return false;
        out = PullLocked();
        return true;
    }

private:
    // A waiter is counted from before its wait until it holds the lock again, so an arrival
    // that sees no waiter can skip the wake-up (a system call when someone sleeps, a lock of the
    // condition's own even when nobody does) without leaving anyone asleep. While woken waiters
    // have not yet run, later arrivals still see them counted and wake one more each: with
    // several consumers, two quick arrivals wake two of them, not one.
    static void WaitCounted(boost::condition_variable& condition, std::uint64_t& waiting,
                            boost::unique_lock<boost::mutex>& lock)
    {
        ++waiting;
        try
        {
            condition.wait(lock);
        }
        catch (...)
        {
            --waiting; // interrupted: the lock is held again here
            throw;
        }
        --waiting;
    }

    void PushLocked(T&& item)
    {
        m_items.push_back(std::move(item));
        if (m_waitingConsumers != 0)
            m_notEmpty.notify_one();
    }

    T PullLocked()
    {
        T item(std::move(m_items.front()));
        m_items.pop_front();
        if (m_waitingProducers != 0 && m_items.size() < m_capacity)
            m_notFull.notify_one();
        return item;
    }

    boost::condition_variable m_notFull;
    boost::condition_variable m_notEmpty;
    boost::mutex m_mutex;
    const std::uint64_t m_capacity;
    std::deque<T> m_items;
    std::uint64_t m_waitingProducers = 0;
    std::uint64_t m_waitingConsumers = 0;
};

} // namespace Orvane::Utility::Thread
