// BackgroundLogger: the session log's channel handler, which hands each line to a worker thread.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/ActiveObject.h"
#include "orvane/core/NotificationChannelLogHandler.h"
#include "orvane/core/NotificationChannelLogItem.h"
#include "orvane/core/SyncCSVLogger.h"

#include <atomic>
#include <memory>

namespace Orvane::Utility::Logging
{

namespace Internal
{
class SessionLogQueue;
} // namespace Internal

/// The simulation times (current, then elapsed; seconds) that the session log's lines are
/// stamped with.
/// Thread safety: the times are read on any threads while one thread sets them; each time is
/// read whole, though a line made during an update may pair the new current with the old elapsed.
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

private:
    std::atomic<double> m_current;
    std::atomic<double> m_elapsed;
};

/// The session log's handler: stamps each message on the posting thread (wall clock, date and
/// time fields, simulation times) and queues it; its active object's worker makes the line,
/// appends it to the file and flushes it, in the order the posts reached the queue. A post
/// never waits for the file, and allocates nothing once the log runs unless the worker has
/// fallen behind by more than half a megabyte or the message exceeds 64 KiB.
/// The simulation times are one pair, kept in the policy: `UpdateSimulationTimes` (from the
/// handler base) and `GetPolicy().SetSimulationTimes` set the same times.
/// Destruction unbinds, writes every line already queued, joins the worker and then lets go of
/// its share of the file. A line that cannot be written marks the stream and later lines are
/// skipped; the first such failure is reported on stderr and posted on the error channel.
/// The active object runs one task for the life of the log, the drain of the queue: a task sent to
/// it besides runs after the log has closed.
/// The library holds the one instance, over `CSyncCSVLogger` and
/// `NotificationChannelMessageConversionPolicy`.
/// Throws from the constructor what starting the worker throws (`boost::thread_resource_error`,
/// std::bad_alloc). Thread safety: handlers on any posting threads; Bind, Unbind, the times and
/// destruction from the owner's thread.
template <class Writer, class ConversionPolicy>
struct ORVANE_API BackgroundLogger
    : public CNotificationChannelLogHandler<BackgroundLogger<Writer, ConversionPolicy>>
{
    BackgroundLogger(const Writer& writer, const ConversionPolicy& policy);
    BackgroundLogger(const BackgroundLogger&) = delete;
    BackgroundLogger& operator=(const BackgroundLogger&) = delete;
    ~BackgroundLogger() override;

    /// The handler of message class M: stamps the message and queues it; never waits for the
    /// file. Throws std::bad_alloc when no memory can be had for the line.
    template <class M>
    void LogItem(const M& message);

    template <class M>
    static auto HandlerFor(const M*)
    {
        return &BackgroundLogger::template LogItem<M>;
    }

    ConversionPolicy& GetPolicy() { return m_policy; }

    /// The handler base's times are the policy's.
    void StoreSimulationTimes(double current, double elapsed)
    {
        m_policy.SetSimulationTimes(current, elapsed);
    }
    double LoadSimulationCurrentTime() const { return m_policy.GetSimulationCurrentTime(); }
    double LoadSimulationElapsedTime() const { return m_policy.GetSimulationElapsedTime(); }

    Writer m_writer;
    ConversionPolicy m_policy;

private:
    // Declared before the active object, so it outlives the worker that drains it.
    std::unique_ptr<Internal::SessionLogQueue> m_queue;

public:
    Orvane::Utility::Thread::ActiveObject m_activeObject;
};

extern template struct ORVANE_API
    BackgroundLogger<CSyncCSVLogger, NotificationChannelMessageConversionPolicy>;

} // namespace Orvane::Utility::Logging
