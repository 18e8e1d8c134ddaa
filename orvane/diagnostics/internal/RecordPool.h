// RecordSink and RecordPool: allocation records collected in batches for the worker thread.
#pragma once

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/diagnostics/AllocationDatabase.h"
#include "orvane/diagnostics/AllocationRecord.h"
#include "orvane/diagnostics/MemoryModelAllocationDatabase.h"
#include "orvane/diagnostics/internal/WorkerThread.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Orvane::Memory
{

/// The tracking thread's lock, under which batches are exchanged, and a pause count: while it
/// is above 0 the hooks record nothing (each pausing thread adds 1 and takes it away again, so
/// overlapping pauses never leave tracking off).
struct TrackingControl
{
    boost::recursive_mutex lock;
    std::atomic<int> pause{0};
};

/// Where the tracker puts its records.
/// Not thread-safe: `Add` on the tracking thread with the tracking lock held; `Flush` from any
/// thread.
class RecordSink
{
public:
    virtual ~RecordSink() = default;
    /// Takes one record.
    virtual void Add(const AllocationRecord& record) = 0;
    /// Hands the collected records to the worker now; with keepBatch false the sink closes.
    virtual void Flush(bool keepBatch) = 0;
    /// Records collected and not yet handed over.
    virtual std::uint64_t GetPendingCount() = 0;
};

/// One record on its way to a store.
template <class DB>
struct LogAllocationRecordJob
{
    AllocationRecord record;
    boost::shared_ptr<DB> database;
};

/// The writes of one job into an allocation database or cache.
inline void WriteAllocationJob(CAllocationDatabase& database, const AllocationRecord& record)
{
    database.Insert(record);
}

/// The write of one job into the memory model.
inline void WriteAllocationJob(CMemoryModelAllocationDatabase& database,
                               const AllocationRecord& record)
{
    database.Insert(record);
}

inline void LogAllocationJobFailure(CAllocationDatabase& database, const std::string& text)
{
    database.LogError(text);
}

// The model catches its own errors; nothing reaches here from it.
inline void LogAllocationJobFailure(CMemoryModelAllocationDatabase&, const std::string&) {}

/// Runs a job. A write that throws is written to its store's error log and, the first time in
/// its pool, posted on the error channel; the worker then goes on with the next job.
template <class DB>
void ExecuteJob(LogAllocationRecordJob<DB>& job, bool& failureReported)
{
    if (!job.database)
        return;
    std::string failure;
    try
    {
        WriteAllocationJob(*job.database, job.record);
        return;
    }
    catch (const std::exception& e)
    {
        failure = e.what();
    }
    catch (...)
    {
        failure = "unknown exception";
    }
    try
    {
        LogAllocationJobFailure(*job.database, failure);
        if (!failureReported)
        {
            failureReported = true;
            using Utility::Notification::CNotificationChannelManager;
            CNotificationChannelManager::ProcessMessage(
                "", failure, Utility::Notification::NotificationChannelErrorLevels::Error,
                Utility::Notification::MessageFormatText, boost::any(), __LINE__,
                "orvane/diagnostics/internal/RecordPool.h", "JobPool::DoNextJob");
        }
    }
    catch (...)
    {
        // Reporting must not end the worker either.
    }
}

/// Collects records into batches of `capacity` and hands a full batch to the worker when its
/// mutex is free (never waiting on the tracking thread).
template <class DB>
class RecordPool : public RecordSink
{
public:
    using Job = LogAllocationRecordJob<DB>;
    using Batch = std::vector<Job>;

    RecordPool(const boost::shared_ptr<DB>& database, Thread::CWorkerThread& worker,
               TrackingControl& control, std::uint64_t capacity = 10000)
        : m_capacity(capacity), m_batch(NewBatch(capacity)), m_database(database), m_worker(worker),
          m_control(control)
    {
    }

    void Add(const AllocationRecord& record) override
    {
        if (!m_batch)
            return;
        m_batch->push_back(Job{record, m_database});
        if (!m_database || m_batch->size() < m_capacity)
            return;
        boost::unique_lock<boost::mutex> lock(m_worker.Mutex(), boost::try_to_lock);
        if (!lock.owns_lock())
            return;
        m_worker.InstallPool(
            boost::make_shared<Thread::CWorkerThread::JobPoolWrapper<Batch>>(m_batch));
        lock.unlock();
        m_worker.Notify();
        m_batch = NewBatch(m_capacity);
    }

    // The batch is looked at under the tracking lock too: `Add` may be exchanging it on the
    // tracking thread at the same time.
    void Flush(bool keepBatch) override
    {
        const PauseTracking pause(m_control);
        boost::shared_ptr<Batch> taken;
        {
            const boost::lock_guard<boost::recursive_mutex> tracking(m_control.lock);
            if (!m_batch || m_batch->empty())
                return;
            taken = m_batch;
            m_batch = keepBatch ? boost::make_shared<Batch>() : boost::shared_ptr<Batch>();
        }
        {
            const boost::lock_guard<boost::mutex> lock(m_worker.Mutex());
            m_worker.InstallPool(
                boost::make_shared<Thread::CWorkerThread::JobPoolWrapper<Batch>>(taken));
        }
        m_worker.Notify();
    }

    std::uint64_t GetPendingCount() override
    {
        const boost::lock_guard<boost::recursive_mutex> tracking(m_control.lock);
        return m_batch ? m_batch->size() : 0;
    }

private:
    struct PauseTracking
    {
        explicit PauseTracking(TrackingControl& control) : m_control(control) { ++m_control.pause; }
        ~PauseTracking() { --m_control.pause; }
        PauseTracking(const PauseTracking&) = delete;
        PauseTracking& operator=(const PauseTracking&) = delete;
        TrackingControl& m_control;
    };

    static boost::shared_ptr<Batch> NewBatch(std::uint64_t capacity)
    {
        auto batch = boost::make_shared<Batch>();
        batch->reserve(capacity);
        return batch;
    }

    std::uint64_t m_capacity;
    boost::shared_ptr<Batch> m_batch;
    boost::shared_ptr<DB> m_database;
    Thread::CWorkerThread& m_worker;
    TrackingControl& m_control;
};

} // namespace Orvane::Memory
