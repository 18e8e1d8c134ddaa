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
    /// The report's constructor: copies the texts and the source object.
    using CNotificationChannelMessageReport::CNotificationChannelMessageReport;
    CNotificationChannelMessageWarning(const CNotificationChannelMessageWarning&) = default;
    CNotificationChannelMessageWarning&
    operator=(const CNotificationChannelMessageWarning&) = default;
    ~CNotificationChannelMessageWarning() override;
};

} // namespace Orvane::Utility::Notification
