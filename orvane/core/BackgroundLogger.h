// BackgroundLogger: the session log's channel handler, which hands each line to a worker thread.
#pragma once

#include "orvane/core/ActiveObject.h"
#include "orvane/core/NotificationChannelLogHandler.h"
#include "orvane/core/NotificationChannelLogItem.h"
#include "orvane/core/SyncCSVLogger.h"
#include "orvane/platform/Time.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>
#include <utility>

namespace Orvane::Utility::Logging
{

/// Turns a channel message into the log item of one session-log line, stamped with the wall
/// clock now and the simulation times it holds (current, then elapsed; seconds).
/// Thread safety: Stamp on any threads while one thread sets the times; each time is read
/// whole, though a line made during an update may pair the new current with the old elapsed.
struct NotificationChannelMessageConversionPolicy
{
    NotificationChannelMessageConversionPolicy(double current = 0.0, double elapsed = 0.0)
        : m_current(current), m_elapsed(elapsed)
    {
    }
    NotificationChannelMessageConversionPolicy(
        const NotificationChannelMessageConversionPolicy& other)
        : m_current(other.m_current.load()), m_elapsed(other.m_elapsed.load())
    {
    }
    NotificationChannelMessageConversionPolicy&
    operator=(const NotificationChannelMessageConversionPolicy& other)
    {
        m_current = other.m_current.load();
        m_elapsed = other.m_elapsed.load();
        return *this;
    }

    void SetSimulationTimes(double current, double elapsed)
    {
        m_current.store(current);
        m_elapsed.store(elapsed);
    }
    double GetSimulationCurrentTime() const { return m_current.load(); }
    double GetSimulationElapsedTime() const { return m_elapsed.load(); }

    /// The item of `message`, stamped now. Throws only on allocation failure.
    template <class M>
    CNotificationChannelLogItem Stamp(const M& message) const
    {
        return CNotificationChannelLogItem(message, ATL::CTime::GetCurrentTime(), m_current.load(),
                                           m_elapsed.load());
    }

private:
    std::atomic<double> m_current;
    std::atomic<double> m_elapsed;
};

/// The session log's handler: formats each message on the posting thread and has its worker
/// append the line to the file and flush it. Destruction unbinds, writes every line already
/// queued, joins the worker and then lets go of its share of the file.
/// Thread safety: handlers on any posting threads; Bind, Unbind, the times and destruction from
/// the owner's thread.
template <class Writer, class ConversionPolicy>
struct BackgroundLogger
    : public CNotificationChannelLogHandler<BackgroundLogger<Writer, ConversionPolicy>>
{
    BackgroundLogger(const Writer& writer, const ConversionPolicy& policy)
        : m_writer(writer), m_policy(policy)
    {
    }
    BackgroundLogger(const BackgroundLogger&) = delete;
    BackgroundLogger& operator=(const BackgroundLogger&) = delete;

    // Unbind here, not in the base: a handler call still running must finish while the active
    // object and the writer exist.
    ~BackgroundLogger() override { this->Unbind(); }

    /// The handler of message class M: stamps the item and its date and time fields here and
    /// queues it; never waits for the file.
    template <class M>
    void LogItem(const M& message)
    {
        LogItemAction action{&m_writer, m_policy.Stamp(message), {}};
        FormatLogDateTime(action.item.GetWallClockTime(), action.dateTime);
        // The future is dropped: the poster never waits for the write.
        m_activeObject.Send(std::move(action));
    }

    template <class M>
    static auto HandlerFor(const M*)
    {
        return &BackgroundLogger::template LogItem<M>;
    }

    ConversionPolicy& GetPolicy() { return m_policy; }

    /// The task of one line, run on the worker. The date and time fields come stamped from the
    /// posting thread (its locale); the rest of the line depends on no locale, so making it here
    /// gives the same bytes and keeps the poster's share of the work small.
    struct LogItemAction
    {
        void operator()() const
        {
            std::ostream& stream = writer->GetStream();
            if (stream.fail())
                return; // a failed write marked the stream; later lines are skipped
            try
            {
                std::string line;
                AppendLogItemCsvLine(line, item, dateTime);
                stream << line << std::endl;
                // A stream write fails without throwing (a full disk, say): say so once, since
                // every later line is skipped.
                if (stream.fail())
                    std::fputs("Session log: writing a line failed; later lines are skipped\n",
                               stderr);
            }
            catch (const std::exception& e)
            {
                stream.setstate(std::ios::badbit);
                std::fprintf(stderr, "Session log: writing a line failed: %s\n", e.what());
            }
        }
        const Writer* writer;
        CNotificationChannelLogItem item;
        LogDateTimeText dateTime;
    };

    Writer m_writer;
    ConversionPolicy m_policy;
    Orvane::Utility::Thread::ActiveObject m_activeObject;
};

} // namespace Orvane::Utility::Logging
