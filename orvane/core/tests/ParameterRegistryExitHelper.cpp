// Uses the parameter value registry after its destruction at process exit and prints what
// happens. Modes: "single" (first use on the main thread), "threads" (first use on eight threads
// at once).

#include "orvane/core/ParameterValueManager.h"

#include <boost/make_shared.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orvane::Utility::CParameterValueManager;
using Holder = CParameterValueManager::HolderPointer;

// Flushing after each line puts it out at once, so the lines already said survive even if the
// process dies during the exit steps.
void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Each change of value and the destruction leave a line in the output, so the order of the
// registry's teardown can be read from it.
struct SayingHolder : Orvane::Utility::ParameterHolder
{
    explicit SayingHolder(std::string name) : m_name(std::move(name)) {}
    ~SayingHolder() override { Say("holder " + m_name + " destroyed"); }
    void SetValue(const std::string& value) override { Say(m_name + " = " + value); }
    std::string m_name;
};

void SayAdded(const std::string& first, const std::string& second, Holder)
{
    Say("added: " + first + "/" + second);
}

// Registered before the registry exists, so it runs after the registry's own exit hook.
void AfterExit()
{
    Say("exit hook");
    try
    {
        // The first call after the destruction is expected to throw. The call after the catch
        // block then gets a new, empty registry.
        CParameterValueManager::GetInstance();
        Say("no exception");
    }
    catch (const std::logic_error& e)
    {
        Say(std::string("logic_error: ") + e.what());
    }
    CParameterValueManager& registry = CParameterValueManager::GetInstance();
    Say(std::string("Zone/Speed registered: ") +
        (registry.GetParameter("Zone", "Speed") ? "yes" : "no"));
    Say(std::string("debug navigation: ") + (registry.GetDebugNavigation() ? "true" : "false"));
    // The subscriber of the first registry does not hear this one.
    registry.AddParameter("Gate", "Width", boost::make_shared<SayingHolder>("Gate/Width"));
    Say(std::string("same registry again: ") +
        (&registry == &CParameterValueManager::GetInstance() ? "yes" : "no"));
    Say("exit hook returns");
}

// The counter runs from 8 down to 0 and no thread passes the loop before it gets there, so the
// eight calls to GetInstance compete to make the registry.
void FirstUseOnThreads()
{
    constexpr int kThreads = 8;
    std::atomic<int> waiting{kThreads};
    std::vector<CParameterValueManager*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                {
                    std::this_thread::yield();
                }
                // Each thread has its own element, and the vector is read only after the joins.
                seen[i] = &CParameterValueManager::GetInstance();
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    bool one = true;
    for (auto* registry : seen)
    {
        // Comparing with a further call as well shows that the instance the threads saw is the one
        // that stayed.
        one = one && registry == seen[0] && registry == &CParameterValueManager::GetInstance();
    }
    Say(std::string("one registry: ") + (one ? "yes" : "no"));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        return 2;
    }
    // Exit handlers run in reverse order of registration, so this line must stay ahead of the
    // first GetInstance on either path. Registered later, the hook would run while the registry is
    // still alive and would print "no exception".
    std::atexit(&AfterExit);
    if (std::strcmp(argv[1], "threads") == 0)
    {
        FirstUseOnThreads();
    }
    else if (std::strcmp(argv[1], "single") != 0)
    {
        return 2;
    }
    // In "single" mode this is the first use; in "threads" mode the registry already exists.
    CParameterValueManager& registry = CParameterValueManager::GetInstance();
    registry.GetAddedEvent().Connect({1, "helper"}, &SayAdded);
    registry.SetDebugNavigation(true);
    registry.AddParameter("Zone", "Speed", boost::make_shared<SayingHolder>("Zone/Speed"));
    // The holder prints "Zone/Speed = 1.5" itself; nothing is subscribed to the changed event
    // here.
    registry.SetParameter("Zone", "Speed", "1.5");
    Say("main returns");
    return 0;
}
