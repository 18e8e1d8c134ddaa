// CSyncBufferedLog: batching on the posting threads, the hand-over and the consumer's worker.
#include "orvane/core/SyncBufferedLog.h"

#include "orvane/platform/Time.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Orvane::Utility::Logging
{

using namespace Orvane::Utility::Notification;

ISyncBufferItemRemover::~ISyncBufferItemRemover() = default;

CSyncBufferedLog::CSyncBufferedLog()
    : m_queue(1), m_terminate(false), m_logOpen(false), m_workerRunning(false)
{
}

CSyncBufferedLog::~CSyncBufferedLog()
{
    // Before any member goes: a handler call still running must finish first.
    Unbind();
    if (m_logOpen)
        CloseLog();
    else if (m_worker.joinable())
        TerminateWorkerThread(true);
}

void CSyncBufferedLog::OpenLog(Consumer consumer)
{
    if (!consumer)
        throw std::invalid_argument("CSyncBufferedLog::OpenLog: no consumer");
    if (m_logOpen)
        throw std::logic_error("CSyncBufferedLog::OpenLog: the log is already open");
    if (m_worker.joinable())
        TerminateWorkerThread(true); // a worker told to end earlier
    m_terminate = false;
    m_workerRunning = true;
    try
    {
        m_worker = boost::thread([this, c = std::move(consumer)]() mutable { RunConsumer(c); });
    }
    catch (...)
    {
        m_workerRunning = false;
        throw;
    }
    m_logOpen = true;
}

template <class M>
CNotificationChannelLogItem CSyncBufferedLog::Stamp(const M& message) const
{
    return CNotificationChannelLogItem(message, ATL::CTime::GetCurrentTime(),
                                       GetSimulationCurrentTime(), GetSimulationElapsedTime());
}

void CSyncBufferedLog::OnInfo(const CNotificationChannelMessageInfo& message)
{
    AddItem(Stamp(message));
}

void CSyncBufferedLog::OnError(const CNotificationChannelMessageError& message)
{
    AddItem(Stamp(message));
}

void CSyncBufferedLog::OnWarning(const CNotificationChannelMessageWarning& message)
{
    AddItem(Stamp(message));
}

void CSyncBufferedLog::AddItem(const CNotificationChannelLogItem& item)
{
    bool handedOver = false;
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        m_currentBatch.push_back(item);
        handedOver = m_queue.TryPush(m_currentBatch);
        if (handedOver)
            m_currentBatch.clear(); // moved from; start again empty
    }
    if (handedOver)
        WakeWorker();
}

void CSyncBufferedLog::WakeWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_batchReady = true;
    }
    m_wake.notify_all();
}

bool CSyncBufferedLog::RemoveItem(Batch& batch)
{
    if (!m_queue.TryPull(batch))
        return false;
    m_wake.notify_all(); // a CloseLog may wait for the room
    return true;
}

void CSyncBufferedLog::RunConsumer(Consumer consumer)
{
    // Nothing may leave this thread: a throwing consumer is reported and not called again, and
    // CloseLog sees the worker gone instead of waiting for it.
    try
    {
        Batch batch;
        for (;;)
        {
            // Read the flag before polling: CloseLog hands its last batch over before it sets
            // the flag, so a poll after seeing the flag still finds that batch.
            const bool terminate = m_terminate.load();
            if (RemoveItem(batch))
            {
                consumer(batch);
                batch.clear();
                continue;
            }
            if (terminate)
                break;
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(100),
                            [this] { return m_batchReady || m_terminate.load(); });
            m_batchReady = false;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "CSyncBufferedLog: the consumer failed and was stopped: %s\n",
                     e.what());
    }
    catch (...)
    {
        std::fputs("CSyncBufferedLog: the consumer failed and was stopped\n", stderr);
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_workerRunning = false;
    }
    m_wake.notify_all();
}

void CSyncBufferedLog::CloseLog()
{
    if (!m_logOpen)
        return;
    Batch last;
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        last.swap(m_currentBatch);
    }
    if (!last.empty())
    {
        for (;;)
        {
            if (m_queue.TryPush(last))
            {
                WakeWorker();
                break;
            }
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            if (!m_workerRunning)
            {
                // No consumer is left to take it; waiting would never end.
                std::fprintf(stderr,
                             "CSyncBufferedLog: %zu log items dropped at close: the consumer "
                             "has stopped\n",
                             last.size());
                break;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
    if (m_worker.joinable())
        TerminateWorkerThread(true);
    m_logOpen = false;
}

void CSyncBufferedLog::TerminateWorkerThread(bool wait)
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_terminate = true;
    }
    m_wake.notify_all();
    if (wait && m_worker.joinable())
        m_worker.join();
}

} // namespace Orvane::Utility::Logging
