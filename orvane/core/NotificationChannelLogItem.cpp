// CNotificationChannelLogItem: construction from the three report classes.
#include "orvane/core/NotificationChannelLogItem.h"

namespace Orvane::Utility::Logging
{

// Builds log items either empty or from a message, its level and its times. The three message
// constructors turn the message's class into a level and forward to the constructor taking text
// and level, so a change to how fields are filled belongs there; this default constructor sets its
// own values.
CNotificationChannelLogItem::CNotificationChannelLogItem()
    : m_level(Level::Info), m_simulationCurrentTime(0.0), m_simulationElapsedTime(0.0)
{
}

// The level comes from the overload chosen, so a caller cannot pair an information message with
// another level.
CNotificationChannelLogItem::CNotificationChannelLogItem(
    const Orvane::Utility::Notification::CNotificationChannelMessageInfo& message,
    const ATL::CTime& wallClockTime, double simulationCurrentTime, double simulationElapsedTime)
    : CNotificationChannelLogItem(message.GetText(), Level::Info, wallClockTime,
                                  simulationCurrentTime, simulationElapsedTime)
{
}

CNotificationChannelLogItem::CNotificationChannelLogItem(
    const Orvane::Utility::Notification::CNotificationChannelMessageError& message,
    const ATL::CTime& wallClockTime, double simulationCurrentTime, double simulationElapsedTime)
    : CNotificationChannelLogItem(message.GetText(), Level::Error, wallClockTime,
                                  simulationCurrentTime, simulationElapsedTime)
{
}

CNotificationChannelLogItem::CNotificationChannelLogItem(
    const Orvane::Utility::Notification::CNotificationChannelMessageWarning& message,
    const ATL::CTime& wallClockTime, double simulationCurrentTime, double simulationElapsedTime)
    : CNotificationChannelLogItem(message.GetText(), Level::Warning, wallClockTime,
                                  simulationCurrentTime, simulationElapsedTime)
{
}

// Copies the text while the message given to a forwarding constructor is still alive, so the item
// can outlive it. Level and times are stored unchecked, even negative ones.
CNotificationChannelLogItem::CNotificationChannelLogItem(const std::string& message, Level level,
                                                         const ATL::CTime& wallClockTime,
                                                         double simulationCurrentTime,
                                                         double simulationElapsedTime)
    : m_message(message), m_level(level), m_wallClockTime(wallClockTime),
      m_simulationCurrentTime(simulationCurrentTime), m_simulationElapsedTime(simulationElapsedTime)
{
}

// Declaring a destructor suppresses the implicit moves, hence the header defaults them explicitly.
CNotificationChannelLogItem::~CNotificationChannelLogItem() = default;

} // namespace Orvane::Utility::Logging
