// Helpers shared by the log tests: posting through the message entry and waiting on conditions.
#pragma once

#include "orvane/core/NotificationChannelManager.h"

#include <boost/any.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

/// `threads` threads each post `each` information messages "<thread>:<index>", then are joined.
inline void PostNumberedFromThreads(int threads, int each)
{
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back(
            [t, each]
            {
                for (int i = 0; i < each; ++i)
                    PostInfo(std::to_string(t) + ":" + std::to_string(i));
            });
    for (auto& poster : posters)
        poster.join();
}

/// Threads that call `post` over and over until Stop or destruction.
class BackgroundPosters
{
public:
    BackgroundPosters(int threads, std::function<void()> post) : m_post(std::move(post))
    {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back(
                [this]
                {
                    while (!m_stop)
                        m_post();
                });
    }
    ~BackgroundPosters() { Stop(); }
    BackgroundPosters(const BackgroundPosters&) = delete;
    BackgroundPosters& operator=(const BackgroundPosters&) = delete;

    void Stop()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

private:
    std::function<void()> m_post;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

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
