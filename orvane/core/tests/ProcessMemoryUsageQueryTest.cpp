// Tests of the process memory query against the kernel's own figures.
#include "orvane/core/ProcessMemoryUsageQuery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/mman.h>

#include "Process.h"

namespace
{

using Orvane::Utility::CProcessMemoryUsageQuery;
// Written as a 64-bit value so that products such as 2048 * MB, which is 2 to the power of 31, do
// not overflow an int.
constexpr std::uint64_t MB = std::uint64_t(1) << 20;

// Only a line that starts with the name and a colon matches. The kernel gives the figure in units
// of 1024 bytes, so "MemTotal: 2048 kB" becomes 2097152; stoull skips the blanks and stops before
// the unit. A missing field gives 0.
std::uint64_t MemInfoBytes(const std::string& field)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line))
    {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    return 0;
}

// Splits each line at its first '=', so a value may contain further ones. Lines without '=' are
// skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> Values(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

TEST(ProcessMemoryUsageQuery, ConsumptionGrowsWithTouchedMemory)
{
    const auto& query = CProcessMemoryUsageQuery::GetInstance();
    const std::uint64_t before = query.GetMemoryConsumption();
    // With all bits set, adding 90 MB below would wrap round to a small number and the comparison
    // would pass for nothing.
    ASSERT_NE(before, ~std::uint64_t(0));
    ASSERT_GT(before, 0u);
    const std::size_t size = 100 * MB;
    std::unique_ptr<char[]> block(new char[size]);
    // Fresh pages count as used only once they are written to, so allocating alone would hardly
    // move the figure.
    std::memset(block.get(), 0x5A, size);
    const std::uint64_t after = query.GetMemoryConsumption();
    // Of the 100 MB written, 90 must show up, which leaves room for memory given back in the
    // meantime.
    EXPECT_GE(after, before + 90 * MB) << "before " << before << ", after " << after;
    EXPECT_EQ(block[size / 2], 0x5A);
}

TEST(ProcessMemoryUsageQuery, FreeVirtualMemoryShrinksWithMappedAddressSpace)
{
    const auto& query = CProcessMemoryUsageQuery::GetInstance();
    const std::uint64_t before = query.GetFreeVirtualMemory();
    // Makes sure that the 1024 MB reserved below fit with room to spare.
    ASSERT_GT(before, 2048 * MB);
    EXPECT_LE(before, std::uint64_t(1) << 47);
    const std::size_t size = 1024 * MB;
    // PROT_NONE and MAP_NORESERVE take up address space without using memory, so only the virtual
    // figure should move.
    void* reserved =
        mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    const std::uint64_t during = query.GetFreeVirtualMemory();
    munmap(reserved, size);
    // Adding on the left avoids before - during, which would wrap if the figure had grown.
    EXPECT_LE(during + 900 * MB, before) << "before " << before << ", during " << during;
}

TEST(ProcessMemoryUsageQuery, FreePhysicalMemoryIsWithinTheMachinesMemory)
{
    const std::uint64_t free = CProcessMemoryUsageQuery::GetInstance().GetFreePhysicalMemory();
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, MemInfoBytes("MemTotal"));
}

TEST(ProcessMemoryUsageQuery, SmallRequestsAreAvailableAndTheHeapCompacts)
{
    const auto& query = CProcessMemoryUsageQuery::GetInstance();
    // Zero must count as available too, not as a failed request.
    for (std::uint64_t bytes :
         {std::uint64_t(0), std::uint64_t(49), std::uint64_t(1) << 20, std::uint64_t(64) * MB})
    {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(query.CheckAvailableMemory(bytes));
    }
    EXPECT_TRUE(query.CompactProcessHeap());
}

// In helper processes: the heap's refusal must come back as false, not as an abort.
TEST(ProcessMemoryUsageQuery, RequestBeyondAnyHeapIsNotAvailable)
{
    const auto result = Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/MemoryLimitHelper", "huge"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto values = Values(result.out);
    // Looking up a name the helper did not print gives an empty string, so missing output fails
    // here as well.
    EXPECT_EQ(values["available"], "0") << result.out;
    // Asking must not use up memory: the helper may grow by less than 16 MB.
    EXPECT_LT(std::stoll(values["grown_mb"]), 16) << result.out;
}

// The address space is limited to 256 MB more than the helper has mapped.
TEST(ProcessMemoryUsageQuery, RequestBeyondTheAddressSpaceLimitIsNotAvailable)
{
    const auto result = Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/MemoryLimitHelper", "limit"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto values = Values(result.out);
    if (values["skipped"] == "1")
        GTEST_SKIP() << "an address-space limit cannot be tried under a sanitizer";
    // With 256 MB of headroom, a request of 1 GB must fail and one of 16 MB must succeed, so the
    // limit is hit by size and not by every request.
    EXPECT_EQ(values["gigabyte"], "0") << result.out;
    EXPECT_EQ(values["sixteen_mb"], "1") << result.out;
    EXPECT_EQ(values["free_virtual_within_headroom"], "1") << result.out;
}

// The key must match exactly: "winnt" differs from the registered "WinNT" only in case and is
// refused like an empty key.
TEST(ProcessMemoryUsageQueryFactory, MakesTheRegisteredImplementationOnly)
{
    auto impl = Orvane::Utility::CreateProcessMemoryUsageQueryImpl("WinNT");
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->CheckAvailableMemory(1024));
    for (const char* key : {"", "winnt", "MFC"})
    {
        SCOPED_TRACE(key);
        try
        {
            Orvane::Utility::CreateProcessMemoryUsageQueryImpl(key);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), "Unknown Type");
        }
    }
}

} // namespace
