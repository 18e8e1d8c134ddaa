// CCommandLineInfo: the framework's command-line information, and its walk over the arguments.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"
#include "orvane/platform/WindowsTypes.h"

#include <functional>

/// What the framework's walk gathers from the process arguments: the shell command, the file
/// name and the framework's own flags. A host derives from it to read switches of its own.
/// Not thread-safe.
class ORVANE_API CCommandLineInfo
{
public:
    /// The shell command the arguments ask for.
    enum
    {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppRegister = 5,
        AppUnregister = 6,
        FileNothing = -1
    };

    CCommandLineInfo() = default;
    CCommandLineInfo(const CCommandLineInfo&) = default;
    CCommandLineInfo& operator=(const CCommandLineInfo&) = default;
    virtual ~CCommandLineInfo();

    /// Handles one argument: `param` without its leading '/' or '-' when `flag` is true, else as
    /// given; `last` is true for the final argument. A flag is one of the framework's own, compared
    /// without regard to ASCII letter case: "pt" (print to), "p" (print), "dde", "Embedding" and
    /// "Automation" (no splash screen), "Register"/"Regserver", "Unregister"/"Unregserver"; other
    /// flags are ignored. The first argument that is no flag is the file name, later ones the
    /// printer, driver and port of "pt". After the last argument a file name turns `FileNew` into
    /// `FileOpen`. A null `param` counts as the empty text. Throws `std::bad_alloc` only.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    /// The shell command (`FileNew` at first).
    int m_nShellCommand = FileNew;
    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

/// Tells whether a path names an existing regular file.
using RegularFileCheck = std::function<bool(const char* path)>;

/// The framework's walk over the process arguments: calls `info.ParseParam` for each of
/// `argv[1]` … `argv[argc - 1]`, the last one with `last` true. An argument beginning with '-' is
/// a switch, passed without that character. One beginning with '/' is a switch too, except where
/// it is an absolute path of this system: when the text before its first ':' holds a second '/',
/// or when the whole argument names an existing regular file (asked of `isRegularFile`; an empty
/// check asks the file system); such an argument is passed whole as a file name. So
/// "/home/u/m.res" is a file name and "/Script:/home/u/s.oqs" a switch. Null arguments are
/// skipped. What `ParseParam` throws passes through.
/// Not thread-safe for one `info`.
ORVANE_API void ParseCommandLine(int argc, const char* const argv[], CCommandLineInfo& info,
                                 const RegularFileCheck& isRegularFile = {});
