// Tests of StackWalker: frame capture, and walks with symbols, lines, modules and callbacks.
#include "orvane/diagnostics/StackWalker.h"

#include "orvane/platform/DebugOutput.h"
#include "orvane/platform/LastError.h"
#include "orvane/platform/ProcessApi.h"
#include "orvane/platform/ThreadContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <poll.h>
#include <pwd.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Process.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace
{

// Each link of the chain records the frames and the bounds of its own code: a return address
// stored for a link lies after the link's entry and within a small distance of it.
struct Capture
{
    // Starts out null, so slots the capture did not fill can be told from stored addresses.
    std::array<void*, 16> frames{};
    std::uint32_t count = 0;
};

// The three links must stay separate frames. noinline keeps each one a function of its own, and
// the asm statement after the call keeps the compiler from turning it into a jump, which would
// drop the frame from the stack.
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

// The comparison with the start is strict because a return address points behind a call and so can
// never be the entry itself. With an entry at 0x1000, addresses from 0x1001 to 0x10FF count as
// inside.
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
    // The chain gives three frames, and more follow from the test program beneath it. The first
    // must lie in Innermost, so the capture leaves its own frame out.
    ASSERT_GE(capture.count, 3u);
    EXPECT_TRUE(LiesIn(capture.frames[0], Innermost));
    EXPECT_TRUE(LiesIn(capture.frames[1], Middle));
    EXPECT_TRUE(LiesIn(capture.frames[2], Outer));
}

// A maximum of 0 stores nothing, and a maximum of 1 leaves the second slot null. The array is
// larger than each maximum asked for, so a write past the limit would land in a slot that can be
// checked.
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
    // A thread of its own has a short stack with a definite end. The 512 slots are far more than
    // it needs, so a count below 512 means that the walk ended by itself and not at the limit.
    std::thread thread([&] { count = StackWalker::GetStackFramePtrs(frames.data(), 512); });
    thread.join();
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 512u);
    // The last counted slot holds a real address, so no closing null is included in the count.
    EXPECT_NE(frames[count - 1], nullptr);
}

namespace
{

// No walk of these tests may reach a symbol server: an empty server list, which the walker keeps,
// turns the debuginfod client off before any test runs.
const bool s_noSymbolServer = ::setenv("DEBUGINFOD_URLS", "", 1) == 0;

// Writes an address as the walker's default lines do: 0x1234 becomes 0000000000001234. The
// expected texts below are built with it.
[[maybe_unused]] std::string Hex16(std::uint64_t value)
{
    std::ostringstream text;
    text << std::uppercase << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

// What a frame held when the walker reported it.
struct Frame
{
    // The closing LastEntry repeats the frame before it, so tests that count or compare frames
    // have to filter on this field.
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

    // `frames` keeps the data of each frame callback, `lines` the text that arrives in OnOutput,
    // and `order` the names of the callbacks as they come. The tests read them after the walk.
    std::vector<Frame> frames;
    std::vector<std::string> lines;
    std::vector<std::string> order;

    // Leaves out LastEntry. It repeats the outermost frame, which would otherwise appear twice in
    // the list.
    std::vector<std::string> UndecoratedNames() const
    {
        std::vector<std::string> names;
        for (const Frame& frame : frames)
            if (frame.type != LastEntry)
                names.push_back(frame.undecoratedName);
        return names;
    }

    // A line shorter than `start` simply compares unequal, so it needs no check of its own.
    std::vector<std::string> LinesStartingWith(const std::string& start) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.compare(0, start.size(), start) == 0)
                found.push_back(line);
        return found;
    }

    // The default callbacks, called directly.
    void DefaultCallstackEntry(CallstackEntryType type, CallstackEntry& entry)
    {
        // The qualified name skips the override below, so `frames` and `order` stay untouched. The
        // formatted text still arrives in `lines`, because OnOutput is reached through the virtual
        // call.
        StackWalker::OnCallstackEntry(type, entry);
    }
    void DefaultDbgHelpErr(const char* text, DWORD lastError, DWORD64 address)
    {
        StackWalker::OnDbgHelpErr(text, lastError, address);
    }
    void DefaultLoadModule(const char* imageName, const char* moduleName, DWORD64 baseAddress,
                           DWORD size, DWORD result, const char* symbolType, const char* pdbName,
                           std::uint64_t fileVersion)
    {
        StackWalker::OnLoadModule(imageName, moduleName, baseAddress, size, result, symbolType,
                                  pdbName, fileVersion);
    }

protected:
    void OnSymInit(const char* searchPath, DWORD symOptions, const char* userName) override
    {
        // Like the other overrides, it notes the event first and then hands on to the base class,
        // which formats the line. Without that second step `lines` would stay empty.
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
        // The strings are copied, so the tests can look at them after the walk whatever becomes of
        // the entry. symbolTypeText may be null, and a std::string must not be built from null,
        // hence the empty text instead.
        frames.push_back({type, entry.address, entry.symbolName, entry.undecoratedName,
                          entry.sourceFile, entry.lineNumber, entry.moduleName,
                          entry.symbolTypeText != nullptr ? entry.symbolTypeText : ""});
        StackWalker::OnCallstackEntry(type, entry);
    }
    void OnDbgHelpErr(const char* text, DWORD lastError, DWORD64 address) override
    {
        // The name of the failed step becomes part of the event, so a test can look for one
        // failure, such as "Error StackWalk64", and put up with others.
        order.push_back(std::string("Error ") + text);
        StackWalker::OnDbgHelpErr(text, lastError, address);
    }
    void OnOutput(const char* text, bool) override { lines.emplace_back(text); }
};

