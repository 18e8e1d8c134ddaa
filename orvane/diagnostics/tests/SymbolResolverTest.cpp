// Tests of the symbol resolver: texts compared with eu-addr2line, the address form, the kept
// texts, independent resolvers and concurrent lookups.
#include "orvane/diagnostics/SymbolResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DiagnosticsTestSupport.h"

// Runs symbol lookups on code addresses of this very process and compares the texts with what
// eu-addr2line prints for the same addresses. The two probes stay out of line, so their symbols
// and line records exist for both sides to find. Heap and invented addresses cover the fallback,
// where the text is only the address in hex. Tests of the kept texts use a derived resolver that
// counts the calls reaching the virtual lookup and so tell a stored text from a fresh one.
extern "C" __attribute__((noinline)) int OrvaneResolverProbe(int value)
{
    // Enough work that the function has a body of its own.
    asm volatile("" : "+r"(value));
    return value * 3 + 1;
}

namespace ResolverProbes
{
__attribute__((noinline)) int ScopedProbe(int value, const std::string& text)
{
    // The empty asm counts as reading and changing value, so the compiler cannot fold a call with
    // a constant argument into its result.
    asm volatile("" : "+r"(value));
    return value + static_cast<int>(text.size());
}
} // namespace ResolverProbes

namespace
{

using Orvane::Memory::CSymbolResolver;

// Function name, then "file:line", as eu-addr2line prints them for an address of this process.
std::pair<std::string, std::string> Addr2Line(const void* address)
{
    // "0x", at most 16 hex digits and the terminator need 19 bytes.
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    // With --pid the tool reads this process's own mappings, so a runtime address goes in without
    // subtracting a load base. -f puts the function name on a line before the place, and -C
    // demangles it.
    const auto result =
        Orvane::Test::RunProcess({Orvane::Test::Peer("/usr/bin/eu-addr2line"),
                                  "--pid=" + std::to_string(getpid()), "-f", "-C", hex});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string name, place;
    std::getline(lines, name);
    std::getline(lines, place);
    return {name, place};
}

// "file:line:column" as "file(line)".
std::string AsParenthesised(const std::string& place)
{
    // Searching from the right leaves colons inside the path alone. For "a.cpp:21:5" column is 8
    // and line is 5, which gives "a.cpp(21)".
    const std::size_t column = place.rfind(':');
    const std::size_t line = place.rfind(':', column - 1);
    return place.substr(0, line) + "(" + place.substr(line + 1, column - line - 1) + ")";
}

TEST(SymbolResolver, TextsMatchEuAddr2line)
{
    EXPECT_EQ(OrvaneResolverProbe(2), 7);
    EXPECT_EQ(ResolverProbes::ScopedProbe(2, "ab"), 4);
    struct Case
    {
        const char* name;
        const void* address;
    };
    // The last address lies four bytes past an entry point, so a lookup that accepts only exact
    // symbol starts would fail here.
    const Case cases[] = {
        {"C function", reinterpret_cast<const void*>(&OrvaneResolverProbe)},
        {"C++ function in a namespace",
         reinterpret_cast<const void*>(&ResolverProbes::ScopedProbe)},
        {"inside a function", reinterpret_cast<const char*>(&OrvaneResolverProbe) + 4},
    };
    CSymbolResolver resolver;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The C function's name has no parenthesis; find then returns npos and substr keeps the
        // whole name.
        const auto [name, place] = Addr2Line(c.address);
        // The library gives names without their parameter lists.
        const std::string bareName = name.substr(0, name.find('('));
        EXPECT_EQ(std::string(resolver.GetSymbol(c.address)),
                  bareName + ": " + AsParenthesised(place));
        EXPECT_NE(place.find("SymbolResolverTest.cpp"), std::string::npos);
    }
    // Checks the name against a literal, independent of the tool's output; 27 is the length of
    // that literal.
    EXPECT_EQ(
        std::string(resolver.GetSymbol(reinterpret_cast<const void*>(&ResolverProbes::ScopedProbe)))
            .substr(0, 27),
        "ResolverProbes::ScopedProbe");
}

