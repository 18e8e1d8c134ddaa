// CNotificationChannelMessageWarning: the report carried by the warning channel.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageReport.h"

namespace Orvane::Utility::Notification
{

/// An warning report; a class of its own so that its channel carries its own type.
/// Not thread-safe: one thread at a time per object; distinct objects are independent.
class ORVANE_API CNotificationChannelMessageWarning : public CNotificationChannelMessageReport
{
public:
    /// Copies the texts and the source object.
    CNotificationChannelMessageWarning(const std::string& file, const std::string& method,
                                       std::uint32_t line, const std::string& text,
                                       const boost::any& source, MessageFormat format);
    CNotificationChannelMessageWarning(const CNotificationChannelMessageWarning&) = default;
    CNotificationChannelMessageWarning&
    operator=(const CNotificationChannelMessageWarning&) = default;
    ~CNotificationChannelMessageWarning() override;
};

} // namespace Orvane::Utility::Notification
