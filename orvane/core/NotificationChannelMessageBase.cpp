// The out-of-line parts of CNotificationChannelMessageBase.
#include "orvane/core/NotificationChannelMessageBase.h"

namespace Orvane::Utility::Notification
{

// Keeps copies of the two texts, so a message does not depend on the raiser's strings. The virtual
// destructor defined here lets derived messages be deleted through this base.
CNotificationChannelMessageBase::CNotificationChannelMessageBase(const std::string& file,
                                                                 const std::string& method,
                                                                 std::uint32_t line)
    : m_file(file), m_method(method), m_line(line)
{
}

CNotificationChannelMessageBase::~CNotificationChannelMessageBase() = default;

} // namespace Orvane::Utility::Notification
