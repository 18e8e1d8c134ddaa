// Runs scoped timers in known shapes and leaves the timing table to be written at exit.
#include "orvane/core/ApplicationProperties.h"
#include "orvane/core/ScopedTimer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvane::Utility::CScopedTimer;

void Spin(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
    }
}

// Runs after the table was written (it is registered before the table exists): a timer then
// books nothing and must not touch the destroyed table.
void LateTimer()
{
    CScopedTimer late("Late");
    std::puts("late timer ended");
}

void Shapes()
{
    {
        CScopedTimer outer("Outer");
        Spin(6);
        {
            CScopedTimer inner("Inner");
            Spin(4);
        }
    }
    {
        CScopedTimer twice("Twice");
        for (int i = 0; i < 2; ++i)
        {
            CScopedTimer child("Child");
            Spin(1);
        }
    }
    {
        CScopedTimer recursion("Recursion");
        Spin(3);
        {
            CScopedTimer again("Recursion");
            Spin(1);
        }
    }
    {
        CScopedTimer quoted("He said \"hi\", then left");
    }
    // Still alive at exit: only the nested timer books into it.
    alignas(CScopedTimer) static unsigned char storage[sizeof(CScopedTimer)];
    new (storage) CScopedTimer("Alive at exit");
    {
        CScopedTimer nested("Nested in the live one");
        Spin(1);
    }
}

void Threads()
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 1000; ++i)
                {
                    CScopedTimer work("Thread work");
                    CScopedTimer step("Thread step");
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    std::atexit(LateTimer);
    if (mode == "timers-first")
    {
        Shapes();
        // The properties are first asked for by the host only after the timers.
        std::printf(
            "application: %s\n",
            Orvane::Utility::CApplicationProperties::GetInstance().GetApplicationPath().c_str());
        return 0;
    }
    if (mode == "properties-first")
    {
        std::printf(
            "application: %s\n",
            Orvane::Utility::CApplicationProperties::GetInstance().GetApplicationPath().c_str());
        Shapes();
        return 0;
    }
    if (mode == "threads")
    {
        Threads();
        return 0;
    }
    std::fputs("usage: ScopedTimerTableHelper timers-first|properties-first|threads\n", stderr);
    return 2;
}
