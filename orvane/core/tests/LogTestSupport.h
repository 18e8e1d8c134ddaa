// Helpers shared by the log tests: posting through the message entry and waiting on conditions.
#pragma once

#include "orvane/core/NotificationChannelManager.h"

#include <boost/any.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace Orvane::Test
{

inline void Post(Orvane::Utility::Notification::NotificationChannelErrorLevels level,
                 const std::string& text)
{
    Orvane::Utility::Notification::CNotificationChannelManager::ProcessMessage(
        std::string(), text, level, Orvane::Utility::Notification::MessageFormatText, boost::any(0),
        1, "LogTest.cpp", "Orvane::Test::Post");
}

inline void PostInfo(const std::string& text)
{
    Post(Orvane::Utility::Notification::NotificationChannelErrorLevels::Info, text);
}

/// A counter other threads raise; tests wait for it to reach a value, with a generous timeout.
class WaitableCount
{
public:
    void Add(int n = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count += n;
        m_cv.notify_all();
    }
    bool WaitFor(int atLeast)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_count >= atLeast; });
    }
    int Get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_count = 0;
};

} // namespace Orvane::Test
