// NotificationChannelErrorLevels: the severity levels of the notification message entry.
#pragma once

#include <cstdint>

namespace Orvane::Utility::Notification
{

/// The severity levels of `CNotificationChannelManager::ProcessMessage`; any other value posts
/// nothing and raises nothing.
enum class NotificationChannelErrorLevels : std::uint32_t
{
    Warning = 1,
    Error = 2,
    Info = 3,
    ThrowFlagged = 4,
    ThrowUnflagged = 5,
};

} // namespace Orvane::Utility::Notification
