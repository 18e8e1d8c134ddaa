// Runs the memory query's trial allocations where they must fail: a count no heap can give,
// and a real request under an address-space limit; prints "name=value" lines.
#include "orvane/core/ProcessMemoryUsageQuery.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// A failed allocation must come back as null under the sanitizers too, as it does from glibc.
// Their options are read at start-up, so the program starts itself again with the option added
// (later options win over earlier ones).
void RestartWithNullOnFailure(char** argv)
{
    if (std::getenv("ORVANE_MEMORY_HELPER_RESTARTED") != nullptr)
        return;
    for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
    {
        const char* old = std::getenv(name);
        std::string options = old != nullptr ? std::string(old) + ":" : std::string();
        options += "allocator_may_return_null=1";
        setenv(name, options.c_str(), 1);
    }
    setenv("ORVANE_MEMORY_HELPER_RESTARTED", "1", 1);
    execv("/proc/self/exe", argv);
    std::perror("execv");
    std::exit(5);
}
std::uint64_t VmSize()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    RestartWithNullOnFailure(argv);
    using Orvane::Utility::CProcessMemoryUsageQuery;
    const auto& query = CProcessMemoryUsageQuery::GetInstance();
    const std::string mode = argc == 2 ? argv[1] : "";
    constexpr std::uint64_t MB = std::uint64_t(1) << 20;
    if (mode == "huge")
    {
        const std::uint64_t before = query.GetMemoryConsumption();
        const bool available = query.CheckAvailableMemory(std::uint64_t(1) << 62);
        const std::uint64_t after = query.GetMemoryConsumption();
        std::printf("available=%d\n", available ? 1 : 0);
        std::printf("grown_mb=%lld\n",
                    (static_cast<long long>(after) - static_cast<long long>(before)) /
                        static_cast<long long>(MB));
        return 0;
    }
    if (mode == "limit")
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitizers' own mappings fail as soon as the trial blocks fill the limit, and
        // they end the process for it; the limit can only be tried without them.
        std::puts("skipped=1");
        return 0;
#endif
        // Relative to what is mapped already: the sanitizers map terabytes of shadow memory.
        const std::uint64_t headroom = 256 * MB;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = VmSize() + headroom;
        if (setrlimit(RLIMIT_AS, &limit) != 0)
        {
            std::perror("setrlimit");
            return 3;
        }
        std::printf("gigabyte=%d\n", query.CheckAvailableMemory(1024 * MB) ? 1 : 0);
        std::printf("sixteen_mb=%d\n", query.CheckAvailableMemory(16 * MB) ? 1 : 0);
        const std::uint64_t freeVirtual = query.GetFreeVirtualMemory();
        std::printf("free_virtual_within_headroom=%d\n",
                    freeVirtual > 0 && freeVirtual <= headroom ? 1 : 0);
        return 0;
    }
    std::fputs("usage: MemoryLimitHelper huge|limit\n", stderr);
    return 2;
}
