// SessionLogQueue: chunks of stamped lines, the worker's drain and its idle waits.
#include "orvane/core/internal/SessionLogQueue.h"

#include "orvane/core/NotificationChannelManager.h"

#include <boost/any.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

namespace Orvane::Utility::Logging::Internal
{

namespace
{

constexpr std::size_t kChunkBytes = 64 * 1024;
// What a burst of a few thousand lines needs while the worker writes and flushes each one; made
// and touched when the log opens, so posters neither allocate nor fault pages in, and kept for
// reuse after a longer burst.
constexpr std::size_t kKeptChunks = 8;
// How long the worker keeps looking after its last line, and how often it looks meanwhile.
constexpr std::chrono::microseconds kLinger(2000);
constexpr std::chrono::microseconds kLookInterval(40);

const char kWriteFailed[] = "Session log: writing a line failed; later lines are skipped";

struct RecordHeader
{
    double current;
    double elapsed;
    std::size_t messageLength;
    std::uint32_t level;
    std::uint32_t dateTimeLength;
};

constexpr std::size_t RecordSize(std::size_t dateTimeLength, std::size_t messageLength)
{
    const std::size_t raw = sizeof(RecordHeader) + dateTimeLength + messageLength;
    return (raw + alignof(RecordHeader) - 1) & ~(alignof(RecordHeader) - 1);
}

inline void CpuRelax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

void SpinLock::lock() noexcept
{
    for (int spins = 0;; ++spins)
    {
        if (!m_locked.load(std::memory_order_relaxed) &&
            !m_locked.exchange(true, std::memory_order_acquire))
            return;
        // The holder may have been preempted: let it run rather than burn its time slice.
        if (spins < 64)
            CpuRelax();
        else
            std::this_thread::yield();
    }
}

struct SessionLogQueue::Chunk
{
    Chunk* next;
    std::size_t used;
    std::size_t capacity;

    unsigned char* Data() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* Data() const noexcept
    {
        return reinterpret_cast<const unsigned char*>(this + 1);
    }

    static Chunk* Make(std::size_t capacity)
    {
        static_assert(sizeof(Chunk) % alignof(RecordHeader) == 0, "records start aligned");
        void* memory = ::operator new(sizeof(Chunk) + capacity);
        return new (memory) Chunk{nullptr, 0, capacity};
    }

