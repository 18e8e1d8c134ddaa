// Trace lines switched and shaped by the current user's registry.
#include "orvane/diagnostics/OrvnTrace.h"

#include "orvane/platform/DebugOutput.h"
#include "orvane/platform/Registry.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// Turns trace calls into debugger output, with the registry deciding at each call whether a line
// is sent and how it looks. Constructing a tracer raises one process-wide counter and destroying
// it lowers the counter again; Log turns that count into indentation. Log asks LogThisMessage
// first, so a switched-off message costs registry reads but no formatting. The settings all pass
// through ReadSetting, where a failure reads as 0.
constexpr const char* kLoggingKey =
    "SOFTWARE\\Tarvosk Systems, Inc.\\ORVANE Software Suite\\Logging";

// A setting read as 4 bytes into a number, whatever its registry type; 0 when the key or the
// value is missing, cannot be read or is longer than 4 bytes.
std::uint32_t ReadSetting(const char* name)
{
    HKEY key = nullptr;
    try
    {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kLoggingKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 0;
        // Starting from 0 matters for values shorter than 4 bytes, whose missing bytes then stay
        // 0. The size passed in is the room available, so a longer value fails with a status other
        // than ERROR_SUCCESS.
        std::uint32_t value = 0;
        DWORD size = sizeof value;
        const LONG status =
            RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? value : 0;
    }
    catch (...)
    {
        // A setting that cannot be read switches its feature off.
        if (key != nullptr)
            RegCloseKey(key);
        return 0;
    }
}

// The caller owns the copy and releases it with delete[]. Null becomes an empty text, so the
// members filled from here are not null.
char* Duplicate(const char* text)
{
    if (text == nullptr)
        text = "";
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

COrvnTraceState::~COrvnTraceState() = default;

COrvnTrace::COrvnTrace(const char* sourceFile, std::int32_t sourceLine, const char* functionName)
    : m_sourceFile(Duplicate(sourceFile)), m_functionName(Duplicate(functionName)),
      m_sourceLine(sourceLine)
{
    GetState()->m_depth.fetch_add(1, std::memory_order_relaxed);
}

COrvnTrace::COrvnTrace(const COrvnTrace& other)
    : m_sourceFile(Duplicate(other.m_sourceFile)), m_functionName(Duplicate(other.m_functionName)),
      m_sourceLine(other.m_sourceLine)
{
}

COrvnTrace& COrvnTrace::operator=(const COrvnTrace& other)
{
    if (this != &other)
    {
        // Both copies are made before the old texts are released, so a failed allocation leaves
        // this object's texts as they were.
        char* file = Duplicate(other.m_sourceFile);
        char* function = Duplicate(other.m_functionName);
        delete[] m_sourceFile;
        delete[] m_functionName;
        m_sourceFile = file;
        m_functionName = function;
        m_sourceLine = other.m_sourceLine;
    }
    return *this;
}

COrvnTrace::~COrvnTrace()
{
    auto& depth = GetState()->m_depth;
    std::uint32_t now = depth.load(std::memory_order_relaxed);
    // Copies lower the depth without having raised it, so a plain subtraction at 0 would wrap to
    // 4294967295. A failed exchange reloads `now`, and the test for 0 is made again.
    while (now != 0 && !depth.compare_exchange_weak(now, now - 1, std::memory_order_relaxed))
    {
    }
    delete[] m_sourceFile;
    delete[] m_functionName;
}

COrvnTraceState* COrvnTrace::GetState()
{
    // Never destroyed: tracers may end in static destructors.
    static auto* state = new COrvnTraceState;
    return state;
}

bool COrvnTrace::LogThisMessage(std::uint32_t mask)
{
    return ReadSetting("Enabled") != 0 && (ReadSetting("TraceMask") & mask) != 0;
}

bool COrvnTrace::LogSourceLine()
{
    return ReadSetting("ShowSourceLine") != 0;
}

bool COrvnTrace::ForceCR()
{
    return ReadSetting("ForceCR") != 0;
}

void COrvnTrace::TraceStack() {}

void COrvnTrace::Log(std::uint32_t mask, const char* sourceFile, std::int32_t sourceLine,
                     const char* format, ...)
{
    if (!LogThisMessage(mask))
        return;
    const std::uint32_t depth = GetState()->m_depth.load(std::memory_order_relaxed);

    char message[256] = "";
    if (format != nullptr)
    {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message, sizeof message, format, arguments);
        va_end(arguments);
    }
    char line[384] = "";
    // Bit 0x10 wins over "ShowSourceLine", which is then not even read.
    if ((mask & 0x10u) != 0)
        std::snprintf(line, sizeof line, " %s", message);
    else if (LogSourceLine())
        std::snprintf(line, sizeof line, "[%s][Line %d] %s",
                      sourceFile != nullptr ? sourceFile : "", static_cast<int>(sourceLine),
                      message);
    else
    {
        // A depth too deep for the line still gives a cut line, never an overflowing width.
        const int width = depth > 96u ? 384 : static_cast<int>(depth * 4u);
        // The width pads a single blank: depth 3 gives 12 blanks before the bar, while depth 0
        // still prints the one blank.
        std::snprintf(line, sizeof line, "%*s|%s", width, " ", message);
    }
    OutputDebugStringA(line);
    if (ForceCR())
        OutputDebugStringA("\r\n");
}
