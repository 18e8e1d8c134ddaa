// Tests of StackWalker: frame capture, and walks with symbols, lines, modules and callbacks.
#include "orvane/diagnostics/StackWalker.h"

#include "orvane/platform/DebugOutput.h"
#include "orvane/platform/LastError.h"
#include "orvane/platform/ProcessApi.h"
#include "orvane/platform/ThreadContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <iomanip>
#include <mutex>
#include <poll.h>
#include <pwd.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Process.h"

namespace
{

// Each link of the chain records the frames and the bounds of its own code: a return address
// stored for a link lies after the link's entry and within a small distance of it.
struct Capture
{
    std::array<void*, 16> frames{};
    std::uint32_t count = 0;
};

__attribute__((noinline)) void Innermost(Capture& capture)
{
    capture.count = StackWalker::GetStackFramePtrs(capture.frames.data(), 16);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void Middle(Capture& capture)
{
    Innermost(capture);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void Outer(Capture& capture)
{
    Middle(capture);
    asm volatile("" ::: "memory");
}

bool LiesIn(void* address, void (*function)(Capture&))
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const auto start = reinterpret_cast<std::uintptr_t>(function);
    return at > start && at < start + 256;
}

} // namespace

TEST(StackWalker, ReturnsTheChainOfCallersInnermostFirst)
{
    Capture capture;
    Outer(capture);
    ASSERT_GE(capture.count, 3u);
    EXPECT_TRUE(LiesIn(capture.frames[0], Innermost));
    EXPECT_TRUE(LiesIn(capture.frames[1], Middle));
    EXPECT_TRUE(LiesIn(capture.frames[2], Outer));
}

TEST(StackWalker, StoresNoMoreThanTheMaximum)
{
    std::array<void*, 4> frames{};
    EXPECT_EQ(StackWalker::GetStackFramePtrs(frames.data(), 0), 0u);
    EXPECT_EQ(frames[0], nullptr);
    EXPECT_EQ(StackWalker::GetStackFramePtrs(frames.data(), 1), 1u);
    EXPECT_NE(frames[0], nullptr);
    EXPECT_EQ(frames[1], nullptr);
    EXPECT_EQ(StackWalker::GetStackFramePtrs(frames.data(), 3), 3u);
}

TEST(StackWalker, EndsAtTheOutermostFrameOfAThread)
{
    std::uint32_t count = 0;
    std::array<void*, 512> frames{};
    std::thread thread([&] { count = StackWalker::GetStackFramePtrs(frames.data(), 512); });
    thread.join();
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 512u);
    EXPECT_NE(frames[count - 1], nullptr);
}

namespace
{

// No walk of these tests may reach a symbol server: an empty server list, which the walker keeps,
// turns the debuginfod client off before any test runs.
const bool s_noSymbolServer = ::setenv("DEBUGINFOD_URLS", "", 1) == 0;

[[maybe_unused]] std::string Hex16(std::uint64_t value)
{
    std::ostringstream text;
    text << std::uppercase << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

// What a frame held when the walker reported it.
struct Frame
{
    StackWalker::CallstackEntryType type;
    std::uint64_t address;
    std::string symbolName;
    std::string undecoratedName;
    std::string sourceFile;
    std::uint32_t lineNumber;
    std::string moduleName;
    std::string symbolType;
};

// Records every callback and every line the default callbacks format.
class RecordingWalker : public StackWalker
{
public:
    using StackWalker::StackWalker;

    std::vector<Frame> frames;
    std::vector<std::string> lines;
    std::vector<std::string> order;

    std::vector<std::string> UndecoratedNames() const
    {
        std::vector<std::string> names;
        for (const Frame& frame : frames)
            if (frame.type != LastEntry)
                names.push_back(frame.undecoratedName);
        return names;
    }

    std::vector<std::string> LinesStartingWith(const std::string& start) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.compare(0, start.size(), start) == 0)
                found.push_back(line);
        return found;
    }