// The options of the walks below: all but the symbol server.
constexpr int LocalOptions = StackWalker::OptionsAll & ~StackWalker::UseSymbolServer;

// Line of the ShowCallstack call in WalkInnermost. It is set at run time, so the expected line
// number stays right when code above it moves.
int s_walkLine = 0;

__attribute__((noinline)) void WalkInnermost(RecordingWalker& walker)
{
    // The call must stay on the line directly below this one. A line put between the two would
    // make the expected number wrong.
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
        // Looks for a part of the name, since the reported names also carry namespaces and
        // parameters. Names that match nothing are skipped, so other frames may lie in between.
        while (at < names.size() && names[at].find(name) == std::string::npos)
            ++at;
        if (at == names.size())
            return ::testing::AssertionFailure() << name << " missing or out of order";
        // Steps past the match, so that one frame cannot stand for two wanted names.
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
    // Which frames lack line information depends on the libraries beneath the test, so these
    // reports are dropped before the order is compared.
    for (const std::string& event : walker.order)
        if (event != "Error SymGetLineFromAddr64")
            order.push_back(event);
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], "SymInit");
    std::size_t at = 1;
    while (at < order.size() && order[at] == "LoadModule")
        ++at;
    // `at` now equals one for SymInit plus the number of modules, so a value above 2 asks for at
    // least two modules.
    EXPECT_GT(at, 2u);
    ASSERT_LT(at, order.size());
    EXPECT_EQ(order[at], "FirstEntry");
    // Stops short of the last event, which is checked separately as LastEntry.
    for (++at; at + 1 < order.size(); ++at)
        EXPECT_EQ(order[at], "NextEntry") << at;
    EXPECT_EQ(order.back(), "LastEntry");

    ASSERT_GE(walker.frames.size(), 5u);
    const Frame& last = walker.frames.back();
    const Frame& beforeLast = walker.frames[walker.frames.size() - 2];
    // LastEntry carries no frame of its own but the data of the last one reported.
    EXPECT_EQ(last.address, beforeLast.address);
    EXPECT_EQ(last.undecoratedName, beforeLast.undecoratedName);

    const std::vector<std::string> names = walker.UndecoratedNames();
    // A walk starts with ShowCallstack itself, unlike GetStackFramePtrs, which leaves its own
    // frame out.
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
    // The line has to be that of the call, although the return address already belongs to the code
    // after it.
    EXPECT_EQ(innermost->lineNumber, static_cast<std::uint32_t>(s_walkLine));
    EXPECT_EQ(innermost->symbolType, "PDB");
    EXPECT_EQ(innermost->moduleName, "orvane_diagnostics_tests");
    // symbolName keeps the mangled form, which starts with _Z for C++ functions, while
    // undecoratedName holds the readable one.
    EXPECT_THAT(innermost->symbolName, ::testing::StartsWith("_Z"));
    const std::string expectedLine = innermost->sourceFile + " (" + std::to_string(s_walkLine) +
                                     "): (anonymous namespace)::WalkInnermost((anonymous "
                                     "namespace)::RecordingWalker&)\n";
    EXPECT_THAT(walker.lines, ::testing::Contains(expectedLine));
}

namespace
{

// More than the 1000 repeats the walker accepts, so the cut falls inside the recursion and the
// frames of the test below it are never reached.
constexpr int RecursionDepth = 1100;

// The statement after the call matters here: without it the recursion could be compiled into a
// loop, and the stack would hold a single frame of this function.
__attribute__((noinline)) void Recurse(RecordingWalker& walker, int depth)
{
    if (depth == 0)
        walker.ShowCallstack();
    else
        Recurse(walker, depth - 1);
    asm volatile("" ::: "memory");
}

} // namespace

