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
            m_notFull.wait(lock);
        PushLocked(std::move(item));
    }

    /// Removes and returns the front item, waiting first while the queue is empty. The wait is an
    /// interruption point of the calling thread.
    T Pull()
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        while (m_items.empty())
            m_notEmpty.wait(lock);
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
    void PushLocked(T&& item)
    {
        m_items.push_back(std::move(item));
        // Every arrival wakes one consumer, not only the change from empty: with several
        // consumers, a second arrival before the first waiter runs would otherwise leave a waiter
        // asleep beside a waiting item.
        m_notEmpty.notify_one();
    }

    T PullLocked()
    {
        T item(std::move(m_items.front()));
        m_items.pop_front();
        if (m_items.size() < m_capacity)
            m_notFull.notify_one();
        return item;
    }

    boost::condition_variable m_notFull;
    boost::condition_variable m_notEmpty;
    boost::mutex m_mutex;
    const std::uint64_t m_capacity;
    std::deque<T> m_items;
};

} // namespace Orvane::Utility::Thread
