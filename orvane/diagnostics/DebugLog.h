// CDebugLog: a log file appended to, one open and close per message, for support staff.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <cstdint>

/// A log file whose path the host sets: every message opens the file, appends and closes it, so
/// the file is complete whenever the application stops. Lines end with a line feed. A message
/// can also be shown in a message box (through `AfxMessageBox`). Used through its static members
/// only. Nothing throws: failures are shown in message boxes.
/// Thread-safe: calls from several threads each open the file on their own.
class ORVANE_API CDebugLog
{
public:
    /// The message-box type that shows no box.
    static constexpr std::uint32_t NoMessageBox = 0xFFFFFFFFu;

    /// Makes `path` the log file and logging active, and creates the file or empties it. When it
    /// cannot be created the path is forgotten, "Log file creation failed" is shown (OK button)
    /// and the result is false.
    static bool Initialise(const CString& path);
    /// Appends `message` (null: nothing) and, when `newLine`, a line feed to the file, if logging
    /// is active and has a path; otherwise does nothing at all. The file is not created when it is
    /// missing: then "Log file could NOT append, file exception" is shown (OK button). When
    /// `messageBoxType` is not `NoMessageBox`, the message is also shown with those flags.
    static void AddLogMessage(const char* message, bool newLine = true,
                              std::uint32_t messageBoxType = NoMessageBox);
    static void AddLogMessage(const CString& message, bool newLine = true,
                              std::uint32_t messageBoxType = NoMessageBox);
    /// Forgets the path and stops logging.
    static void Close();
    /// Resumes logging (to the path kept).
    static void ActivateLogging();
    /// Pauses logging; the path stays.
    static void SuspendLogging();
    /// A framed block header: an empty line, 111 '-', the title and " - block BEGINNING", 111
    /// '+', 111 '|', an empty line.
    static void BeginBlock(const char* title);
    static void BeginBlock(const CString& title);
    /// The footer mirroring it, with " - block ENDING".
    static void EndBlock(const char* title);
    static void EndBlock(const CString& title);

    /// Destroying an object forgets the path and stops logging, as `Close` does.
    virtual ~CDebugLog();

protected:
    CDebugLog() = default;
};