TEST(StackWalker, CutsAnEndlessRecursionAtTheLimit)
{
    RecordingWalker walker(LocalOptions);
    // Loads the modules up front, so a failure to do so is told apart from a walk that went wrong.
    ASSERT_TRUE(walker.LoadModules());
    Recurse(walker, RecursionDepth);

    // Every recursive frame returns to the same place; the walk stops once more than 1000 of
    // them came in a row, reports it, and still closes with LastEntry.
    std::map<std::uint64_t, int> recursiveFrames;
    // Counts the Recurse frames by address. LastEntry is left out, because it repeats the last of
    // them and would raise the count by one.
    for (const Frame& frame : walker.frames)
        if (frame.type != StackWalker::LastEntry &&
            frame.undecoratedName.find("Recurse") != std::string::npos)
            ++recursiveFrames[frame.address];
    // Two addresses are expected: the innermost call returns to the place after ShowCallstack, and
    // the calls around it return to the place after the recursive call.
    ASSERT_EQ(recursiveFrames.size(), 2u);
    // The address with the higher count is the one of the recursive call, as the other occurs
    // once.
    const std::uint64_t recursionAddress =
        std::max_element(recursiveFrames.begin(), recursiveFrames.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    // Depths 1 to 1100 would give 1100 such frames. The frame that brings the count above 1000 is
    // still reported, so 1001 are seen before the walk ends.
    EXPECT_EQ(recursiveFrames[recursionAddress], 1001);
    const std::string report = "ERROR: StackWalk64-Endless-Callstack!, GetLastError: 0 (Address: " +
                               Hex16(recursionAddress) + ")\n";
    EXPECT_THAT(walker.lines, ::testing::Contains(report));
    ASSERT_FALSE(walker.order.empty());
    EXPECT_EQ(walker.order.back(), "LastEntry");
    // The report of the cut comes directly before the closing entry, so a caller that waits for
    // LastEntry still gets it.
    EXPECT_EQ(walker.order[walker.order.size() - 2], "Error StackWalk64-Endless-Callstack!");
    EXPECT_EQ(walker.frames.back().address, recursionAddress);
    EXPECT_THAT(walker.UndecoratedNames(),
                ::testing::Not(::testing::Contains(::testing::HasSubstr("CutsAnEndless"))));
}

namespace
{

// A thread that stays inside ParkedInner until it is let go.
struct ParkedThread
{
    // Guards `parked`, `release` and `threadId`, which pass between the parked thread and the
    // test.
    std::mutex mutex;
    std::condition_variable changed;
    bool parked = false;
    bool release = false;
    DWORD threadId = 0;
    // Must stay the last member. Members are initialised in the order of their declaration, and
    // the new thread uses the mutex, the condition variable and the flags at once.
    std::thread thread;

    ParkedThread() : thread([this] { ParkedOuter(this); }) {}
    // Sets the flag under the mutex, so the parked thread cannot miss it between its check and its
    // sleep. The join would never return if a walk had left the thread suspended.
    ~ParkedThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        changed.notify_all();
        thread.join();
    }
    // Once it returns true, threadId can be read: it was written under the same mutex before
    // `parked` was set. It gives up after 30 seconds and returns false.
    bool WaitUntilParked()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return parked; });
    }

    __attribute__((noinline)) static void ParkedInner(ParkedThread* self)
    {
        std::unique_lock<std::mutex> lock(self->mutex);
        self->threadId = GetCurrentThreadId();
        self->parked = true;
        self->changed.notify_all();
        // The condition keeps the thread parked through a spurious wake-up, so its stack stays the
        // same while it is walked.
        self->changed.wait(lock, [self] { return self->release; });
        asm volatile("" ::: "memory");
    }
    __attribute__((noinline)) static void ParkedOuter(ParkedThread* self)
    {
        ParkedInner(self);
        asm volatile("" ::: "memory");
    }
};

} // namespace

TEST(StackWalker, ReadsTheStackOfAPausedThreadBetweenTwoThreads)
{
    ParkedThread parked;
    ASSERT_TRUE(parked.WaitUntilParked());
    RecordingWalker walker(LocalOptions);
    // The walk has to halt the thread and read its registers, which are the two rights asked for
    // here.
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, 0, parked.threadId);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(walker.ShowCallstack(thread));
    CloseHandle(thread);

    EXPECT_TRUE(HoldsInOrder(walker.UndecoratedNames(),
                             {"ParkedThread::ParkedInner", "ParkedThread::ParkedOuter"}));
    // The walking thread runs this test body, so its name among the frames would mean that the
    // wrong stack was read.
    EXPECT_THAT(walker.UndecoratedNames(),
                ::testing::Not(::testing::Contains(::testing::HasSubstr("ReadsTheStack"))));
    EXPECT_EQ(walker.order.back(), "LastEntry");
    // The destructor lets it go and joins it: it was resumed.
}

