// Returns from main while detached threads still post through the message entry and post
// progress.
// Modes: "plain" (a handler counts the posts), "reposting" (the information handler posts a
// warning from inside the delivery), "exit-in-handler" (main posts an error whose handler calls
// exit while the other threads go on posting). Exits 0 unless something crashes or hangs.

#include "orvane/core/NotificationChannelManager.h"

#include <boost/signals2/connection.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
using namespace Orvane::Utility::Notification;
using Manager = CNotificationChannelManager;

constexpr int kThreads = 6;

// Trivially destructible, so the handlers may still use them while the process exits.
std::atomic<unsigned> g_delivered{0};
std::atomic<bool> g_repost{false};

void Post(NotificationChannelErrorLevels level, const char* text)
{
    Manager::ProcessMessage("race", text, level, MessageFormatText, boost::any(0), 1,
                            "NotificationExitRaceHelper.cpp", "Post");
}

void OnInfo(const CNotificationChannelMessageInfo& message)
{
    g_delivered.fetch_add(static_cast<unsigned>(message.GetText().size() > 0),
                          std::memory_order_relaxed);
    if (g_repost.load(std::memory_order_relaxed))
    {
        Post(NotificationChannelErrorLevels::Warning, "from a handler");
    }
}

void OnWarning(const CNotificationChannelMessageWarning&)
{
    g_delivered.fetch_add(1, std::memory_order_relaxed);
}

void OnProgress(const CNotificationChannelMessageProgress&)
{
    g_delivered.fetch_add(1, std::memory_order_relaxed);
}

void OnError(const CNotificationChannelMessageError& message)
{
    if (message.GetText() == "'race' exit")
    {
        // Exits inside a post that is still in flight on this thread.
        std::exit(0);
    }
}

// Never destroyed: the posting threads outlive main's statics.
struct StartGate
{
    std::mutex mutex;
    std::condition_variable started;
    int running = 0;
};
StartGate* g_gate = new StartGate;

void PostForever(int index)
{
    {
        std::lock_guard<std::mutex> lock(g_gate->mutex);
        ++g_gate->running;
    }
    g_gate->started.notify_one();
    const NotificationChannelErrorLevels levels[] = {NotificationChannelErrorLevels::Info,
                                                     NotificationChannelErrorLevels::Warning,
                                                     NotificationChannelErrorLevels::Error};
    // Never destroyed, like the thread. Without tasks, every step posts.
    auto* progress = new CNotificationChannelMessageProgress(
        "race", 0, true, "NotificationExitRaceHelper.cpp", "PostForever", 1);
    for (unsigned i = 0;; ++i)
    {
        try
        {
            if (i % 4 == 3)
                (*progress)++;
            else
                Post(levels[(static_cast<unsigned>(index) + i) % 3], "posted in a loop");
        }
        catch (const std::logic_error&)
        {
            // "Dead Reference Detected": the manager was destroyed at exit; the next post
            // makes a new one.
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        return 2;
    }
    const std::string mode = argv[1];
    if (mode != "plain" && mode != "reposting" && mode != "exit-in-handler")
    {
        return 2;
    }
    g_repost = mode == "reposting";
    Manager& manager = Manager::GetInstance();
    // Left connected on purpose: the connections go with the manager at exit.
    manager.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo)->connect(&OnInfo);
    manager.GetChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning)
        ->connect(&OnWarning);
    manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError)->connect(&OnError);
    manager.GetChannel<CNotificationChannelMessageProgress>(Manager::ChannelProgress)
        ->connect(&OnProgress);

    for (int t = 0; t < kThreads; ++t)
    {
        std::thread(&PostForever, t).detach();
    }
    {
        std::unique_lock<std::mutex> lock(g_gate->mutex);
        g_gate->started.wait(lock, [] { return g_gate->running == kThreads; });
    }
    // Wait until posts are being delivered, so that the exit meets posts in flight.
    while (g_delivered.load(std::memory_order_relaxed) < 1000u)
    {
        std::this_thread::yield();
    }
    if (mode == "exit-in-handler")
    {
        std::printf("main posts exit\n");
        std::fflush(stdout);
        Post(NotificationChannelErrorLevels::Error, "exit");
        std::printf("exit returned\n");
        return 1;
    }
    std::printf("main returns\n");
    std::fflush(stdout);
    return 0;
}
