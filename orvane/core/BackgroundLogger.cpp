// BackgroundLogger: stamping and queueing on the posting thread; the worker's one drain task.
#include "orvane/core/BackgroundLogger.h"

#include "orvane/core/internal/SessionLogLine.h"
#include "orvane/core/internal/SessionLogQueue.h"

namespace Orvane::Utility::Logging
{

namespace
{

using Level = CNotificationChannelLogItem::Level;

template <class M>
constexpr Level LevelOf();
template <>
constexpr Level LevelOf<Orvane::Utility::Notification::CNotificationChannelMessageInfo>()
{
    return Level::Info;
}
template <>
constexpr Level LevelOf<Orvane::Utility::Notification::CNotificationChannelMessageError>()
{
    return Level::Error;
}
template <>
constexpr Level LevelOf<Orvane::Utility::Notification::CNotificationChannelMessageWarning>()
{
    return Level::Warning;
}

} // namespace

template <class Writer, class ConversionPolicy>
BackgroundLogger<Writer, ConversionPolicy>::BackgroundLogger(const Writer& writer,
                                                             const ConversionPolicy& policy)
    : m_writer(writer), m_policy(policy), m_queue(new Internal::SessionLogQueue)
{
    // One task drains the queue for the whole life of the log, rather than one task per line:
    // a post then costs a copy into the queue, not a task with its shared state and a wake-up.
    m_activeObject.Send([queue = m_queue.get(), writer = &m_writer]
                        { queue->Run(writer->GetStream()); });
}

template <class Writer, class ConversionPolicy>
BackgroundLogger<Writer, ConversionPolicy>::~BackgroundLogger()
{
    // Unbind here, not in the base: a handler call still running must finish while the queue,
    // the active object and the writer exist. Then the drain task ends once everything queued
    // is written, and the active object's destruction joins its worker.
    this->Unbind();
    m_queue->Close();
}

template <class Writer, class ConversionPolicy>
template <class M>
void BackgroundLogger<Writer, ConversionPolicy>::LogItem(const M& message)
{
    // The wall clock, the simulation times and the date and time fields are taken here, on the
    // posting thread (its locale); the rest of the line depends on no locale, so the worker
    // makes it and the bytes are the same.
    const ATL::CTime now = ATL::CTime::GetCurrentTime();
    Internal::LogDateTimeText scratch;
    const Internal::LogDateTimeText& dateTime = Internal::FormatLogDateTime(now, scratch);
    m_queue->Post(LevelOf<M>(), message.GetText(), dateTime, m_policy.GetSimulationCurrentTime(),
                  m_policy.GetSimulationElapsedTime());
}

template struct BackgroundLogger<CSyncCSVLogger, NotificationChannelMessageConversionPolicy>;

using SessionBackgroundLogger =
    BackgroundLogger<CSyncCSVLogger, NotificationChannelMessageConversionPolicy>;
template ORVANE_API void SessionBackgroundLogger::LogItem(
    const Orvane::Utility::Notification::CNotificationChannelMessageInfo&);
template ORVANE_API void SessionBackgroundLogger::LogItem(
    const Orvane::Utility::Notification::CNotificationChannelMessageError&);
template ORVANE_API void SessionBackgroundLogger::LogItem(
    const Orvane::Utility::Notification::CNotificationChannelMessageWarning&);

} // namespace Orvane::Utility::Logging
