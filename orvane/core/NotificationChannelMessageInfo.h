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
    /// The report's constructor: copies the texts and the source object.
    using CNotificationChannelMessageReport::CNotificationChannelMessageReport;
    CNotificationChannelMessageInfo(const CNotificationChannelMessageInfo&) = default;
    CNotificationChannelMessageInfo& operator=(const CNotificationChannelMessageInfo&) = default;
    ~CNotificationChannelMessageInfo() override;
};

} // namespace Orvane::Utility::Notification