    using StackWalker::OnCallstackEntry;
    using StackWalker::OnDbgHelpErr;
    using StackWalker::OnLoadModule;

protected:
    void OnSymInit(const char* searchPath, DWORD symOptions, const char* userName) override
    {
        order.push_back("SymInit");
        StackWalker::OnSymInit(searchPath, symOptions, userName);
    }
    void OnLoadModule(const char* imageName, const char* moduleName, DWORD64 baseAddress,
                      DWORD size, DWORD result, const char* symbolType, const char* pdbName,
                      std::uint64_t fileVersion) override
    {
        order.push_back("LoadModule");
        StackWalker::OnLoadModule(imageName, moduleName, baseAddress, size, result, symbolType,
                                  pdbName, fileVersion);
    }
    void OnCallstackEntry(CallstackEntryType type, CallstackEntry& entry) override
    {
        order.push_back(type == FirstEntry  ? "FirstEntry"
                        : type == NextEntry ? "NextEntry"
                                            : "LastEntry");
        frames.push_back({type, entry.address, entry.symbolName, entry.undecoratedName,
                          entry.sourceFile, entry.lineNumber, entry.moduleName,
                          entry.symbolTypeText != nullptr ? entry.symbolTypeText : ""});
        StackWalker::OnCallstackEntry(type, entry);
    }
    void OnDbgHelpErr(const char* text, DWORD lastError, DWORD64 address) override
    {
        order.push_back(std::string("Error ") + text);
        StackWalker::OnDbgHelpErr(text, lastError, address);
    }
    void OnOutput(const char* text, bool) override { lines.emplace_back(text); }
};

// The options of the walks below: all but the symbol server.
constexpr int LocalOptions = StackWalker::OptionsAll & ~StackWalker::UseSymbolServer;

int s_walkLine = 0;

__attribute__((noinline)) void WalkInnermost(RecordingWalker& walker)
{
    s_walkLine = __LINE__ + 1;
    walker.ShowCallstack();
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void WalkMiddle(RecordingWalker& walker)
{
    WalkInnermost(walker);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void WalkOuter(RecordingWalker& walker)
{
    WalkMiddle(walker);
    asm volatile("" ::: "memory");
}

// The position of each of `wanted` in `names`, which must hold them in this order.
::testing::AssertionResult HoldsInOrder(const std::vector<std::string>& names,
                                        const std::vector<std::string>& wanted)
{
    std::size_t at = 0;
    for (const std::string& name : wanted)
    {
        while (at < names.size() && names[at].find(name) == std::string::npos)
            ++at;
        if (at == names.size())
            return ::testing::AssertionFailure() << name << " missing or out of order";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(StackWalker, ReportsSymbolsModulesAndFramesInCallbackOrder)
{
    RecordingWalker walker(LocalOptions);
    WalkOuter(walker);

    // Symbol initialisation, then the modules, then the frames and the closing LastEntry; a
    // frame without line information adds its error report.
    std::vector<std::string> order;
    for (const std::string& event : walker.order)
        if (event != "Error SymGetLineFromAddr64")
            order.push_back(event);
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], "SymInit");
    std::size_t at = 1;
    while (at < order.size() && order[at] == "LoadModule")
        ++at;
    EXPECT_GT(at, 2u);
    ASSERT_LT(at, order.size());
    EXPECT_EQ(order[at], "FirstEntry");
    for (++at; at + 1 < order.size(); ++at)
        EXPECT_EQ(order[at], "NextEntry") << at;
    EXPECT_EQ(order.back(), "LastEntry");

    ASSERT_GE(walker.frames.size(), 5u);
    const Frame& last = walker.frames.back();
    const Frame& beforeLast = walker.frames[walker.frames.size() - 2];
    EXPECT_EQ(last.address, beforeLast.address);
    EXPECT_EQ(last.undecoratedName, beforeLast.undecoratedName);

    const std::vector<std::string> names = walker.UndecoratedNames();
    EXPECT_THAT(names[0], ::testing::HasSubstr("StackWalker::ShowCallstack"));
    EXPECT_TRUE(HoldsInOrder(names, {"WalkInnermost", "WalkMiddle", "WalkOuter",
                                     "ReportsSymbolsModulesAndFramesInCallbackOrder"}));

    // The frames of this file come with its name and the line of each call.
    const auto innermost =
        std::find_if(walker.frames.begin(), walker.frames.end(),
                     [](const Frame& frame)
                     { return frame.undecoratedName.find("WalkInnermost") != std::string::npos; });
    ASSERT_NE(innermost, walker.frames.end());
    EXPECT_THAT(innermost->sourceFile, ::testing::EndsWith("StackWalkerTest.cpp"));
    EXPECT_EQ(innermost->lineNumber, static_cast<std::uint32_t>(s_walkLine));
    EXPECT_EQ(innermost->symbolType, "PDB");
    EXPECT_EQ(innermost->moduleName, "orvane_diagnostics_tests");
    EXPECT_THAT(innermost->symbolName, ::testing::StartsWith("_Z"));
    const std::string expectedLine = innermost->sourceFile + " (" + std::to_string(s_walkLine) +
                                     "): (anonymous namespace)::WalkInnermost((anonymous "
                                     "namespace)::RecordingWalker&)\n";
    EXPECT_THAT(walker.lines, ::testing::Contains(expectedLine));
}
