// Tests of the process, thread and context stand-ins the stack walker reads through.
#include "orvane/platform/ProcessApi.h"

#include "orvane/platform/LastError.h"
#include "orvane/platform/ThreadContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

// Kept out of line so that the captured instruction pointer can be checked against this function's
// own address range.
__attribute__((noinline)) void CaptureHere(CONTEXT& context)
{
    // A callee-saved register keeps its value across the call, so the capture must see it.
    register std::uint64_t marker asm("r12") = 0x1122334455667788u;
    // The empty statement claims to read and change the marker, so the compiler must really load
    // the constant into r12 before the call.
    asm volatile("" : "+r"(marker));
    RtlCaptureContext(&context);
    // Uses the marker once more, so it counts as needed until after the capture.
    asm volatile("" : "+r"(marker));
}

} // namespace

TEST(ProcessApi, CapturesTheCallersRegisters)
{
    CONTEXT context{};
    CaptureHere(context);
    EXPECT_EQ(context.ContextFlags, CONTEXT_FULL);
    EXPECT_EQ(context.R12, 0x1122334455667788u);
    const auto start = reinterpret_cast<std::uintptr_t>(&CaptureHere);
    // The captured address is the return address in CaptureHere, so it lies above the function's
    // start; 256 bytes is a loose bound on its length.
    EXPECT_GT(context.Rip, start);
    EXPECT_LT(context.Rip, start + 256);
    // The stack pointer is the caller's, within this thread's stack, below this frame.
    int local = 0;
    // The stack grows downwards, so the called function's stack pointer is below this local, and
    // within 64 KB for so shallow a call.
    EXPECT_LT(context.Rsp, reinterpret_cast<std::uintptr_t>(&local));
    EXPECT_GT(context.Rsp, reinterpret_cast<std::uintptr_t>(&local) - 65536);
}

TEST(ProcessApi, ReadsMemoryWithoutFaulting)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    void* pages = ::mmap(nullptr, static_cast<std::size_t>(2 * pageSize), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* first = static_cast<char*>(pages);
    std::memset(first, 'x', static_cast<std::size_t>(pageSize));
    // Two adjoining pages, the first filled with 'x' and the second without access: a plain read
    // across the border would end the process.
    ASSERT_EQ(::mprotect(first + pageSize, static_cast<std::size_t>(pageSize), PROT_NONE), 0);

    struct Case
    {
        const char* name;
        const char* address;
        SIZE_T size;
        BOOL result;
        SIZE_T read;
        DWORD error;
    };
    // The second case starts 8 bytes before the border and asks for 16: it fails, but reports the
    // 8 bytes it could copy. With nothing copied at all, the system's own error number is the last
    // error. Size 0 succeeds.
    const Case cases[] = {
        {"readable", first, 16, 1, 16, 0},
        {"across into an unreadable page", first + pageSize - 8, 16, 0, 8, ERROR_PARTIAL_COPY},
        {"unreadable", first + pageSize, 16, 0, 0, 14 /* EFAULT */},
        {"nothing", first, 0, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        char buffer[16] = {};
        // A value no case expects, so a call that leaves the count unset is noticed even where 0
        // is the right answer.
        SIZE_T read = 99;
        // Clears the error of the previous case, so the cases that expect 0 show that success sets
        // none.
        SetLastError(0);
        EXPECT_EQ(ReadProcessMemory(GetCurrentProcess(), c.address, buffer, c.size, &read),
                  c.result);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::string(buffer, c.read), std::string(c.read, 'x'));
    }
    ::munmap(pages, static_cast<std::size_t>(2 * pageSize));
}

TEST(ProcessApi, CopiesTextsTheWindowsWay)
{
    const std::string directory = std::filesystem::current_path().string();
    char buffer[PATH_MAX + 1];
    // On success the length is returned without the terminating zero; if the buffer is too small,
    // the size returned includes it. A result below the buffer size therefore means success.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), directory.size());
    EXPECT_EQ(buffer, directory);
    // Too small: nothing copied, the size needed with the terminating zero.
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(GetCurrentDirectoryA(2, buffer), directory.size() + 1);
    EXPECT_STREQ(buffer, "untouched");

    ::setenv("ORVANE_PROCESS_API_TEST", "value", 1);
    EXPECT_EQ(GetEnvironmentVariableA("ORVANE_PROCESS_API_TEST", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "value");
    // The text has 5 characters and a buffer of 5 leaves no room for the zero, so the answer is
    // the 6 needed.
    EXPECT_EQ(GetEnvironmentVariableA("ORVANE_PROCESS_API_TEST", buffer, 5), 6u);
    ::unsetenv("ORVANE_PROCESS_API_TEST");
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableA("ORVANE_PROCESS_API_TEST", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), executable.size());
    EXPECT_EQ(buffer, executable);
    // Cut to fit, the size returned, the buffer terminated.
    SetLastError(0);
    // A module name is handled differently from the two calls above: 4 characters and the zero are
    // stored, and the buffer size itself is returned, so the last error tells that the name was
    // cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer), executable.substr(0, 4));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    // Copied at once, because a later lookup of an account may overwrite the entry that the
    // pointer leads to.
    const std::string user = account->pw_name;
    // The size goes in as the room available and comes back as the length with the zero, on
    // success and also when the buffer was too small.
    DWORD size = sizeof buffer;
    EXPECT_TRUE(GetUserNameA(buffer, &size));
    EXPECT_EQ(buffer, user);
    EXPECT_EQ(size, user.size() + 1);
    // Room for the zero alone, so the call fails and replaces the 1 with the size needed.
    size = 1;
    EXPECT_FALSE(GetUserNameA(buffer, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, user.size() + 1);
}

TEST(ProcessApi, HandlesStandForIds)
{
    EXPECT_EQ(GetProcessId(GetCurrentProcess()), static_cast<DWORD>(::getpid()));
    EXPECT_EQ(GetThreadId(GetCurrentThread()), static_cast<DWORD>(::gettid()));
    // The current process is opened by its id here, which gives a handle that has to be closed,
    // unlike the one from GetCurrentProcess.
    HANDLE process = OpenProcess(PROCESS_VM_READ, 0, static_cast<DWORD>(::getpid()));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(GetProcessId(process), static_cast<DWORD>(::getpid()));
    EXPECT_TRUE(CloseHandle(process));

    // No such process or thread (above the kernel's largest id).
    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_VM_READ, 0, 0x7FFFFFF0u), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Cleared again because both calls expect the same error; the first one's would otherwise
    // satisfy the second check.
    SetLastError(0);
    EXPECT_EQ(OpenThread(THREAD_GET_CONTEXT, 0, 0x7FFFFFF0u), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // The calling thread cannot pause itself, and a thread not paused cannot be resumed.
    SetLastError(0);
    // Failure is -1 converted to DWORD, all bits set, since 0 is a valid earlier suspend count.
    EXPECT_EQ(SuspendThread(GetCurrentThread()), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ResumeThread(GetCurrentThread()), static_cast<DWORD>(-1));
    CONTEXT context{};
    // The calling thread is running, not paused, so its registers cannot be read this way;
    // RtlCaptureContext serves that case.
    EXPECT_FALSE(GetThreadContext(GetCurrentThread(), &context));
}