TEST(StackWalker, ReadsMemoryThroughTheGivenReader)
{
    // Reaches the reader through the userData pointer, because the reader is a plain function
    // pointer and its lambda can capture nothing.
    struct Counter
    {
        int calls = 0;
        bool fail = false;
    };
    const StackWalker::PReadProcessMemoryRoutine reader = [](HANDLE process, DWORD64 address,
                                                             void* buffer, DWORD size, DWORD* read,
                                                             void* userData) -> BOOL
    {
        auto* counter = static_cast<Counter*>(userData);
        ++counter->calls;
        // The call is counted before it fails, so the failing round also shows that the reader was
        // asked.
        if (counter->fail)
            return 0;
        // ReadProcessMemory reports the count as a SIZE_T and the callback as a DWORD. The
        // separate variable keeps the call from writing the wider type into the narrower one.
        SIZE_T done = 0;
        const BOOL ok =
            ReadProcessMemory(process, reinterpret_cast<const void*>(address), buffer, size, &done);
        *read = static_cast<DWORD>(done);
        return ok;
    };
    for (const bool fail : {false, true})
    {
        SCOPED_TRACE(fail ? "failing reader" : "reader");
        RecordingWalker walker(LocalOptions);
        Counter counter;
        counter.fail = fail;
        ASSERT_TRUE(walker.ShowCallstack(GetCurrentThread(), nullptr, reader, &counter));
        // The walked thread is the current one, whose memory could be read directly, yet the reads
        // must still go through the given reader.
        EXPECT_GT(counter.calls, 0);
        if (!fail)
        {
            EXPECT_GT(walker.frames.size(), 3u);
            // Compares whole events, so a frame without a symbol or a line is accepted and just a
            // failed unwinding step is not.
            EXPECT_THAT(walker.order, ::testing::Not(::testing::Contains("Error StackWalk64")));
            continue;
        }
        // Without memory no frame can be unwound: the first one is reported, then the failure,
        // then LastEntry.
        ASSERT_EQ(walker.frames.size(), 2u);
        // The first frame needs no memory, as its address comes from the registers. The step to
        // its caller does, so the walk ends there, while ShowCallstack still returns true.
        EXPECT_EQ(walker.frames[0].type, StackWalker::FirstEntry);
        EXPECT_EQ(walker.frames[1].type, StackWalker::LastEntry);
        EXPECT_THAT(walker.lines,
                    ::testing::Contains("ERROR: StackWalk64, GetLastError: 0 (Address: " +
                                        Hex16(walker.frames[0].address) + ")\n"));
    }
}

TEST(StackWalker, FailsWithoutTheDebugInfoLibrary)
{
    // A name that cannot be opened, and a library without libdwfl's functions.
    for (const char* library : {"libdw-missing.so.9", "libm.so.6"})
    {
        SCOPED_TRACE(library);
        // The setting is shared by all walkers, so the old name is put back at the end of each
        // round. The checks before that are EXPECTs, which go on after a failure and so reach that
        // line.
        const std::string previous = StackWalker::SetDebugInfoLibrary(library);
        RecordingWalker walker(LocalOptions);
        // Cleared before each call, so the code checked afterwards comes from that call and not
        // from an earlier one.
        SetLastError(0);
        EXPECT_FALSE(walker.LoadModules());
        EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
        SetLastError(0);
        EXPECT_FALSE(walker.ShowCallstack());
        EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
        StackWalker::SetDebugInfoLibrary(previous);
        EXPECT_TRUE(walker.frames.empty());
        // The report shows 0 as its error, although the caller finds ERROR_DLL_INIT_FAILED after
        // the call. The expected text depends on SetLastError(0) above.
        EXPECT_THAT(walker.lines,
                    ::testing::Contains("ERROR: Error while initializing dbghelp.dll, "
                                        "GetLastError: 0 (Address: 0000000000000000)\n"));
    }
}

namespace
{

// The helper program parked in a known chain of calls, with pipes to its standard streams.
class ParkedChild
{
public:
    // The order matters: closing the pipe to the helper ends its read, and it then leaves its
    // chain of calls and exits. Waiting for it first would block for good. The wait also reaps the
    // process, and is repeated when a signal interrupts it.
    ~ParkedChild()
    {
        if (m_toChild >= 0)
            ::close(m_toChild);
        if (m_fromChild >= 0)
            ::close(m_fromChild);
        int status = 0;
        if (m_pid > 0)
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
            {
            }
    }

    // Starts the helper and waits (at most 30 s) until it says it is parked.
    ::testing::AssertionResult Start()
    {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return ::testing::AssertionFailure() << "pipe: " << std::strerror(errno);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The helper gets one end of each pipe as its standard streams and closes the other ends.
        // If it kept the writing end of its own input, its read would never see the end of the
        // stream.
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const std::string program = std::string(ORVANE_HELPER_DIR) + "/StackWalkerHelper";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        // posix_spawn returns the error number itself, so the message below is made from the
        // result and not from errno.
        const int spawned =
            ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        // The helper's ends are closed in this process by now, so a read from the helper returns 0
        // once it has died. These two are stored even when the start failed, so the destructor
        // closes them.
        m_toChild = input[1];
        m_fromChild = output[0];
        if (spawned != 0)
        {
            // After a failed start the value is unspecified. Resetting it keeps the destructor
            // from waiting for a process that does not exist.
            m_pid = -1;
            return ::testing::AssertionFailure() << program << ": " << std::strerror(spawned);
        }
        std::string said;
        // A pipe may deliver the message in pieces, so they are joined until the line end has
        // come. The limit of 30 seconds applies to each piece.
        while (said.find('\n') == std::string::npos)
        {
            pollfd ready{m_fromChild, POLLIN, 0};
            if (::poll(&ready, 1, 30000) <= 0)
                return ::testing::AssertionFailure() << "the helper did not get ready";
            char buffer[64];
            const ssize_t got = ::read(m_fromChild, buffer, sizeof buffer);
            if (got <= 0)
                return ::testing::AssertionFailure() << "the helper ended";
            said.append(buffer, static_cast<std::size_t>(got));
        }
        if (said != "ready\n")
            return ::testing::AssertionFailure() << "the helper said " << said;
        return WaitUntilBlockedInRead();
    }

