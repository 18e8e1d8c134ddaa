// SessionLogQueue: the session log's hand-over of stamped lines from posting threads to its worker.
#pragma once

#include "orvane/core/NotificationChannelLogItem.h"
#include "orvane/core/internal/SessionLogLine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

namespace Orvane::Utility::Logging::Internal
{

/// A lock held for a few copies only: posters spin (then yield) rather than sleep on it, since a
/// sleeping lock would cost each contended post two system calls.
class SpinLock
{
public:
    void lock() noexcept;
    bool try_lock() noexcept { return !m_locked.exchange(true, std::memory_order_acquire); }
    void unlock() noexcept { m_locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_locked{false};
};

/// Posting threads append stamped lines to chunks of memory that the worker takes whole and
/// writes; the chunks come back for reuse, so a poster allocates nothing once the log runs
/// (only a burst that outgrows the kept chunks, or a line longer than a chunk, allocates).
/// Lines are written in the order their posts took the lock.
///
/// The worker sleeps on its own only after it has found nothing to do for a while; until then
/// it looks again every few tens of microseconds, so a post to a worker that has just run costs
/// no wake-up system call. A post wakes it only once it sleeps.
///
/// Thread-safe: `Post` on any threads, `Run` on one worker thread, `Close` from the owner.
class SessionLogQueue
{
public:
    SessionLogQueue();
    ~SessionLogQueue();
    SessionLogQueue(const SessionLogQueue&) = delete;
    SessionLogQueue& operator=(const SessionLogQueue&) = delete;

    /// Queues one line: its stamped date and time fields, times, level and message.
    /// Never waits for the worker. Throws std::bad_alloc when no chunk can be had.
    void Post(CNotificationChannelLogItem::Level level, const std::string& message,
              const LogDateTimeText& dateTime, double current, double elapsed);

    /// The worker: writes each queued line to `stream` and flushes it, until `Close` has been
    /// called and every line posted before it is written. Once a write fails, later lines are
    /// skipped; the first failure is reported on stderr and on the error channel. Throws nothing.
    void Run(std::ostream& stream) noexcept;

    /// Makes `Run` return once everything posted so far is written.
    void Close() noexcept;

private:
    struct Chunk;

    Chunk* TakeChunk(std::size_t size) noexcept;
    void GiveBack(Chunk* chunks) noexcept;
    void WriteChunk(const Chunk& chunk, std::ostream& stream, std::string& line) noexcept;
    void ReportWriteFailure(const char* what) noexcept;
    bool IdleWait(std::chrono::steady_clock::time_point lastWork);

    SpinLock m_lock;
    // Guarded by m_lock: lines waiting for the worker (oldest chunk first) and the kept chunks.
    Chunk* m_head = nullptr;
    Chunk* m_tail = nullptr;
    Chunk* m_free = nullptr;
    std::size_t m_freeCount = 0;

    // Set (under m_lock) by the worker before it sleeps; cleared by the post that wakes it.
    std::atomic<bool> m_sleeping{false};
    std::atomic<bool> m_closing{false};
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    bool m_failureReported = false; // the worker's only
};

} // namespace Orvane::Utility::Logging::Internal
