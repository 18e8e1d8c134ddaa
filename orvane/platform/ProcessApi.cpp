// Process and thread handles over process and thread ids, memory reads through process_vm_readv.
#include "orvane/platform/ProcessApi.h"

#include "orvane/platform/LastError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace
{

// The pseudo-handles are the two highest pointer values. OpenProcess and OpenThread refuse ids
// above INT_MAX, so no handle they return can equal one.
HANDLE const CurrentProcessHandle = reinterpret_cast<HANDLE>(~std::uintptr_t{0});
HANDLE const CurrentThreadHandle = reinterpret_cast<HANDLE>(~std::uintptr_t{1});

// The id itself becomes the pointer value, which must not be dereferenced. The handle keeps no
// hold on the process or thread, which may end while the handle is in use.
HANDLE HandleOf(DWORD id)
{
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(id));
}

bool ProcEntryExists(DWORD id)
{
    struct stat facts
    {
    };
    const std::string path = "/proc/" + std::to_string(id);
    // Id 0 is refused because its handle would be null, which callers read as failure. Ids above
    // INT_MAX do not fit a pid_t.
    return id != 0 && id <= INT_MAX && ::stat(path.c_str(), &facts) == 0;
}

// Copies `text` with its terminating zero when it fits, the Windows way of the *A queries that
// return the length or the size needed.
DWORD CopyWhenItFits(const std::string& text, char* buffer, DWORD size)
{
    // The result tells both cases apart: "/tmp" with size 5 is copied and gives 4, with size 4 it
    // is not copied and gives 5. A result below `size` therefore means success.
    if (buffer == nullptr || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Reads through /proc/PID/mem where process_vm_readv is not allowed.
SIZE_T ReadThroughProcMem(pid_t pid, const void* address, void* buffer, SIZE_T size)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/mem";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    SIZE_T done = 0;
    while (done < size)
    {
        // The file offset is the address in the other process, moved on by what has already been
        // read.
        const ssize_t got =
            ::pread(fd, static_cast<char*>(buffer) + done, size - done,
                    static_cast<off_t>(reinterpret_cast<std::uintptr_t>(address) + done));
        // A signal interrupted the call before it read anything, so the same piece is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        // An error or end of file stops the loop; the bytes read so far still count.
        if (got <= 0)
            break;
        done += static_cast<SIZE_T>(got);
    }
    // close may change errno, which ReadProcessMemory still needs to report why the read stopped.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return done;
}

} // namespace

HANDLE GetCurrentProcess() noexcept
{
    return CurrentProcessHandle;
}

HANDLE GetCurrentThread() noexcept
{
    return CurrentThreadHandle;
}

DWORD GetCurrentProcessId() noexcept
{
    return static_cast<DWORD>(::getpid());
}

DWORD GetCurrentThreadId() noexcept
{
    // This is the kernel's thread id, not a pthread_t, so it matches the /proc entries OpenThread
    // checks.
    return static_cast<DWORD>(::gettid());
}

HANDLE OpenProcess(DWORD /*access*/, BOOL /*inheritHandle*/, DWORD processId) noexcept
{
    if (!ProcEntryExists(processId))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return HandleOf(processId);
}

HANDLE OpenThread(DWORD /*access*/, BOOL /*inheritHandle*/, DWORD threadId) noexcept
{
    // /proc/TID exists for every thread of every process, though it is not listed.
    if (!ProcEntryExists(threadId))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return HandleOf(threadId);
}

BOOL CloseHandle(HANDLE /*handle*/) noexcept
{
    return 1;
}

DWORD GetProcessId(HANDLE process) noexcept
{
    if (process == CurrentProcessHandle)
        return GetCurrentProcessId();
    // Only converts the number back, without checking that the process still exists; a null handle
    // gives 0.
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(process));
}

DWORD GetThreadId(HANDLE thread) noexcept
{
    if (thread == CurrentThreadHandle)
        return GetCurrentThreadId();
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(thread));
}