    pid_t Pid() const { return m_pid; }

private:
    // The helper says it is ready just before it reads; two readers of its stack see the same
    // frames only once it sleeps inside that read (system call 0), which /proc shows.
    ::testing::AssertionResult WaitUntilBlockedInRead() const
    {
        // The first field of this file is the number of the system call in which the process
        // sleeps, or a word while it runs. It is opened anew in each round to get the current
        // state.
        const std::string path = "/proc/" + std::to_string(m_pid) + "/syscall";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            std::ifstream file(path);
            std::string number;
            if (file >> number && number == "0")
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ::testing::AssertionFailure() << "the helper never blocked in its read";
    }

    // Negative values mean that there is nothing to close or to wait for, so an object that was
    // never started can be destroyed.
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
};

// Returns the first executable file of that name in the order of PATH, or an empty string if there
// is none. Empty entries of PATH are skipped, and without PATH two usual folders are searched.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return "";
}

// The program counters eu-stack prints for the first thread it lists.
std::vector<std::uint64_t> PeerFrames(const std::string& output)
{
    std::vector<std::uint64_t> frames;
    std::istringstream lines(output);
    std::string line;
    // Takes the address from a line such as "#1  0x00007f12 main", which gives 0x7F12. Lines of
    // another form are passed over.
    const std::regex frame(R"(^#\d+\s+0x([0-9a-f]+)\b.*)");
    bool inThread = false;
    while (std::getline(lines, line))
    {
        // The first TID line opens the list and the second ends it, so the frames of further
        // threads are not mixed in. Anything before the first is ignored.
        if (line.compare(0, 4, "TID ") == 0)
        {
            if (inThread)
                break;
            inThread = true;
            continue;
        }
        std::smatch match;
        if (inThread && std::regex_match(line, match, frame))
            frames.push_back(std::stoull(match[1].str(), nullptr, 16));
    }
    return frames;
}

} // namespace

TEST(StackWalker, ReadsTheStackOfAnotherProcessAsTheDebuggerToolsDo)
{
    const std::string euStack = FindProgram("eu-stack");
    ASSERT_FALSE(euStack.empty()) << "eu-stack (elfutils) is not installed";
    ParkedChild child;
    ASSERT_TRUE(child.Start());

    // The tool has finished and let go of the helper when this returns. A process can have just
    // one tracer, so the walk below must not overlap with it.
    const Orvane::Test::ProcessResult peer =
        Orvane::Test::RunProcess({euStack, "-p", std::to_string(child.Pid())});
    // Some systems and containers forbid tracing. That says nothing about the walker, so the test
    // is skipped; other failures show up in the check of the frame count.
    if (peer.exitCode != 0 && peer.err.find("Operation not permitted") != std::string::npos)
        GTEST_SKIP() << "ptrace is not permitted here: " << peer.err;
    const std::vector<std::uint64_t> expected = PeerFrames(peer.out);
    // The three helper functions and main already make four, so fewer would mean that the tool's
    // output was not understood.
    ASSERT_GE(expected.size(), 4u) << peer.out << peer.err;

    HANDLE process = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, 0,
                                 static_cast<DWORD>(child.Pid()));
    // On Linux the main thread of a process has the process id as its thread id, so the same
    // number opens both.
    HANDLE thread =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, 0, static_cast<DWORD>(child.Pid()));
    ASSERT_NE(process, nullptr);
    ASSERT_NE(thread, nullptr);
    RecordingWalker walker(LocalOptions, nullptr, static_cast<DWORD>(child.Pid()), process);
    SetLastError(0);
    const BOOL walked = walker.ShowCallstack(thread);
    // A refusal to trace arrives here as an errno value in the last error. It was cleared before
    // the walk, so an older one cannot cause the skip.
    if (!walked && GetLastError() == EPERM)
        GTEST_SKIP() << "ptrace is not permitted here";
    ASSERT_TRUE(walked);

    std::vector<std::uint64_t> frames;
    for (const Frame& frame : walker.frames)
        if (frame.type != StackWalker::LastEntry)
            frames.push_back(frame.address);
    // The addresses must agree one by one and in number. That works because the helper sleeps in
    // the same read for both tools, so its stack does not change between them.
    EXPECT_EQ(frames, expected) << peer.out;
    EXPECT_TRUE(HoldsInOrder(walker.UndecoratedNames(),
                             {"HelperParked", "HelperMiddle", "HelperOuter", "main"}));
    const std::vector<std::string> modules = walker.LinesStartingWith(
        std::string(ORVANE_HELPER_DIR) + "/StackWalkerHelper:StackWalkerHelper (");
    // The helper's own program file must be listed, and just once, even if several parts of it are
    // mapped.
    EXPECT_EQ(modules.size(), 1u);
    CloseHandle(thread);
    CloseHandle(process);
}

