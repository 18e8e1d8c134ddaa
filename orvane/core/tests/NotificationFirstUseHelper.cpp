// Eight threads use the notification manager for the first time at the same moment; prints
// "same-manager=<0|1> errors=<count>" and exits 0.
#include "orvane/core/NotificationChannelManager.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Orvane::Utility::Notification;

int main()
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<CNotificationChannelManager*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                // Each thread counts itself in and spins until all eight have, so the first calls
                // below overlap instead of running one after another.
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                CNotificationChannelManager::ProcessMessage(
                    "", "first", NotificationChannelErrorLevels::Error, MessageFormatText,
                    boost::any(), 1, "helper", "main");
                // Each thread writes only its own element of a vector sized beforehand, so no lock
                // is needed; the joins come before the reads.
                seen[static_cast<std::size_t>(i)] = &CNotificationChannelManager::GetInstance();
            });
    }
    for (auto& t : threads)
    {
        t.join();
    }
    bool same = true;
    for (auto* manager : seen)
    {
        same = same && manager == seen[0];
    }
    // One Error message from each of the eight threads should count as 8; a lower count means
    // messages were lost or went to another manager.
    std::printf("same-manager=%d errors=%u\n", same ? 1 : 0,
                static_cast<unsigned>(CNotificationChannelManager::GetInstance().GetErrorCount()));
    return 0;
}
