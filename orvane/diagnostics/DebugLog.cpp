// The debug log file.
#include "orvane/diagnostics/DebugLog.h"

#include "orvane/platform/MessageBox.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace
{

// Keeps one process-wide log path and an active flag, and appends messages to that file.
// Initialise sets both and empties the file; AddLogMessage then copies the path under the mutex
// and lets Append open, write and close the file with the mutex released. The block functions are
// built from successive AddLogMessage calls. A message is written only while the flag is set and
// the path is not empty, so Initialise must succeed before anything is logged.
struct LogState
{
    std::mutex mutex;
    std::string path;
    bool active = false;
};

LogState& State()
{
    // Never destroyed: the log may be written from static destructors.
    static auto* state = new LogState;
    return *state;
}

struct FileCloser
{
    // Ignores the result of fclose, so this is only for early exits; paths that must know whether
    // the data was written release the handle and close it themselves.
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reported by an append that fails in the file itself.
struct FileFailure
{
};

void Append(const std::string& path, const char* message, bool newLine)
{
    // "r+" writes without creating or emptying the file.
    File file(std::fopen(path.c_str(), "r+"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        throw FileFailure{};
    if (std::fputs(message, file.get()) < 0 || (newLine && std::fputc('\n', file.get()) == EOF))
        throw FileFailure{};
    // Output is buffered, so a full disk may show up only here. Releasing first keeps the deleter
    // from closing the file a second time.
    if (std::fclose(file.release()) != 0)
        throw FileFailure{};
}

// Any character other than '-' and '+' selects the bars.
const std::string& Rule(char c)
{
    static const std::string dashes(111, '-');
    static const std::string pluses(111, '+');
    static const std::string bars(111, '|');
    return c == '-' ? dashes : c == '+' ? pluses : bars;
}

} // namespace

CDebugLog::~CDebugLog()
{
    // The state is shared by the whole process, so destroying any one object stops logging for
    // everybody.
    Close();
}

bool CDebugLog::Initialise(const CString& path)
{
    LogState& state = State();
    std::string name;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.path = path.ToStdString();
        state.active = true;
        name = state.path;
    }
    File file(std::fopen(name.c_str(), "w"));
    if (file && std::fclose(file.release()) == 0)
        return true;
    {
        // The active flag stays set after a failure; the empty path alone is what makes later
        // messages do nothing.
        std::lock_guard<std::mutex> lock(state.mutex);
        state.path.clear();
    }
    AfxMessageBox("Log file creation failed", MB_OK, 0);
    return false;
}

void CDebugLog::AddLogMessage(const char* message, bool newLine, std::uint32_t messageBoxType)
{
    LogState& state = State();
    std::string path;
    {
        // The lock ends before the file is touched or a box is shown, so an open message box does
        // not hold up logging in other threads.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.active || state.path.empty())
            return;
        path = state.path;
    }
    // With a null message the line feed is still written if asked for, and a requested box shows
    // empty text.
    if (message == nullptr)
        message = "";
    try
    {
        Append(path, message, newLine);
    }
    catch (const FileFailure&)
    {
        AfxMessageBox("Log file could NOT append, file exception", MB_OK, 0);
    }
    catch (...)
    {
        AfxMessageBox("Log file could NOT append, non-file exception", MB_OK, 0);
    }
    // Reached even when the append failed, so the user still sees the message; suspended logging
    // returned earlier and shows no box.
    if (messageBoxType != NoMessageBox)
        AfxMessageBox(message, messageBoxType, 0);
}

void CDebugLog::AddLogMessage(const CString& message, bool newLine, std::uint32_t messageBoxType)
{
    AddLogMessage(static_cast<const char*>(message), newLine, messageBoxType);
}

void CDebugLog::Close()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.path.clear();
    state.active = false;
}

void CDebugLog::ActivateLogging()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // After Close there is no path to resume, so messages stay dropped until Initialise is called
    // again.
    state.active = true;
}

void CDebugLog::SuspendLogging()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.active = false;
}

void CDebugLog::BeginBlock(const char* title)
{
    AddLogMessage("", true);
    AddLogMessage(Rule('-').c_str(), true);
    // No line feed here, so the suffix joins the title: "Load" gives "Load - block BEGINNING".
    // Each call opens the file separately, so other threads' messages can land between these
    // lines.
    AddLogMessage(title, false);
    AddLogMessage(" - block BEGINNING", true);
    AddLogMessage(Rule('+').c_str(), true);
    AddLogMessage(Rule('|').c_str(), true);
    AddLogMessage("", true);
}

void CDebugLog::BeginBlock(const CString& title)
{
    BeginBlock(static_cast<const char*>(title));
}

void CDebugLog::EndBlock(const char* title)
{
    AddLogMessage("", true);
    AddLogMessage(Rule('|').c_str(), true);
    AddLogMessage(Rule('+').c_str(), true);
    AddLogMessage(title, false);
    AddLogMessage(" - block ENDING", true);
    AddLogMessage(Rule('-').c_str(), true);
    AddLogMessage("", true);
}

void CDebugLog::EndBlock(const CString& title)
{
    EndBlock(static_cast<const char*>(title));
}
