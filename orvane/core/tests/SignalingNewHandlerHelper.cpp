// Drives the out-of-memory handler through real and simulated allocation failures and prints
// what happened as "key=value" words on one line. The mode is the first argument.
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SignalingNewHandler.h"
#include "orvane/platform/AfxNewHandler.h"

#include <boost/signals2/connection.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The framework's trial allocations must see malloc fail instead of the sanitizer stopping the
// process. (The sanitizers' operator new never calls a new-handler; the tests of the standard
// path are skipped under them.) Exported, so that the shared sanitizer runtime finds them.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace
{
using Orvane::Utility::CSignalingNewHandler;
using namespace Orvane::Utility::Notification;

// Sizes the allocator refuses at once; volatile so that the compiler sees no constant to warn
// about or to fold.
volatile std::size_t s_impossible = std::size_t(1) << 60;
char* volatile s_sink = nullptr;

std::atomic<int> s_warnings{0};
std::atomic<int> s_warningDepth{0};
std::atomic<int> s_maxWarningDepth{0};
std::atomic<int> s_innerBadAlloc{0};
bool s_allocateInWarning = false;
bool s_warningTextRight = true;

CSignalingNewHandler& Handler()
{
    return CSignalingNewHandler::GetInstance();
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

void OnWarning(const CNotificationChannelMessageWarning& message)
{
    const int depth = s_warningDepth.fetch_add(1) + 1;
    int seen = s_maxWarningDepth.load();
    while (depth > seen && !s_maxWarningDepth.compare_exchange_weak(seen, depth))
    {
    }
    ++s_warnings;
    if (message.GetText() !=
            "Application is running low on memory and may fail, attempting to free some "
            "memory..." ||
        message.GetMethod() != "Orvane::Utility::CSignalingNewHandler::SignalOutOfMemory" ||
        message.GetLine() == 0 || message.GetFile().empty())
    {
        s_warningTextRight = false;
    }
    if (s_allocateInWarning)
    {
        // A handler of the warning that itself runs out of memory.
        try
        {
            s_sink = new char[s_impossible];
        }
        catch (const std::bad_alloc&)
        {
            ++s_innerBadAlloc;
        }
    }
    --s_warningDepth;
}

void CountWarnings()
{
    CNotificationChannelManager::GetInstance()
        .GetChannel<CNotificationChannelMessageWarning>(CNotificationChannelManager::ChannelWarning)
        ->connect(&OnWarning);
}

std::string State()
{
    return "armed=" + Flag(Handler().IsArmed()) +
           " reserve=" + std::to_string(Handler().GetReserveSize()) +
           " count=" + std::to_string(Handler().GetSignalCount()) +
           " warnings=" + std::to_string(s_warnings.load()) +
           " warning-text=" + Flag(s_warningTextRight);
}

// Whether calling the installed standard handler raises std::bad_alloc.
bool StandardHandlerThrows()
{
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr)
    {
        return false;
    }
    try
    {
        handler();
    }
    catch (const std::bad_alloc&)
    {
        return true;
    }
    return false;
}

// Whether calling the installed framework handler raises CMemoryException.
bool FrameworkHandlerThrows()
{
    const AFX_PNH handler = AfxGetNewHandler();
    if (handler == nullptr)
    {
        return false;
    }
    try
    {
        handler(1);
    }
    catch (const CMemoryException&)
    {
        return true;
    }
    return false;
}

int CountThreads()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
        {
            count += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return count;
}

std::size_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmSize:", 0) == 0)
        {
            return std::stoull(line.substr(7)) * 1024;
        }
    }
    throw std::runtime_error("no VmSize in /proc/self/status");
}

// The handler as the library's load left it.
std::string Load()
{
    const int threads = CountThreads();
    return "threads=" + std::to_string(threads) + " " + State();
}

// An allocation that can never succeed, answered by the standard path's 1000 passes.
std::string Impossible(bool allocateInWarning)
{
    int calls = 0;
    const boost::signals2::scoped_connection subscriber =
        Handler().Subscribe(1,
                            [&calls]
                            {
                                ++calls;
                                return std::size_t(0);
                            });
    CountWarnings();
    s_allocateInWarning = allocateInWarning;
    bool badAlloc = false;
    try
    {
        s_sink = new char[s_impossible];
    }
    catch (const std::bad_alloc&)
    {
        badAlloc = true;
    }
    s_allocateInWarning = false;
    return "calls=" + std::to_string(calls) + " bad_alloc=" + Flag(badAlloc) + " " + State() +
           " handler-throws=" + Flag(StandardHandlerThrows()) +
           " depth=" + std::to_string(s_maxWarningDepth.load()) +
           " inner-bad_alloc=" + std::to_string(s_innerBadAlloc.load());
}

