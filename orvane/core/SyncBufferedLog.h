// CSyncBufferedLog: gathers channel messages into batches for a consumer on the log's own thread.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/BlockingQueue.h"
#include "orvane/core/NotificationChannelLogHandler.h"
#include "orvane/core/NotificationChannelLogItem.h"

#include <boost/container/vector.hpp>
#include <boost/function.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Orvane::Utility::Logging
{

/// What a consumer uses to take the batch waiting for it.
class ORVANE_API ISyncBufferItemRemover
{
public:
    /// A batch of log items, oldest first.
    using Batch = boost::container::vector<CNotificationChannelLogItem>;

    virtual ~ISyncBufferItemRemover();
    /// Replaces the contents of `batch` by the waiting batch and returns true; returns false at
    /// once, leaving `batch` as it was, when none waits. Never waits. Thread-safe.
    virtual bool RemoveItem(Batch& batch) = 0;
};

/// Collects the information, warning and error messages into batches; each batch goes to the
/// consumer given to `OpenLog`, which runs on the log's own worker thread. Posters never wait:
/// while the consumer has not taken the previous batch, messages gather in the current one.
/// Thread safety: the channels call the handlers on any threads; the consumer runs on the
/// worker; OpenLog, CloseLog, TerminateWorkerThread, Bind, Unbind, UpdateSimulationTimes and
/// destruction belong to the owner's thread.
class ORVANE_API CSyncBufferedLog : public CNotificationChannelLogHandler<CSyncBufferedLog>,
                                    public ISyncBufferItemRemover
{
public:
    /// Called on the worker with each batch, in order; the batch is the consumer's to use up.
    using Consumer = boost::function<void(Batch&)>;

    CSyncBufferedLog();
    CSyncBufferedLog(const CSyncBufferedLog&) = delete;
    CSyncBufferedLog& operator=(const CSyncBufferedLog&) = delete;
    /// Unbinds (waiting for handler calls under way), closes an open log, stops the worker.
    ~CSyncBufferedLog() override;

    /// Starts the worker thread, which hands each batch to `consumer` until the log is closed,
    /// and marks the log open. A consumer that throws is not called again; its failure is
    /// reported on stderr and posted on the error channel as "Buffered log: the consumer failed
    /// and was stopped: " + what it threw (a failure to post stays on stderr). Throws
    /// std::invalid_argument "CSyncBufferedLog::OpenLog: no consumer" for an empty consumer and
    /// std::logic_error "CSyncBufferedLog::OpenLog: the log is already open".
    void OpenLog(Consumer consumer);

    /// The information, error and warning handlers (levels 3, 2, 1), on the posting thread.
    void OnInfo(const Orvane::Utility::Notification::CNotificationChannelMessageInfo& message);
    void OnError(const Orvane::Utility::Notification::CNotificationChannelMessageError& message);
    void
    OnWarning(const Orvane::Utility::Notification::CNotificationChannelMessageWarning& message);

    bool RemoveItem(Batch& batch) override;

    /// Hands the items gathered so far to the consumer, then stops and joins the worker. Waits
    /// for the consumer to take a batch still waiting, but never once the worker has ended.
    /// Does nothing when the log is not open.
    void CloseLog();

    /// Tells the worker to end (after taking a batch that waits); joins it when `wait` is true.
    void TerminateWorkerThread(bool wait);

    bool IsLogOpen() const { return m_logOpen; }

    static auto HandlerFor(const Orvane::Utility::Notification::CNotificationChannelMessageInfo*)
    {
        return &CSyncBufferedLog::OnInfo;
    }
    static auto HandlerFor(const Orvane::Utility::Notification::CNotificationChannelMessageError*)
    {
        return &CSyncBufferedLog::OnError;
    }
    static auto HandlerFor(const Orvane::Utility::Notification::CNotificationChannelMessageWarning*)
    {
        return &CSyncBufferedLog::OnWarning;
    }

private:
    /// The item of `message`, stamped with the wall clock now and the handler's simulation times.
    template <class M>
    CNotificationChannelLogItem Stamp(const M& message) const;
    void AddItem(const CNotificationChannelLogItem& item);
    void RunConsumer(Consumer consumer);
    void WakeWorker();

    Orvane::Utility::Thread::BlockingQueue<Batch> m_queue;
    Batch m_currentBatch;
    std::atomic<bool> m_terminate;
    bool m_logOpen;
    boost::thread m_worker;
    // Guards the current batch; taken before the queue's own mutex, never after it.
    std::mutex m_batchMutex;
    // Guards the three flags below and the writes of m_terminate; taken alone, never together
    // with the batch lock or the queue's mutex.
    std::mutex m_wakeMutex;
    // The worker waits on it until a batch was handed over or it is told to end.
    std::condition_variable m_workerWake;
    // CloseLog waits on it until the consumer took the waiting batch or the worker ended.
    std::condition_variable m_roomWake;
    bool m_batchReady = false;    // a batch was handed over since the worker last looked
    bool m_roomFreed = false;     // a batch was taken since CloseLog last tried to hand over
    bool m_workerRunning = false; // from OpenLog until the worker's loop has ended
};

} // namespace Orvane::Utility::Logging