    static void FreeList(Chunk* chunk) noexcept
    {
        while (chunk != nullptr)
        {
            Chunk* next = chunk->next;
            ::operator delete(chunk);
            chunk = next;
        }
    }
};

namespace
{
// The kept chunks of a log that closed, for the next log to open: reopening a log (a new file
// for each run, say) then needs neither the heap nor fresh pages. Never destroyed, so a log
// that closes at exit can still give its chunks back.
struct ChunkPool
{
    std::mutex mutex;
    void* head = nullptr;
    std::size_t count = 0;
};

ChunkPool& Pool()
{
    static ChunkPool* pool = new ChunkPool;
    return *pool;
}
} // namespace

SessionLogQueue::SessionLogQueue()
{
    {
        ChunkPool& pool = Pool();
        std::lock_guard<std::mutex> lock(pool.mutex);
        m_free = static_cast<Chunk*>(pool.head);
        m_freeCount = pool.count;
        pool.head = nullptr;
        pool.count = 0;
    }
    for (; m_freeCount < kKeptChunks; ++m_freeCount)
    {
        Chunk* chunk = Chunk::Make(kChunkBytes);
        std::memset(chunk->Data(), 0, kChunkBytes);
        chunk->next = m_free;
        m_free = chunk;
    }
}

SessionLogQueue::~SessionLogQueue()
{
    Chunk::FreeList(m_head);
    ChunkPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.head == nullptr)
    {
        pool.head = m_free;
        pool.count = m_freeCount;
    }
    else
    {
        Chunk::FreeList(m_free); // another log is closing too; one set of chunks is kept
    }
}

SessionLogQueue::Chunk* SessionLogQueue::TakeChunk(std::size_t size) noexcept
{
    if (m_free == nullptr || size > kChunkBytes)
        return nullptr;
    Chunk* chunk = m_free;
    m_free = chunk->next;
    --m_freeCount;
    chunk->next = nullptr;
    chunk->used = 0;
    return chunk;
}

void SessionLogQueue::Post(CNotificationChannelLogItem::Level level, const std::string& message,
                           const LogDateTimeText& dateTime, double current, double elapsed)
{
    const std::size_t size = RecordSize(dateTime.length, message.size());
    const RecordHeader header{current, elapsed, message.size(), static_cast<std::uint32_t>(level),
                              static_cast<std::uint32_t>(dateTime.length)};
    Chunk* spare = nullptr; // made outside the lock when no kept chunk would do
    bool wake = false;
    for (;;)
    {
        std::unique_lock<SpinLock> lock(m_lock);
        Chunk* tail = m_tail;
        if (tail == nullptr || tail->capacity - tail->used < size)
        {
            Chunk* fresh = TakeChunk(size);
            if (fresh == nullptr && spare != nullptr && spare->capacity >= size)
                std::swap(fresh, spare);
            if (fresh == nullptr)
            {
                lock.unlock();
                Chunk::FreeList(spare);
                spare = Chunk::Make(std::max(kChunkBytes, size));
                continue;
            }
            if (tail == nullptr)
                m_head = fresh;
            else
                tail->next = fresh;
            m_tail = tail = fresh;
        }
        unsigned char* record = tail->Data() + tail->used;
        std::memcpy(record, &header, sizeof header);
        std::memcpy(record + sizeof header, dateTime.text, dateTime.length);
        std::memcpy(record + sizeof header + dateTime.length, message.data(), message.size());
        tail->used += size;
        // The next lines are still in the worker's cache from the last time it wrote this chunk
        // out: ask for them now, so the next post does not wait for their transfer.
        if (tail->capacity - tail->used >= 192)
        {
            __builtin_prefetch(tail->Data() + tail->used, 1, 3);
            __builtin_prefetch(tail->Data() + tail->used + 64, 1, 3);
            __builtin_prefetch(tail->Data() + tail->used + 128, 1, 3);
        }
        if (m_sleeping.load(std::memory_order_relaxed))
        {
            m_sleeping.store(false, std::memory_order_relaxed);
            wake = true;
        }
        break;
    }
    if (spare != nullptr)
        GiveBack(spare);
    if (wake)
    {
        // Taking the mutex orders this wake after the worker's check of its predicate.
        {
            std::lock_guard<std::mutex> sleepLock(m_sleepMutex);
        }
        m_wake.notify_one();
    }
}

void SessionLogQueue::GiveBack(Chunk* chunks) noexcept
{
    Chunk* surplus = nullptr;
    {
        std::lock_guard<SpinLock> lock(m_lock);
        while (chunks != nullptr)
        {
            Chunk* chunk = chunks;
            chunks = chunk->next;
            if (chunk->capacity == kChunkBytes && m_freeCount < kKeptChunks)
            {
                chunk->next = m_free;
                m_free = chunk;
                ++m_freeCount;
            }
            else
            {
                chunk->next = surplus;
                surplus = chunk;
            }
        }
    }
    Chunk::FreeList(surplus);
}

void SessionLogQueue::ReportWriteFailure(const char* what) noexcept
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    if (what == nullptr)
        std::fprintf(stderr, "%s\n", kWriteFailed);
    else
        std::fprintf(stderr, "%s: %s\n", kWriteFailed, what);
    // The host hears of it on the error channel too. The session log's own handler queues that
    // message like any other; its line is skipped, so the report cannot repeat itself.
    try
    {
        using namespace Orvane::Utility::Notification;
        CNotificationChannelManager::ProcessMessage(
            std::string(), kWriteFailed, NotificationChannelErrorLevels::Error, MessageFormatText,
            boost::any(0), __LINE__, "SessionLogQueue.cpp",
            "Orvane::Utility::Logging::BackgroundLogger::LogItemAction");
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "Session log: the write failure could not be posted: %s\n", e.what());
    }
    catch (...)
    {
        std::fputs("Session log: the write failure could not be posted\n", stderr);
    }
}

