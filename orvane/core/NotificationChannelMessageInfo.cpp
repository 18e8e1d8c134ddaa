// The out-of-line parts of CNotificationChannelMessageInfo.
#include "orvane/core/NotificationChannelMessageInfo.h"

namespace Orvane::Utility::Notification
{

CNotificationChannelMessageInfo::CNotificationChannelMessageInfo(
    const std::string& file, const std::string& method, std::uint32_t line, const std::string& text,
    const boost::any& source, MessageFormat format)
    : CNotificationChannelMessageReport(file, method, line, text, source, format)
{
}

CNotificationChannelMessageInfo::~CNotificationChannelMessageInfo() = default;

} // namespace Orvane::Utility::Notification
