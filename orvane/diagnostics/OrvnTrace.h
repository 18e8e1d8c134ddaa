// COrvnTrace: registry-switched trace lines to the debugger output, indented by traced scopes.
#pragma once

#include "orvane/Export.h"

#include <atomic>
#include <cstdint>

/// The process-wide trace state: how many tracers live.
/// Thread-safe.
class ORVANE_API COrvnTraceState
{
public:
    COrvnTraceState() = default;
    COrvnTraceState(const COrvnTraceState&) = delete;
    COrvnTraceState& operator=(const COrvnTraceState&) = delete;
    virtual ~COrvnTraceState();

    /// The nesting depth: the number of live tracers (never below 0).
    std::atomic<std::uint32_t> m_depth{0};
};

/// A traced scope and the trace call. While a `COrvnTrace` lives, plain trace lines are indented
/// one step (four blanks) further. Whether `Log` sends a line, and in which form, is read afresh
/// at every call from the values "Enabled", "TraceMask", "ShowSourceLine" and "ForceCR" under
/// "SOFTWARE\Tarvosk Systems, Inc.\ORVANE Software Suite\Logging" of the current user's registry
/// (each read as 4 bytes; missing, unreadable or longer values count as 0). Lines go to
/// `OutputDebugStringA`. Nothing here throws or reports a failure.
/// Thread-safe: the depth is shared by all threads, so indentation reflects all live tracers.
class ORVANE_API COrvnTrace
{
public:
    /// Marks a scope: copies both texts (null counts as empty) and raises the depth by one.
    COrvnTrace(const char* sourceFile, std::int32_t sourceLine, const char* functionName);
    /// Copies the texts and the line; the depth does not change (destroying the copy still
    /// lowers it).
    COrvnTrace(const COrvnTrace& other);
    COrvnTrace& operator=(const COrvnTrace& other);
    /// Lowers the depth by one unless it is 0.
    virtual ~COrvnTrace();

    /// Sends one trace line when `LogThisMessage(mask)`: the printf-style message (cut at 255
    /// characters) as " message" when mask bit 0x10 is set, as "[file][Line n] message" when
    /// "ShowSourceLine" is set, else as the message after a bar indented by four blanks per live
    /// tracer (" |message" at depth 0); the line is cut at 383 characters. With "ForceCR" set a
    /// separate "\r\n" follows. No line feed is added otherwise.
    static void Log(std::uint32_t mask, const char* sourceFile, std::int32_t sourceLine,
                    const char* format, ...) __attribute__((format(printf, 4, 5)));
    /// "Enabled" is non-zero and shares a bit of "TraceMask" with `mask` ("TraceMask" is read only
    /// when "Enabled" is set).
    static bool LogThisMessage(std::uint32_t mask);
    /// "ShowSourceLine" is non-zero.
    static bool LogSourceLine();
    /// "ForceCR" is non-zero.
    static bool ForceCR();
    /// Does nothing.
    static void TraceStack();

private:
    static COrvnTraceState* GetState();

    char* m_sourceFile = nullptr;
    char* m_functionName = nullptr;
    std::int32_t m_sourceLine = 0;
};
