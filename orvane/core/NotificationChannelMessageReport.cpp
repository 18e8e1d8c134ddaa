// The out-of-line parts of CNotificationChannelMessageReport.
#include "orvane/core/NotificationChannelMessageReport.h"

namespace Orvane::Utility::Notification
{

// Passes the place to the base and copies text and source. Copying a boost::any copies the held
// value, so a shared pointer inside it still refers to the raiser's object.
CNotificationChannelMessageReport::CNotificationChannelMessageReport(
    const std::string& file, const std::string& method, std::uint32_t line, const std::string& text,
    const boost::any& source, MessageFormat format)
    : CNotificationChannelMessageBase(file, method, line), m_text(text), m_source(source),
      m_format(format)
{
}

CNotificationChannelMessageReport::~CNotificationChannelMessageReport() = default;

} // namespace Orvane::Utility::Notification