// A real request under an address-space limit, met once a subscriber frees its cache.
std::string Limited()
{
    constexpr std::size_t cacheSize = 64u << 20;
    constexpr std::size_t requestSize = 32u << 20;
    char* cache = static_cast<char*>(std::malloc(cacheSize));
    if (cache == nullptr)
    {
        return "no cache";
    }
    std::memset(cache, 1, 4096);
    int calls = 0;
    const boost::signals2::scoped_connection subscriber = Handler().Subscribe(1,
                                                                              [&calls, &cache]
                                                                              {
                                                                                  ++calls;
                                                                                  std::free(cache);
                                                                                  cache = nullptr;
                                                                                  return cacheSize;
                                                                              });
    CountWarnings();
    const rlimit limit{AddressSpaceInUse() + (16u << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
    {
        return "setrlimit failed";
    }
    bool badAlloc = false;
    try
    {
        s_sink = new char[requestSize];
        std::memset(s_sink, 2, requestSize);
    }
    catch (const std::bad_alloc&)
    {
        badAlloc = true;
    }
    return "calls=" + std::to_string(calls) + " bad_alloc=" + Flag(badAlloc) +
           " cache-freed=" + Flag(cache == nullptr) + " " + State();
}

// A subscriber at `priority` that frees nothing and counts its calls into `calls`.
boost::signals2::connection SubscribeCounter(std::uint32_t priority, int& calls)
{
    return Handler().Subscribe(priority,
                               [&calls]
                               {
                                   ++calls;
                                   return std::size_t(0);
                               });
}

// The framework pass called directly: priority 1 frees enough, so priority 5 is not asked.
std::string FrameworkPass()
{
    int first = 0;
    int fifth = 0;
    const boost::signals2::scoped_connection five = SubscribeCounter(5, fifth);
    const boost::signals2::scoped_connection one = SubscribeCounter(1, first);
    CountWarnings();
    Handler().SignalOutOfMemory();
    const std::string afterStandard = State();
    Handler().SignalOutOfMemory(1u << 20);
    return "after-standard: " + afterStandard + " p1=" + std::to_string(first) +
           " p5=" + std::to_string(fifth) + " after-framework: " + State();
}

// A framework allocation that no subscriber can help: the loop of the framework's allocation
// calls the handler, retries once and then meets the fallback.
std::string FrameworkFailure()
{
    int first = 0;
    int fifth = 0;
    const boost::signals2::scoped_connection five = SubscribeCounter(5, fifth);
    const boost::signals2::scoped_connection one = SubscribeCounter(1, first);
    CountWarnings();
    std::string outcome = "none";
    try
    {
        s_sink = AfxNewCharArray(s_impossible);
        outcome = "allocated";
    }
    catch (const CMemoryException& e)
    {
        outcome = e.what();
    }
    return "outcome=" + outcome + " p1=" + std::to_string(first) + " p5=" + std::to_string(fifth) +
           " " + State() + " framework-throws=" + Flag(FrameworkHandlerThrows()) +
           " standard-throws=" + Flag(StandardHandlerThrows());
}

// Passes with nobody subscribed.
std::string NoSubscribers()
{
    CountWarnings();
    Handler().SignalOutOfMemory();
    const std::string afterStandard = State();
    Handler().SignalOutOfMemory(1u << 20);
    return "after-standard: " + afterStandard + " after-framework: " + State();
}

// A subscriber that throws: the exception leaves the pass, the handler stays disarmed.
std::string SubscriberThrows()
{
    const boost::signals2::scoped_connection subscriber =
        Handler().Subscribe(2, []() -> std::size_t { throw std::runtime_error("cache is busy"); });
    CountWarnings();
    std::string outcome = "none";
    try
    {
        Handler().SignalOutOfMemory();
    }
    catch (const std::runtime_error& e)
    {
        outcome = e.what();
    }
    return "outcome=" + outcome + " " + State();
}

void StandardSentinel()
{
    throw std::bad_alloc();
}

int FrameworkSentinel(std::size_t)
{
    return 0;
}

// Installing twice keeps the handlers that were there before the first installation.
std::string InstallTwice()
{
    std::set_new_handler(&StandardSentinel);
    AfxSetNewHandler(&FrameworkSentinel);
    Handler().UseSignallingNewHandler();
    Handler().UseSignallingNewHandler();
    const bool armed = Handler().IsArmed();
    Handler().DiscontinueSignallingNewHandler();
    return "armed=" + Flag(armed) +
           " standard-restored=" + Flag(std::get_new_handler() == &StandardSentinel) +
           " framework-restored=" + Flag(AfxGetNewHandler() == &FrameworkSentinel);
}

// Passes on two threads at once while a third subscribes and unsubscribes.
std::string Threads()
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::atomic<int> calls{0};
    const boost::signals2::scoped_connection subscriber =
        Handler().Subscribe(1,
                            [&]
                            {
                                if (inside.fetch_add(1) != 0)
                                {
                                    overlap = true;
                                }
                                ++calls;
                                --inside;
                                return std::size_t(0);
                            });
    CountWarnings();
    constexpr int passes = 200;
    std::atomic<int> running{2};
    auto work = [&running]
    {
        for (int i = 0; i < passes; ++i)
        {
            if (i % 2 == 0)
            {
                Handler().SignalOutOfMemory(4096);
            }
            else
            {
                Handler().SignalOutOfMemory();
            }
        }
        --running;
    };
    std::thread first(work);
    std::thread second(work);
    std::uint32_t priority = 100;
    while (running.load() != 0)
    {
        // Above priority 1, so the framework passes still stop at priority 1.
        const boost::signals2::scoped_connection extra =
            Handler().Subscribe(100 + priority++ % 20, [] { return std::size_t(0); });
        Handler().Signal(100 + priority % 20);
    }
    first.join();
    second.join();
    // The count depends on which thread's passes came last.
    return "calls=" + std::to_string(calls.load()) + " overlap=" + Flag(overlap.load()) +
           " armed=" + Flag(Handler().IsArmed()) +
           " reserve=" + std::to_string(Handler().GetReserveSize()) +
           " warnings=" + std::to_string(s_warnings.load()) +
           " warning-text=" + Flag(s_warningTextRight);
}

// The framework's allocation loop: it asks the handler again while the handler returns 1.
int s_loopCalls = 0;
int TwiceThenGiveUp(std::size_t)
{
    return ++s_loopCalls < 3 ? 1 : 0;
}

std::string FrameworkLoop()
{
    const AFX_PNH before = AfxSetNewHandler(&TwiceThenGiveUp);
    std::string outcome = "none";
    try
    {
        s_sink = AfxNewCharArray(s_impossible);
        outcome = "allocated";
    }
    catch (const std::bad_alloc& e)
    {
        outcome = e.what();
    }
    AfxSetNewHandler(nullptr);
    std::string unhandled = "none";
    try
    {
        s_sink = AfxNewCharArray(s_impossible);
    }
    catch (const CMemoryException& e)
    {
        unhandled = e.what();
    }
    AfxSetNewHandler(before);
    char* small = AfxNewCharArray(0);
    const bool zero = small != nullptr;
    AfxDeleteCharArray(small);
    return "outcome=" + outcome + " calls=" + std::to_string(s_loopCalls) +
           " unhandled=" + unhandled + " zero-size=" + Flag(zero);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string result;
    if (mode == "load")
        result = Load();
    else if (mode == "impossible")
        result = Impossible(false);
    else if (mode == "impossible-nested")
        result = Impossible(true);
    else if (mode == "limited")
        result = Limited();
    else if (mode == "framework")
        result = FrameworkPass();
    else if (mode == "framework-failure")
        result = FrameworkFailure();
    else if (mode == "no-subscribers")
        result = NoSubscribers();
    else if (mode == "subscriber-throws")
        result = SubscriberThrows();
    else if (mode == "install-twice")
        result = InstallTwice();
    else if (mode == "threads")
        result = Threads();
    else if (mode == "framework-loop")
        result = FrameworkLoop();
    else
    {
        std::fprintf(stderr, "unknown mode '%s'\n", mode.c_str());
        return 2;
    }
    std::printf("%s\n", result.c_str());
    return 0;
}
