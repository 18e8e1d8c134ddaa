// The out-of-line parts of CNotificationChannelMessageInfo.
#include "orvane/core/NotificationChannelMessageInfo.h"

namespace Orvane::Utility::Notification
{

CNotificationChannelMessageInfo::~CNotificationChannelMessageInfo() = default;

} // namespace Orvane::Utility::Notification