BOOL ReadProcessMemory(HANDLE process, const void* baseAddress, void* buffer, SIZE_T size,
                       SIZE_T* bytesRead) noexcept
{
    const auto pid = static_cast<pid_t>(GetProcessId(process));
    SIZE_T done = 0;
    // An empty read skips the system call and succeeds with a count of 0, whatever the handle or
    // address.
    if (size > 0)
    {
        iovec local{buffer, size};
        iovec remote{const_cast<void*>(baseAddress), size};
        // The kernel does the copying, so an unreadable address comes back as an error or a short
        // count instead of a signal.
        const ssize_t got = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        // A short count is kept as it is. Only a missing or forbidden system call leads to the
        // /proc fallback; other errors, such as a bad address, are reported directly.
        if (got >= 0)
            done = static_cast<SIZE_T>(got);
        else if (errno == ENOSYS || errno == EPERM)
            done = ReadThroughProcMem(pid, baseAddress, buffer, size);
    }
    // Stored on failure too, so the caller knows how much of the buffer is filled.
    if (bytesRead != nullptr)
        *bytesRead = done;
    if (done == size)
        return 1;
    // With 4096 of 8192 bytes read the error is ERROR_PARTIAL_COPY; with none read it is errno, if
    // that is set.
    SetLastError(done > 0 || errno == 0 ? ERROR_PARTIAL_COPY : static_cast<DWORD>(errno));
    return 0;
}

DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size) noexcept
{
    if (module != nullptr || fileName == nullptr || size == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<char> path(PATH_MAX + 1);
    // readlink writes no terminating zero, so the code below adds it after copying.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
    if (length <= 0)
    {
        SetLastError(static_cast<DWORD>(errno));
        return 0;
    }
    const auto count = static_cast<DWORD>(length);
    // A 10-character name needs size 11. With size 10, 9 characters and the zero are stored and 10
    // is returned, so a result equal to `size` means the name was cut. The check above keeps `size
    // - 1` from wrapping.
    if (count + 1 > size)
    {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.data(), count);
    fileName[count] = '\0';
    return count;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) noexcept
{
    // With a null buffer and size 0 the C library allocates a buffer long enough, which must be
    // released with free.
    char* directory = ::getcwd(nullptr, 0);
    if (directory == nullptr)
    {
        SetLastError(static_cast<DWORD>(errno));
        return 0;
    }
    DWORD result = 0;
    // Building the string may throw, and an exception leaving a noexcept function would end the
    // process. Catching it here also lets the free below run on both paths.
    try
    {
        result = CopyWhenItFits(directory, buffer, size);
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    std::free(directory);
    return result;
}

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) noexcept
{
    // A null name is treated like a variable that is not set.
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    if (value == nullptr)
    {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    try
    {
        // A variable set to an empty text also gives 0 when the buffer has room, but leaves the
        // last error untouched.
        return CopyWhenItFits(value, buffer, size);
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

BOOL GetUserNameA(char* buffer, DWORD* size) noexcept
{
    if (size == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try
    {
        const uid_t user = ::geteuid();
        // The number stands unless the lookup below replaces it, so a failed lookup is not an
        // error.
        std::string name = std::to_string(user);
        // The found entry's strings lie in this buffer, so it must outlive the copy into `name`.
        std::vector<char> scratch(16384);
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r also returns 0 when there is no entry, so `found` has to be checked as well.
        if (::getpwuid_r(user, &entry, scratch.data(), scratch.size(), &found) == 0 &&
            found != nullptr && found->pw_name != nullptr)
            name = found->pw_name;
        // On entry `*size` is the buffer's capacity. Unlike the queries above, the size stored
        // counts the terminating zero on success too: a 4-letter name gives 5.
        if (buffer == nullptr || name.size() + 1 > *size)
        {
            *size = static_cast<DWORD>(name.size() + 1);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        *size = static_cast<DWORD>(name.size() + 1);
        return 1;
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}
