// The out-of-line parts of CNotificationChannelMessageError.
#include "orvane/core/NotificationChannelMessageError.h"

namespace Orvane::Utility::Notification
{

CNotificationChannelMessageError::CNotificationChannelMessageError(
    const std::string& file, const std::string& method, std::uint32_t line, const std::string& text,
    const boost::any& source, MessageFormat format)
    : CNotificationChannelMessageReport(file, method, line, text, source, format)
{
}

CNotificationChannelMessageError::~CNotificationChannelMessageError() = default;

} // namespace Orvane::Utility::Notification
