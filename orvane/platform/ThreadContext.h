// The register context of a thread (x86-64 integer registers), its capture, and pausing another
// thread to read its context: by a signal in the caller's process, by ptrace in another.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/ProcessApi.h"

/// `ContextFlags` value of a context holding the control and integer registers.
inline constexpr DWORD CONTEXT_FULL = 0x0010000Bu;

/// The registers of a thread at one point of its run: the integer registers of x86-64, the
/// stack pointer and the instruction pointer.
struct CONTEXT
{
    DWORD ContextFlags;
    DWORD64 Rax;
    DWORD64 Rcx;
    DWORD64 Rdx;
    DWORD64 Rbx;
    DWORD64 Rsp;
    DWORD64 Rbp;
    DWORD64 Rsi;
    DWORD64 Rdi;
    DWORD64 R8;
    DWORD64 R9;
    DWORD64 R10;
    DWORD64 R11;
    DWORD64 R12;
    DWORD64 R13;
    DWORD64 R14;
    DWORD64 R15;
    DWORD64 Rip;
};

/// Fills `context` with the caller's registers as they are at the call: the instruction pointer
/// is the return address into the caller, the stack pointer the caller's after the return, and
/// `ContextFlags` is `CONTEXT_FULL`. Throws nothing. Thread-safe.
ORVANE_EXTERN_C ORVANE_API void RtlCaptureContext(CONTEXT* context) noexcept;

/// Pauses the thread `thread` (not the caller) until `ResumeThread`. A thread of the caller's
/// process is sent the pause signal (see `SetThreadSuspendSignal`) and waits inside its handler;
/// a thread of another process is stopped through ptrace, which the caller's thread must then
/// also use for `GetThreadContext` and `ResumeThread`. Returns 0 (the previous pause count);
/// (DWORD)-1 on failure with the last error: the system's error number (1 when ptrace is not
/// permitted, 3 for no such thread, 11 when the thread did not answer the signal within five
/// seconds or another pause is still held), `ERROR_INVALID_PARAMETER` for the caller's own
/// thread. Only one thread of the caller's process may be paused at a time.
/// Throws nothing. Not thread-safe.
ORVANE_API DWORD SuspendThread(HANDLE thread) noexcept;
/// Lets a thread paused by `SuspendThread` go on. Returns 1 (the previous pause count), or
/// (DWORD)-1 with last error `ERROR_INVALID_PARAMETER` when the thread is not paused here.
/// Throws nothing. Not thread-safe.
ORVANE_API DWORD ResumeThread(HANDLE thread) noexcept;
/// Fills `context` with the registers of a thread paused by `SuspendThread` (the point where it
/// was interrupted). FALSE with last error `ERROR_INVALID_PARAMETER` when the thread is not
/// paused here, or with the system's error number when they cannot be read. Throws nothing.
/// Not thread-safe.
ORVANE_API BOOL GetThreadContext(HANDLE thread, CONTEXT* context) noexcept;

/// Makes `signalNumber` the signal that pauses threads of the caller's process from the next
/// `SuspendThread` on, and returns the one it replaces; the default is SIGRTMIN + 3. Its
/// handler is installed at the first pause. Throws nothing. Not thread-safe.
ORVANE_API int SetThreadSuspendSignal(int signalNumber) noexcept;
