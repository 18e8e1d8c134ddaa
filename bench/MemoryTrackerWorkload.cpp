// Workload of the memory tracker's whole-run benchmark: a call tree that allocates and frees
// blocks of many sizes, keeping a share of them; with --track its thread is tracked into an
// allocation cache under the program folder's Logs (made here, as a host would), whose path it
// prints.
#include "orvane/diagnostics/MemoryTracker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Depth = 20;
constexpr int Events = 200000;

std::vector<void*> s_kept;

__attribute__((noinline)) void Allocate(int depth, int count)
{
    if (depth > 0)
    {
        Allocate(depth - 1, count);
        asm volatile("" ::: "memory");
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        void* volatile block = std::malloc(16 + (i * 37) % 4000);
        if (i % 10 == 0)
            s_kept.push_back(static_cast<void*>(block));
        else
            std::free(block);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool track = argc > 1 && std::strcmp(argv[1], "--track") == 0;
    s_kept.reserve(Events / 10 + 1);
    auto& tracker = Orvane::Memory::CMemoryTracker::GetInstance();
    if (track)
    {
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return 2;
        std::string logs(self);
        logs = logs.substr(0, logs.rfind('/')) + "/Logs";
        mkdir(logs.c_str(), 0755);
        tracker.SetFileName("workload_" + std::to_string(getpid()) + ".db");
        tracker.StartTracking();
        if (!tracker.IsTracking())
            return 3;
    }
    // Ten call sites, each at the full depth.
    for (int round = 0; round < 10; ++round)
        Allocate(Depth, Events / 10);
    if (track)
    {
        tracker.StopTracking();
        std::printf("%s\n", tracker.GetFileName().c_str());
    }
    for (void* block : s_kept)
        std::free(block);
    return 0;
}
