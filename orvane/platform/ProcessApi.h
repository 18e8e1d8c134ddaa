// Process and thread handles, the calling process's facts and reads of another process's memory.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <cstddef>
#include <cstdint>

// A process handle holds a process id and a thread handle a thread id; the two pseudo-handles
// below stand for the caller's own process and thread.
/// A module handle; null names the executable.
using HMODULE = void*;
/// An unsigned 64-bit number.
using DWORD64 = std::uint64_t;
/// An unsigned size as wide as a pointer.
using SIZE_T = std::size_t;

/// A buffer was too small for the text asked for.
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
/// An environment variable is not set.
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
/// Only part of a memory range could be read.
inline constexpr DWORD ERROR_PARTIAL_COPY = 299;

/// Access rights given to `OpenProcess` and `OpenThread`; accepted and not checked (the system
/// checks each later read or pause itself).
inline constexpr DWORD PROCESS_VM_READ = 0x0010;
/// See `PROCESS_VM_READ`.
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
/// See `PROCESS_VM_READ`.
inline constexpr DWORD THREAD_SUSPEND_RESUME = 0x0002;
/// See `PROCESS_VM_READ`.
inline constexpr DWORD THREAD_GET_CONTEXT = 0x0008;

/// The pseudo-handle of the calling process. Throws nothing. Thread-safe.
ORVANE_API HANDLE GetCurrentProcess() noexcept;
/// The pseudo-handle of the calling thread (the thread that uses it, wherever it is used).
/// Throws nothing. Thread-safe.
ORVANE_API HANDLE GetCurrentThread() noexcept;
/// The id of the calling process. Throws nothing. Thread-safe.
ORVANE_API DWORD GetCurrentProcessId() noexcept;
/// The system-wide id of the calling thread. Throws nothing. Thread-safe.
ORVANE_API DWORD GetCurrentThreadId() noexcept;

/// A handle of the process `processId`; null, with last error `ERROR_INVALID_PARAMETER`, when no
/// such process exists. `access` and `inheritHandle` are accepted and not used. Throws nothing.
/// Thread-safe.
ORVANE_API HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId) noexcept;
/// A handle of the thread `threadId` (of any process); null, with last error
/// `ERROR_INVALID_PARAMETER`, when no such thread exists. Throws nothing. Thread-safe.
ORVANE_API HANDLE OpenThread(DWORD access, BOOL inheritHandle, DWORD threadId) noexcept;
/// Closes a handle; these handles own nothing, so it only returns TRUE. Throws nothing.
/// Thread-safe.
ORVANE_API BOOL CloseHandle(HANDLE handle) noexcept;
/// The process id a process handle stands for (the caller's for the pseudo-handle). Throws
/// nothing. Thread-safe.
ORVANE_API DWORD GetProcessId(HANDLE process) noexcept;
/// The thread id a thread handle stands for (the caller's for the pseudo-handle). Throws nothing.
/// Thread-safe.
ORVANE_API DWORD GetThreadId(HANDLE thread) noexcept;

/// Copies `size` bytes at `baseAddress` of the process `process` into `buffer` and stores the
/// count copied in `*bytesRead` (when not null). TRUE only when the whole range was read; an
/// unreadable range gives FALSE with last error `ERROR_PARTIAL_COPY` (part of it read) or the
/// system's error number, and never faults, even in the caller's own process. Throws nothing.
/// Thread-safe.
ORVANE_API BOOL ReadProcessMemory(HANDLE process, const void* baseAddress, void* buffer,
                                  SIZE_T size, SIZE_T* bytesRead) noexcept;

/// Copies the executable's file name (`module` must be null) into `fileName` and returns its
/// length; a name that does not fit is cut to `size - 1` characters, `size` is returned and the
/// last error is `ERROR_INSUFFICIENT_BUFFER`. 0 with last error `ERROR_INVALID_PARAMETER` for
/// another module or no buffer. Throws nothing. Thread-safe.
ORVANE_API DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size) noexcept;
/// Copies the current directory into `buffer` and returns its length; when it does not fit
/// (with its terminating zero) the buffer is left alone and the size it needs is returned.
/// 0 on failure, with the system's error number as last error. Throws nothing. Thread-safe.
ORVANE_API DWORD GetCurrentDirectoryA(DWORD size, char* buffer) noexcept;
/// Copies the value of the environment variable `name` into `buffer` and returns its length;
/// when it does not fit the buffer is left alone and the size it needs is returned; 0 with last
/// error `ERROR_ENVVAR_NOT_FOUND` when it is not set. Throws nothing.
/// Thread-compatible: the environment must not change meanwhile.
ORVANE_API DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) noexcept;
/// Copies the login name of the effective user (its number when the account database has no
/// entry) into `buffer`, stores its length with the terminating zero in `*size` and returns
/// TRUE; a buffer too small gives FALSE, last error `ERROR_INSUFFICIENT_BUFFER` and the size
/// needed in `*size`. Throws nothing. Thread-safe.
ORVANE_API BOOL GetUserNameA(char* buffer, DWORD* size) noexcept;
