// CNotificationChannelMessageError: the report carried by the error channel.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageReport.h"

namespace Orvane::Utility::Notification
{

/// An error report; a class of its own so that its channel carries its own type.
/// Not thread-safe: one thread at a time per object; distinct objects are independent.
class ORVANE_API CNotificationChannelMessageError : public CNotificationChannelMessageReport
{
public:
    /// The report's constructor: copies the texts and the source object.
    using CNotificationChannelMessageReport::CNotificationChannelMessageReport;
    CNotificationChannelMessageError(const CNotificationChannelMessageError&) = default;
    CNotificationChannelMessageError& operator=(const CNotificationChannelMessageError&) = default;
    ~CNotificationChannelMessageError() override;
};

} // namespace Orvane::Utility::Notification
