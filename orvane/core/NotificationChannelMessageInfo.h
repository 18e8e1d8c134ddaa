// CNotificationChannelMessageInfo: the report carried by the information channel.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageReport.h"

namespace Orvane::Utility::Notification
{

/// An information report; a class of its own so that its channel carries its own type.
/// Not thread-safe: one thread at a time per object; distinct objects are independent.
class ORVANE_API CNotificationChannelMessageInfo : public CNotificationChannelMessageReport
{
public:
    /// Copies the texts and the source object.
    CNotificationChannelMessageInfo(const std::string& file, const std::string& method,
                                    std::uint32_t line, const std::string& text,
                                    const boost::any& source, MessageFormat format);
    CNotificationChannelMessageInfo(const CNotificationChannelMessageInfo&) = default;
    CNotificationChannelMessageInfo& operator=(const CNotificationChannelMessageInfo&) = default;
    ~CNotificationChannelMessageInfo() override;
};

} // namespace Orvane::Utility::Notification
