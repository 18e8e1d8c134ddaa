// CapturedErrors: records the error reports posted on the notification hub while it lives.
#pragma once

#include "orvane/core/NotificationChannelManager.h"

#include <boost/signals2/connection.hpp>

#include <mutex>
#include <vector>

namespace Orvane::Test
{

/// Connects to the real error channel on construction and keeps a copy of every error report
/// posted until it is destroyed.
class CapturedErrors
{
public:
    using Message = Orvane::Utility::Notification::CNotificationChannelMessageError;
    using Manager = Orvane::Utility::Notification::CNotificationChannelManager;

    CapturedErrors()
        : m_connection(Manager::GetInstance()
                           .GetChannel<Message>(Manager::ChannelError)
                           ->connect(
                               [this](const Message& message)
                               {
                                   const std::lock_guard<std::mutex> lock(m_mutex);
                                   m_messages.push_back(message);
                               }))
    {
    }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    /// A copy of the reports received so far, in posting order.
    std::vector<Message> Messages() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    boost::signals2::scoped_connection m_connection;
};

} // namespace Orvane::Test
