// Eight threads use the process's session logger first at the same moment; prints "one" when
// they all got the same logger, "several" otherwise.
#include "orvane/core/SessionLogger.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

int main()
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<Orvane::Utility::Logging::CSessionLogger*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                ++ready;
                while (!go.load())
                {
                }
                seen[t] = &Orvane::Utility::Logging::CSessionLogger::GetInstance();
            });
    while (ready.load() != kThreads)
    {
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    bool one = true;
    for (auto* logger : seen)
        one = one && logger == seen[0];
    std::puts(one ? "one" : "several");
    return 0;
}