TEST(SymbolResolver, UnknownAddressesGiveTheFullWidthForm)
{
    const auto heap = std::make_unique<int>(5);
    CSymbolResolver resolver;
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(heap.get())));
    EXPECT_EQ(std::string(resolver.GetSymbol(heap.get())), expected);
    // An address above 32 bits is needed for the check to mean anything: a form cut to eight
    // digits would otherwise pass. There is no zero padding either, as null gives "0x0".
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(heap.get()), 0xffffffffull);
    EXPECT_EQ(std::string(resolver.GetSymbol(reinterpret_cast<const void*>(0x12345678abcdull))),
              "0x12345678abcd");
    EXPECT_EQ(std::string(resolver.GetSymbol(nullptr)), "0x0");
}

// Counts the lookups that reach the symbol data.
class CountingResolver : public CSymbolResolver
{
public:
    // Mutable because the override is const, and atomic because several threads raise it at once.
    mutable std::atomic<int> lookups{0};

protected:
    CString GetSymbolSignature(std::uint64_t address) const override
    {
        ++lookups;
        return CSymbolResolver::GetSymbolSignature(address);
    }
};

TEST(SymbolResolver, EachAddressIsLookedUpOnce)
{
    CountingResolver resolver;
    const void* address = reinterpret_cast<const void*>(&OrvaneResolverProbe);
    EXPECT_FALSE(resolver.HasSymbol(address));
    const CString& first = resolver.GetSymbol(address);
    EXPECT_TRUE(resolver.HasSymbol(address));
    const CString& second = resolver.GetSymbol(address);
    // Compares addresses, not texts: GetSymbol must hand out a reference to one stored string that
    // stays in place between calls.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(resolver.lookups.load(), 1);
}

TEST(SymbolResolver, DestroyingOneResolverLeavesAnotherWorking)
{
    const void* address = reinterpret_cast<const void*>(&OrvaneResolverProbe);
    auto first = std::make_unique<CSymbolResolver>();
    const auto second = CSymbolResolver::Create("/proc/self/exe", 0);
    // Copied into a std::string because the returned reference belongs to first, which is
    // destroyed next. The second resolver makes its own first lookup only after that.
    const std::string before = std::string(first->GetSymbol(address));
    first.reset();
    EXPECT_EQ(std::string(second->GetSymbol(address)), before);
    EXPECT_EQ(before.rfind("OrvaneResolverProbe: ", 0), 0u) << before;
}

TEST(SymbolResolver, EightThreadsResolveTheSameAddressesOnce)
{
    CountingResolver resolver;
    // 0x10 belongs to no symbol, so a fallback text must be kept as well and not looked up again.
    const std::vector<const void*> addresses = {
        reinterpret_cast<const void*>(&OrvaneResolverProbe),
        reinterpret_cast<const void*>(&ResolverProbes::ScopedProbe),
        reinterpret_cast<const void*>(0x10),
        reinterpret_cast<const char*>(&OrvaneResolverProbe) + 2,
    };
    // Sized before any thread starts, and each thread appends only to its own element, so the
    // results need no lock.
    std::vector<std::vector<std::string>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 20; ++round)
                    for (const void* address : addresses)
                        seen[t].push_back(std::string(resolver.GetSymbol(address)));
            });
    for (std::thread& thread : threads)
        thread.join();
    // 8 threads, 20 rounds and 4 addresses make 640 calls, of which only 4 may reach the lookup,
    // even when threads ask for a new address together.
    EXPECT_EQ(resolver.lookups.load(), static_cast<int>(addresses.size()));
    for (const auto& texts : seen)
        EXPECT_EQ(texts, seen[0]);
}

} // namespace
