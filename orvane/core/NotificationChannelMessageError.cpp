// The out-of-line parts of CNotificationChannelMessageError.
#include "orvane/core/NotificationChannelMessageError.h"

namespace Orvane::Utility::Notification
{

CNotificationChannelMessageError::~CNotificationChannelMessageError() = default;

} // namespace Orvane::Utility::Notification