void SessionLogQueue::WriteChunk(const Chunk& chunk, std::ostream& stream,
                                 std::string& line) noexcept
{
    const unsigned char* data = chunk.Data();
    for (std::size_t offset = 0; offset < chunk.used;)
    {
        RecordHeader header;
        std::memcpy(&header, data + offset, sizeof header);
        const char* dateTime = reinterpret_cast<const char*>(data + offset + sizeof header);
        offset += RecordSize(header.dateTimeLength, header.messageLength);
        if (stream.fail())
            continue; // a failed write marked the stream; later lines are skipped
        try
        {
            line.clear();
            AppendLogLine(line, dateTime, header.dateTimeLength, header.current, header.elapsed,
                          static_cast<CNotificationChannelLogItem::Level>(header.level),
                          dateTime + header.dateTimeLength, header.messageLength);
            line += '\n';
            stream.write(line.data(), static_cast<std::streamsize>(line.size()));
            stream.flush();
            // A stream write fails without throwing (a full disk, say).
            if (stream.fail())
                ReportWriteFailure(nullptr);
        }
        catch (const std::exception& e)
        {
            stream.setstate(std::ios::badbit);
            ReportWriteFailure(e.what());
        }
        catch (...)
        {
            stream.setstate(std::ios::badbit);
            ReportWriteFailure("unknown exception");
        }
    }
}

bool SessionLogQueue::IdleWait(std::chrono::steady_clock::time_point lastWork)
{
    std::unique_lock<std::mutex> sleepLock(m_sleepMutex);
    if (std::chrono::steady_clock::now() - lastWork < kLinger)
    {
        // Posters do not wake a lingering worker: it looks again by itself.
        m_wake.wait_for(sleepLock, kLookInterval,
                        [this] { return m_closing.load(std::memory_order_acquire); });
        return false;
    }
    sleepLock.unlock();
    {
        std::lock_guard<SpinLock> lock(m_lock);
        if (m_head != nullptr || m_closing.load(std::memory_order_acquire))
            return false;
        m_sleeping.store(true, std::memory_order_relaxed);
    }
    sleepLock.lock();
    m_wake.wait(sleepLock,
                [this]
                {
                    return !m_sleeping.load(std::memory_order_relaxed) ||
                           m_closing.load(std::memory_order_acquire);
                });
    sleepLock.unlock();
    std::lock_guard<SpinLock> lock(m_lock);
    m_sleeping.store(false, std::memory_order_relaxed);
    return true;
}

void SessionLogQueue::Run(std::ostream& stream) noexcept
{
    std::string line;
    auto lastWork = std::chrono::steady_clock::now();
    for (;;)
    {
        Chunk* batch;
        bool closing;
        {
            std::lock_guard<SpinLock> lock(m_lock);
            batch = m_head;
            m_head = m_tail = nullptr;
            closing = m_closing.load(std::memory_order_acquire);
        }
        if (batch != nullptr)
        {
            for (const Chunk* chunk = batch; chunk != nullptr; chunk = chunk->next)
                WriteChunk(*chunk, stream, line);
            GiveBack(batch);
            lastWork = std::chrono::steady_clock::now();
            continue;
        }
        if (closing)
            return;
        try
        {
            if (IdleWait(lastWork))
                lastWork = std::chrono::steady_clock::now();
        }
        catch (...)
        {
            // A wait that fails (it cannot, short of a broken mutex) turns into a busy look.
            std::this_thread::yield();
        }
    }
}

void SessionLogQueue::Close() noexcept
{
    {
        std::lock_guard<SpinLock> lock(m_lock);
        m_closing.store(true, std::memory_order_release);
    }
    {
        std::lock_guard<std::mutex> sleepLock(m_sleepMutex);
    }
    m_wake.notify_all();
}

} // namespace Orvane::Utility::Logging::Internal
