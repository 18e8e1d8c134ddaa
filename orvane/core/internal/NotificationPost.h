// The guarded posts of the notification manager that are not the message entry.
#pragma once

#include "orvane/core/NotificationChannelMessageProgress.h"

namespace Orvane::Utility::Notification::Internal
{

/// Calls the progress channel of the process's manager with `message`, counted as a post in
/// flight: delivered, or dropped while the manager is destroyed at exit. Throws
/// std::logic_error "Dead Reference Detected" once after that destruction, and what a handler
/// throws. Thread-safe.
void PostProgress(const CNotificationChannelMessageProgress& message);

} // namespace Orvane::Utility::Notification::Internal