namespace
{

using ScopedVariable = Orvane::Test::ScopedEnvironmentVariable;

// Gives an empty string when no such line was written, so the comparison in the test fails with a
// readable message.
std::string SymInitLine(RecordingWalker& walker)
{
    const std::vector<std::string> lines = walker.LinesStartingWith("SymInit: ");
    return lines.empty() ? std::string() : lines.front();
}

} // namespace

TEST(StackWalker, BuildsTheSymbolSearchPath)
{
    const std::string directory = std::filesystem::current_path().string();
    const std::string executableFolder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const std::string user = account->pw_name;
    const std::string server = "http://127.0.0.1:8002";
    const std::string previousServer = StackWalker::SetSymbolServerAddress(server);
    // The part that each built path shares, in fixed order: the current directory as a dot, the
    // same directory by name, then the folder of the program.
    const std::string common = ".;" + directory + ";" + executableFolder + ";";
    const std::string system = "/usr/lib/debug;/usr/lib/debug/.build-id;";
    // The expected paths name the cache under HOME although this variable points elsewhere, so it
    // must have no influence on the search path.
    ScopedVariable cache("DEBUGINFOD_CACHE_PATH", "/nonexistent/cache");

    struct Case
    {
        const char* name;
        int options;
        const char* symbolPath;
        const char* symbolVariable;
        const char* alternateVariable;
        const char* home;
        std::string expected;
    };
    // A given path comes first, then the common part, the two variables, the system folders and at
    // last the server. A given path is enough to start the building even with no options. Without
    // either, the variables are ignored and a short fixed path is used. With no HOME, the cache
    // lies under /tmp.
    const Case cases[] = {
        {"defaults", StackWalker::OptionsAll, nullptr, nullptr, nullptr, "/home/walker",
         common + system + "SRV*/home/walker/.cache/debuginfod_client*" + server + ";"},
        {"without the server", LocalOptions, nullptr, nullptr, nullptr, "/home/walker",
         common + system},
        {"server without HOME", StackWalker::BuildSearchPath | StackWalker::UseSymbolServer,
         nullptr, nullptr, nullptr, nullptr,
         common + system + "SRV*/tmp/.cache/debuginfod_client*" + server + ";"},
        {"variables and a given path", LocalOptions, "/opt/symbols", "/srv/a;/srv/b",
         "/srv/alternate", "/home/walker",
         "/opt/symbols;" + common + "/srv/a;/srv/b;/srv/alternate;" + system},
        {"a given path turns the building on", 0, "/opt/symbols", nullptr, nullptr, "/home/walker",
         "/opt/symbols;" + common + system},
        {"no building", StackWalker::QueryFileVersion, nullptr, "/srv/a", nullptr, "/home/walker",
         ".debug;/usr/lib/debug;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The three variables live for one round, so a case does not see the values of the one
        // before it.
        ScopedVariable symbolVariable("_NT_SYMBOL_PATH", c.symbolVariable);
        ScopedVariable alternateVariable("_NT_ALTERNATE_SYMBOL_PATH", c.alternateVariable);
        ScopedVariable home("HOME", c.home);
        RecordingWalker walker(c.options, c.symbolPath);
        ASSERT_TRUE(walker.LoadModules());
        EXPECT_EQ(SymInitLine(walker), "SymInit: Symbol-SearchPath: '" + c.expected +
                                           "', symOptions: 534, UserName: '" + user + "'\n");
    }
    // The address is shared by all walkers, so later tests must find the earlier one again.
    StackWalker::SetSymbolServerAddress(previousServer);
}

TEST(StackWalker, ListsModulesWithTheVersionsInTheirFileNames)
{
    // libstdc++ from the loader's own records: its real file, and where it is mapped.
    Dl_info info{};
    // The symbol is std::terminate, which lives in libstdc++, so the loader names that library's
    // file and its base address without help from the walker.
    ASSERT_NE(::dladdr(::dlsym(RTLD_DEFAULT, "_ZSt9terminatev"), &info), 0);
    // The loader may know the library by a link with a short version. The real file name carries
    // the three numbers that the walker has to read.
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname);
    const std::string name = library.filename().string();
    std::smatch version;
    ASSERT_TRUE(
        std::regex_match(name, version, std::regex(R"(libstdc\+\+\.so\.(\d+)\.(\d+)\.(\d+))")));
    const std::string base = Hex16(reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();

    RecordingWalker withVersions(StackWalker::QueryFileVersion);
    ASSERT_TRUE(withVersions.LoadModules());
    const std::vector<std::string> libraryLines =
        withVersions.LinesStartingWith(library.string() + ":" + name + " (");
    ASSERT_EQ(libraryLines.size(), 1u);
    EXPECT_THAT(libraryLines[0],
                ::testing::MatchesRegex("[^ ]+ \\(" + base +
                                        "\\), size: [1-9][0-9]* \\(result: 0\\), SymType: "
                                        "'(-exported-|SYM|PDB)', PDB: '[^']+', fileVersion: " +
                                        version[1].str() + "\\." + version[2].str() + "\\." +
                                        version[3].str() + "\\.0\n"));
    // A name without a version gives the line without one.
    const std::vector<std::string> executableLines =
        withVersions.LinesStartingWith(executable + ":orvane_diagnostics_tests (");
    ASSERT_EQ(executableLines.size(), 1u);
    // The pattern has to match the whole line, so ending it right after the PDB name proves that
    // no version follows.
    EXPECT_THAT(executableLines[0],
                ::testing::MatchesRegex(".*, SymType: 'PDB', PDB: '" + executable + "'\n"));

    RecordingWalker withoutVersions(0);
    ASSERT_TRUE(withoutVersions.LoadModules());
    // Module lines start with the full path of the file, so this shows that the modules are still
    // listed when no option is set and the check below does not pass on an empty list.
    EXPECT_GT(withoutVersions.LinesStartingWith("/").size(), 3u);
    EXPECT_THAT(withoutVersions.lines,
                ::testing::Each(::testing::Not(::testing::HasSubstr("fileVersion"))));
}

TEST(StackWalker, FormatsTheDefaultLines)
{
    struct Case
    {
        const char* name;
        StackWalker::CallstackEntryType type;
        std::uint64_t address;
        const char* symbolName;
        const char* undecoratedName;
        const char* undecoratedFullName;
        const char* sourceFile;
        std::uint32_t lineNumber;
        const char* moduleName;
        // Left empty where the callback must write nothing, as for address 0 and for the closing
        // entry.
        std::vector<std::string> expected;
    };
    // With a source file the line gives file, line and function and leaves out address and module.
    // Without one it gives address and module, with a fixed text for each missing part. The full
    // name is preferred to the short one, so "foo(int)" wins over "foo".
    const Case cases[] = {
        {"nothing known",
         StackWalker::NextEntry,
         0x1234,
         "",
         "",
         "",
         "",
         0,
         "",
         {"0000000000001234 ((module-name not available)): (filename not available): "
          "(function-name not available)\n"}},
        {"no source file",
         StackWalker::FirstEntry,
         0x7F00DEADBEEF,
         "_Z3fooi",
         "foo",
         "foo(int)",
         "",
         0,
         "libx.so.1",
         {"00007F00DEADBEEF (libx.so.1): (filename not available): foo(int)\n"}},
        {"name only",
         StackWalker::NextEntry,
         0xABCDEF0123456789,
         "bar",
         "bar",
         "",
         "",
         0,
         "liby.so",
         {"ABCDEF0123456789 (liby.so): (filename not available): bar\n"}},
        {"with a source line",
         StackWalker::NextEntry,
         0x401000,
         "_Z3fooi",
         "foo",
         "foo(int)",
         "/src/foo.cpp",
         42,
         "app",
         {"/src/foo.cpp (42): foo(int)\n"}},
        {"address 0", StackWalker::NextEntry, 0, "x", "", "", "", 0, "", {}},
        {"last entry", StackWalker::LastEntry, 0x1234, "x", "", "", "", 0, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh walker for each case, so `lines` holds the output of this one alone.
        RecordingWalker walker;
        auto entry = std::make_unique<StackWalker::CallstackEntry>();
        // Clears the fields that no case sets, including the pointer symbolTypeText, which
        // RecordingWalker and the formatting may look at.
        std::memset(entry.get(), 0, sizeof *entry);
        entry->address = c.address;
        std::strcpy(entry->symbolName, c.symbolName);
        std::strcpy(entry->undecoratedName, c.undecoratedName);
        std::strcpy(entry->undecoratedFullName, c.undecoratedFullName);
        std::strcpy(entry->sourceFile, c.sourceFile);
        entry->lineNumber = c.lineNumber;
        std::strcpy(entry->moduleName, c.moduleName);
        walker.DefaultCallstackEntry(c.type, *entry);
        EXPECT_EQ(walker.lines, c.expected);
    }

    RecordingWalker walker;
    walker.DefaultDbgHelpErr("SymGetSymFromAddr64", 487, 0);
    // The version is packed as four numbers of 16 bits, the highest first: 0x0001, 0x0002, 0x0000
    // and 0x0000 are written as 1.2.0.0.
    walker.DefaultLoadModule("/lib/liba.so.1.2", "liba.so.1.2", 0x7F0000001000, 4096, 0, "SYM",
                             "/lib/liba.so.1.2", 0x0001000200000000);
    // A version of 0 means that none is known, so the line ends after the PDB name and does not
    // show 0.0.0.0. An empty PDB name still gets its quotes.
    walker.DefaultLoadModule("/bin/app", "app", 0x400000, 8192, 126, "-unknown-", "", 0);
    const std::vector<std::string> expected = {
        "ERROR: SymGetSymFromAddr64, GetLastError: 487 (Address: 0000000000000000)\n",
        "/lib/liba.so.1.2:liba.so.1.2 (00007F0000001000), size: 4096 (result: 0), SymType: "
        "'SYM', PDB: '/lib/liba.so.1.2', fileVersion: 1.2.0.0\n",
        "/bin/app:app (0000000000400000), size: 8192 (result: 126), SymType: '-unknown-', "
        "PDB: ''\n"};
    EXPECT_EQ(walker.lines, expected);
}

namespace
{

// Code in an anonymous mapping, which no module covers: it calls `function(argument)`.
class AnonymousCode
{
public:
    AnonymousCode()
    {
        // mov %rdi,%rax; mov %rsi,%rdi; sub $8,%rsp; call *%rax; add $8,%rsp; ret
        static const unsigned char code[] = {0x48, 0x89, 0xF8, 0x48, 0x89, 0xF7, 0x48, 0x83, 0xEC,
                                             0x08, 0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x08, 0xC3};
        // The page is writable while the code is copied in and becomes executable afterwards, so
        // it is never both, which some systems refuse.
        m_page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_page == MAP_FAILED)
            return;
        std::memcpy(m_page, code, sizeof code);
        if (::mprotect(m_page, 4096, PROT_READ | PROT_EXEC) != 0)
        {
            ::munmap(m_page, 4096);
            // Marks the object as unusable, so Ready() returns false and the destructor does not
            // unmap the page a second time.
            m_page = MAP_FAILED;
        }
    }
    ~AnonymousCode()
    {
        if (m_page != MAP_FAILED)
            ::munmap(m_page, 4096);
    }
    // Has to be asked before Call(), which jumps into the page without a check of its own.
    bool Ready() const { return m_page != MAP_FAILED; }
    void Call(void (*function)(void*), void* argument) const
    {
        // The page is called as a function with two arguments, which arrive in %rdi and %rsi. The
        // code moves the second into the place of the first and calls `function` with it.
        reinterpret_cast<void (*)(void (*)(void*), void*)>(m_page)(function, argument);
    }
    std::uint64_t Start() const { return reinterpret_cast<std::uintptr_t>(m_page); }

private:
    void* m_page = MAP_FAILED;
};

// Takes a void pointer, because the code in the page can pass on one plain argument to a function
// of this type.
__attribute__((noinline)) void WalkFromAnonymousCode(void* walker)
{
    static_cast<RecordingWalker*>(walker)->ShowCallstack();
    asm volatile("" ::: "memory");
}

} // namespace

TEST(StackWalker, WritesAFrameOutsideEveryModuleWithoutNames)
{
    AnonymousCode code;
    ASSERT_TRUE(code.Ready());
    RecordingWalker walker(LocalOptions);
    ASSERT_TRUE(walker.LoadModules());
    code.Call(WalkFromAnonymousCode, &walker);

    const auto outside =
        std::find_if(walker.frames.begin(), walker.frames.end(),
                     [&](const Frame& frame) {
                         return frame.address > code.Start() && frame.address < code.Start() + 4096;
                     });
    ASSERT_NE(outside, walker.frames.end());
    // The instructions up to and including the call take 3, 3, 4 and 2 bytes, so the return
    // address lies 12 bytes into the page.
    EXPECT_EQ(outside->address, code.Start() + 12);
    EXPECT_THAT(walker.lines,
                ::testing::Contains(Hex16(outside->address) +
                                    " ((module-name not available)): (filename not available): "
                                    "(function-name not available)\n"));
    // The missing symbol is also reported as an error with the same address, and the frame is
    // written all the same.
    EXPECT_THAT(walker.lines,
                ::testing::Contains("ERROR: SymGetSymFromAddr64, GetLastError: 126 (Address: " +
                                    Hex16(outside->address) + ")\n"));
}

namespace
{

// While set, the nothrow allocation of one frame record fails, as it would with the memory
// exhausted; every other allocation goes on as before.
std::atomic<bool> s_failFrameRecord{false};

} // namespace

// Replaces the nothrow form for the whole test program, so it has to serve other users too. The
// size picks out the frame record, and the exchange clears the flag in the same step, so exactly
// one allocation fails. Requests of another size do not use the flag up.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (size == sizeof(StackWalker::CallstackEntry) && s_failFrameRecord.exchange(false))
        return nullptr;
    // The ordinary operator new reports exhausted memory by throwing. This form is noexcept and
    // must return null instead, as an exception leaving it would end the program.
    try
    {
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

// The blocks come from the ordinary operator new, so they go back through the ordinary operator
// delete. This form is called when a constructor throws inside a nothrow new expression.
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    ::operator delete(block);
}

TEST(StackWalker, FailsWhenTheFrameRecordCannotBeAllocated)
{
    RecordingWalker walker(LocalOptions);
    ASSERT_TRUE(walker.LoadModules());
    // Set after the modules are loaded, so that the failure hits the walk itself.
    s_failFrameRecord = true;
    SetLastError(0);
    EXPECT_FALSE(walker.ShowCallstack());
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    // A cleared flag proves that the walk did ask for the record this way. Otherwise the failure
    // above could have had another cause, and the flag would hit a later test.
    EXPECT_FALSE(s_failFrameRecord.load());
    EXPECT_TRUE(walker.frames.empty());

    // The next walk has its record again.
    EXPECT_TRUE(walker.ShowCallstack());
    // The failed walk left the walker usable: the flag is spent, so the same object now reports
    // its frames.
    EXPECT_FALSE(walker.frames.empty());
}
