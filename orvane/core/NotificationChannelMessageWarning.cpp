// The out-of-line parts of CNotificationChannelMessageWarning.
#include "orvane/core/NotificationChannelMessageWarning.h"

namespace Orvane::Utility::Notification
{

CNotificationChannelMessageWarning::CNotificationChannelMessageWarning(
    const std::string& file, const std::string& method, std::uint32_t line, const std::string& text,
    const boost::any& source, MessageFormat format)
    : CNotificationChannelMessageReport(file, method, line, text, source, format)
{
}

CNotificationChannelMessageWarning::~CNotificationChannelMessageWarning() = default;

} // namespace Orvane::Utility::Notification
