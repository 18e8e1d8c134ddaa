// CNotificationChannelLogItem: one logged channel message with its level and times.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelErrorLevels.h"
#include "orvane/core/NotificationChannelMessageError.h"
#include "orvane/core/NotificationChannelMessageInfo.h"
#include "orvane/core/NotificationChannelMessageWarning.h"
#include "orvane/platform/Time.h"

#include <string>

namespace Orvane::Utility::Logging
{

/// A copy of one information, warning or error message as a log keeps it: the text, the level
/// (1 warning, 2 error, 3 information), the wall-clock time and the two simulation times.
/// Throws only on allocation failure. Not thread-safe: one thread at a time per object.
class ORVANE_API CNotificationChannelLogItem
{
public:
    using Level = Orvane::Utility::Notification::NotificationChannelErrorLevels;

    /// An empty text, level 3 (information), wall-clock time 0 and both simulation times 0.0.
    CNotificationChannelLogItem();
    /// The message's text at level 3.
    CNotificationChannelLogItem(
        const Orvane::Utility::Notification::CNotificationChannelMessageInfo& message,
        const ATL::CTime& wallClockTime, double simulationCurrentTime,
        double simulationElapsedTime);
    /// The message's text at level 2.
    CNotificationChannelLogItem(
        const Orvane::Utility::Notification::CNotificationChannelMessageError& message,
        const ATL::CTime& wallClockTime, double simulationCurrentTime,
        double simulationElapsedTime);
    /// The message's text at level 1.
    CNotificationChannelLogItem(
        const Orvane::Utility::Notification::CNotificationChannelMessageWarning& message,
        const ATL::CTime& wallClockTime, double simulationCurrentTime,
        double simulationElapsedTime);
    /// A text at any level, as given.
    CNotificationChannelLogItem(const std::string& message, Level level,
                                const ATL::CTime& wallClockTime, double simulationCurrentTime,
                                double simulationElapsedTime);
    CNotificationChannelLogItem(const CNotificationChannelLogItem&) = default;
    CNotificationChannelLogItem& operator=(const CNotificationChannelLogItem&) = default;
    CNotificationChannelLogItem(CNotificationChannelLogItem&&) noexcept = default;
    CNotificationChannelLogItem& operator=(CNotificationChannelLogItem&&) noexcept = default;
    virtual ~CNotificationChannelLogItem();

    const std::string& GetMessage() const { return m_message; }
    Level GetLevel() const { return m_level; }
    const ATL::CTime& GetWallClockTime() const { return m_wallClockTime; }
    double GetSimulationCurrentTimeSeconds() const { return m_simulationCurrentTime; }
    double GetSimulationElapsedTimeSeconds() const { return m_simulationElapsedTime; }

private:
    std::string m_message;
    Level m_level;
    ATL::CTime m_wallClockTime;
    double m_simulationCurrentTime;
    double m_simulationElapsedTime;
};

} // namespace Orvane::Utility::Logging
