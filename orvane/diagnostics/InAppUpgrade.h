// CInAppUpgrade: converts an older results file in place with the installed upgrade program.
#pragma once

#include "orvane/Export.h"

#include <filesystem>
#include <string>

class CWnd;

namespace Orvane::Utility::InAppResultsUpgrade
{

/// Runs the upgrade program "ConvertRES/Mirelok.exe" (with its support library
/// "ConvertRES/MirelokCore_vc90.dll" beside it), found in the folder of the running executable,
/// on one results file and keeps its outcome: 0 success, -999 cancelled by the user, -3000 the
/// program is missing, -3001 its support library is missing, -3002 the command line would be
/// too long, -3003 the program could not be started or its end could not be read; any other
/// value is the program's own failure code.
/// Thread-compatible.
class ORVANE_API CInAppUpgrade
{
public:
    /// Keeps the results file, whether to work silently (no message boxes; the program is asked
    /// for silent checks) and whether to pass "/SkipVCE"; the outcome starts as 0. The parent
    /// window is not used. Throws `std::bad_alloc` only.
    CInAppUpgrade(const std::string& resultsFilePath, bool silent, bool skipVce,
                  CWnd* parent = nullptr);
    CInAppUpgrade(const CInAppUpgrade&) = default;
    CInAppUpgrade& operator=(const CInAppUpgrade&) = default;
    virtual ~CInAppUpgrade();

    /// Starts the program with the arguments "/InPlace:<results file>", then
    /// "/SilentInPlaceChecks" when silent and "/SkipVCE" when asked (each one argument, no
    /// shell), waits for it without a time limit and returns and keeps the outcome. An exit
    /// status of 25 (how an exit code of -999 arrives) is -999; a death by a signal is -3003.
    /// Unless silent, a missing program or library and an over-long command line (the Windows
    /// command-line text, over 4095 characters) are also shown in an error message box. Throws
    /// `std::bad_alloc` and what the message-box sink throws.
    int AttemptUpgrade();

    /// The last outcome is 0 (also before any attempt).
    bool WasConversionSuccessful() const { return m_failCode == 0; }
    /// The last outcome is -999.
    bool WasConversionCancelled() const { return m_failCode == -999; }
    /// The last outcome.
    int GetFailCode() const { return m_failCode; }

private:
    std::filesystem::path m_resultsFilePath;
    bool m_silent;
    bool m_skipVce;
    int m_failCode = 0;
};

} // namespace Orvane::Utility::InAppResultsUpgrade
