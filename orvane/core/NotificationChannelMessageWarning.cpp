// The out-of-line parts of CNotificationChannelMessageWarning.
#include "orvane/core/NotificationChannelMessageWarning.h"

namespace Orvane::Utility::Notification
{

CNotificationChannelMessageWarning::~CNotificationChannelMessageWarning() = default;

} // namespace Orvane::Utility::Notification
