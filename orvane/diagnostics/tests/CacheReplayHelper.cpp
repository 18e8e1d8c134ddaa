// Replays allocation caches with the address space limited to 1 GiB (outside sanitizer builds,
// which reserve far more), so that a damaged length that sized a buffer would fail the run.
// Usage: CacheReplayHelper PATH...; prints one line per cache: "empty", or the Allocations
// blocks and the FrameSymbols texts in address order.
#include "orvane/diagnostics/AllocationDatabase.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <iostream>
#include <string>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_LIMIT_ADDRESS_SPACE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_LIMIT_ADDRESS_SPACE 0
#endif
#endif
#ifndef ORVANE_LIMIT_ADDRESS_SPACE
#define ORVANE_LIMIT_ADDRESS_SPACE 1
#endif

namespace
{

std::string Column(sqlite::connection& connection, const std::string& sql)
{
    sqlite::query query(connection, sql);
    std::string text;
    for (bool row = query.step(); row;)
    {
        const auto result = query.get_result();
        text += (text.empty() ? "" : "|") + result->get_string(0);
        row = result->next_row();
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (ORVANE_LIMIT_ADDRESS_SPACE)
    {
        const rlimit limit{1ull << 30, 1ull << 30};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 2;
    }
    for (int i = 1; i < argc; ++i)
    {
        const auto database = Orvane::Memory::CAllocationDatabase::OpenCache(argv[i], true);
        if (!database)
        {
            std::cout << "empty\n";
            continue;
        }
        sqlite::connection& connection = *database->GetDatabase();
        std::cout << "blocks="
                  << Column(connection, "SELECT pBlock FROM Allocations ORDER BY pBlock")
                  << " symbols="
                  << Column(connection, "SELECT symbol FROM FrameSymbols ORDER BY frame") << "\n";
    }
    return 0;
}
