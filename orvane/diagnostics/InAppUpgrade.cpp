// Starting the upgrade program with posix_spawn and reading its exit status.
#include "orvane/diagnostics/InAppUpgrade.h"

#include "orvane/diagnostics/internal/ModuleFacts.h"
#include "orvane/platform/MessageBox.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace Orvane::Utility::InAppResultsUpgrade
{

namespace
{

constexpr int c_cancelled = -999;
constexpr int c_toolMissing = -3000;
constexpr int c_libraryMissing = -3001;
constexpr int c_commandLineTooLong = -3002;
constexpr int c_startFailed = -3003;
// The longest command line the program's start accepts (its buffer holds 4096 characters).
constexpr std::size_t c_maxCommandLine = 4095;
// A Linux exit status keeps only the low 8 bits: -999 arrives as 25.
constexpr int c_cancelledStatus = c_cancelled & 0xFF;

bool Exists(const std::string& path)
{
    struct stat facts
    {
    };
    return ::stat(path.c_str(), &facts) == 0;
}

void ShowError(bool silent, const char* text)
{
    if (!silent)
        AfxMessageBox(text, MB_ICONERROR | MB_OK);
}

int Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return c_startFailed;
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(child, &status, 0)) == -1 && errno == EINTR)
    {
    }
    // No status to read (the host may ignore SIGCHLD) and a death by a signal are failures.
    if (waited != child || !WIFEXITED(status))
        return c_startFailed;
    const int exitStatus = WEXITSTATUS(status);
    return exitStatus == c_cancelledStatus ? c_cancelled : exitStatus;
}

} // namespace

CInAppUpgrade::CInAppUpgrade(const std::string& resultsFilePath, bool silent, bool skipVce,
                             CWnd* /*parent*/)
    : m_resultsFilePath(resultsFilePath), m_silent(silent), m_skipVce(skipVce)
{
}

CInAppUpgrade::~CInAppUpgrade() = default;

int CInAppUpgrade::AttemptUpgrade()
{
    namespace ModuleFacts = Orvane::Memory::ModuleFacts;
    const std::string folder = ModuleFacts::FolderOf(ModuleFacts::ExecutableFileName());
    const std::string tool = folder + "/ConvertRES/Mirelok.exe";
    if (!Exists(tool))
    {
        ShowError(m_silent, "The application Mirelok.exe cannot be found.\nIf this problem "
                            "persists please reinstall your Orvane software.\nIf that does not "
                            "resolve the issue, please contact ORVANE Product Support.");
        return m_failCode = c_toolMissing;
    }
    if (!Exists(folder + "/ConvertRES/MirelokCore_vc90.dll"))
    {
        ShowError(m_silent, "The application MirelokCore_vc90.dll cannot be found.\nIf this "
                            "problem persists please reinstall your Orvane software.\nIf that "
                            "does not resolve the issue, please contact ORVANE Product Support.");
        return m_failCode = c_libraryMissing;
    }

    const std::string results = m_resultsFilePath.string();
    std::vector<std::string> arguments = {tool, "/InPlace:" + results};
    if (m_silent)
        arguments.emplace_back("/SilentInPlaceChecks");
    if (m_skipVce)
        arguments.emplace_back("/SkipVCE");

    // The length rule is that of the command-line text the program is known to accept:
    // "\"tool\" " " /InPlace:\"results\"" and the switches, each after a blank.
    std::size_t commandLine = tool.size() + 3 + 1 + arguments[1].size() + 2;
    for (std::size_t i = 2; i < arguments.size(); ++i)
        commandLine += 1 + arguments[i].size();
    if (commandLine > c_maxCommandLine)
    {
        ShowError(m_silent, "The application Mirelok.exe cannot start because the command line is "
                            "too long.\nPlease move the file to be upgraded to a folder location "
                            "with shorter absolute name.");
        return m_failCode = c_commandLineTooLong;
    }
    return m_failCode = Run(std::move(arguments));
}

} // namespace Orvane::Utility::InAppResultsUpgrade
