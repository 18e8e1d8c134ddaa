// CSyncBufferedLog: batching on the posting threads, the hand-over and the consumer's worker.
#include "orvane/core/SyncBufferedLog.h"

#include "orvane/platform/Time.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace Orvane::Utility::Logging
{

using namespace Orvane::Utility::Notification;

namespace
{
// Tells the host through the error channel that the consumer has stopped. Runs on the worker
// with no lock of the log held; the log's own error handler only gathers the report, since no
// consumer is left to take it. A post that fails (the notification manager already destroyed at
// exit, a host handler that throws) stays on stderr.
void PostConsumerFailure(const std::string& what) noexcept
{
    try
    {
        std::string text = "Buffered log: the consumer failed and was stopped";
        if (!what.empty())
            text += ": " + what;
        CNotificationChannelManager::ProcessMessage(
            std::string(), text, NotificationChannelErrorLevels::Error, MessageFormatText,
            boost::any(0), __LINE__, __FILE__,
            "Orvane::Utility::Logging::CSyncBufferedLog::RunConsumer");
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "CSyncBufferedLog: the consumer's failure could not be posted: %s\n",
                     e.what());
    }
    catch (...)
    {
        std::fputs("CSyncBufferedLog: the consumer's failure could not be posted\n", stderr);
    }
}
} // namespace

ISyncBufferItemRemover::~ISyncBufferItemRemover() = default;

CSyncBufferedLog::CSyncBufferedLog() : m_queue(1), m_terminate(false), m_logOpen(false) {}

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
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_terminate = false;
        m_workerRunning = true;
    }
    try
    {
        m_worker = boost::thread([this, c = std::move(consumer)]() mutable { RunConsumer(c); });
    }
    catch (...)
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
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
    m_workerWake.notify_one();
}

bool CSyncBufferedLog::RemoveItem(Batch& batch)
{
    if (!m_queue.TryPull(batch))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_roomFreed = true;
    }
    m_roomWake.notify_all(); // a CloseLog may wait for the room
    return true;
}

void CSyncBufferedLog::RunConsumer(Consumer consumer)
{
    // Nothing may leave this thread: a throwing consumer is reported and not called again, and
    // CloseLog sees the worker gone instead of waiting for it.
    bool failed = false;
    std::string failure;
    try
    {
        Batch batch;
        for (;;)
        {
            bool terminate = false;
            {
                std::unique_lock<std::mutex> lock(m_wakeMutex);
                m_workerWake.wait(lock, [this] { return m_batchReady || m_terminate.load(); });
                m_batchReady = false;
                // CloseLog hands its last batch over before it sets the flag, so the drain
                // after seeing the flag still finds that batch.
                terminate = m_terminate.load();
            }
            while (RemoveItem(batch))
            {
                consumer(batch);
                batch.clear();
            }
            if (terminate)
                break;
        }
    }
    catch (const std::exception& e)
    {
        failed = true;
        std::fprintf(stderr, "CSyncBufferedLog: the consumer failed and was stopped: %s\n",
                     e.what());
        try
        {
            failure = e.what();
        }
        catch (...)
        {
            // Out of memory: the report goes out without the consumer's text.
        }
    }
    catch (...)
    {
        failed = true;
        std::fputs("CSyncBufferedLog: the consumer failed and was stopped\n", stderr);
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_workerRunning = false;
    }
    m_roomWake.notify_all();
    if (failed)
        PostConsumerFailure(failure);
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
            {
                // Cleared before the offer: a batch taken after a failed offer sets it again.
                std::lock_guard<std::mutex> lock(m_wakeMutex);
                m_roomFreed = false;
            }
            if (m_queue.TryPush(last))
            {
                WakeWorker();
                break;
            }
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            m_roomWake.wait(lock, [this] { return m_roomFreed || !m_workerRunning; });
            if (!m_workerRunning)
            {
                // No consumer is left to take it; waiting would never end.
                std::fprintf(stderr,
                             "CSyncBufferedLog: %zu log items dropped at close: the consumer "
                             "has stopped\n",
                             last.size());
                break;
            }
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
    m_workerWake.notify_one();
    if (wait && m_worker.joinable())
        m_worker.join();
}

} // namespace Orvane::Utility::Logging
