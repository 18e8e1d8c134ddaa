// The framework's command-line information and the walk over the process arguments.
#include "orvane/platform/CommandLineInfo.h"

#include "orvane/platform/internal/AsciiCase.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{

// Sorts process arguments into switches and plain names and gathers them in a CCommandLineInfo.
// ParseCommandLine classifies each argument and passes it to the virtual ParseParam, which a
// derived class can override. The object carries state from call to call, so the order of
// arguments matters: names after the first are kept only once "pt" has been seen.
bool EqualNoCase(const char* a, const char* b) noexcept
{
    // A shorter string differs at its terminator, so neither pointer runs past its end.
    for (;; ++a, ++b)
    {
        if (Orvane::Platform::Internal::ToLowerAscii(*a) !=
            Orvane::Platform::Internal::ToLowerAscii(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

bool IsRegularFile(const char* path)
{
    struct stat status
    {
    };
    // stat follows symbolic links, so a link to a regular file counts, while a folder does not.
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last)
{
    if (param == nullptr)
        param = "";
    if (flag)
    {
        if (EqualNoCase(param, "pt"))
            m_nShellCommand = FilePrintTo;
        else if (EqualNoCase(param, "p"))
            m_nShellCommand = FilePrint;
        else if (EqualNoCase(param, "Register") || EqualNoCase(param, "Regserver"))
            m_nShellCommand = AppRegister;
        else if (EqualNoCase(param, "Unregister") || EqualNoCase(param, "Unregserver"))
            m_nShellCommand = AppUnregister;
        else if (EqualNoCase(param, "dde"))
            m_nShellCommand = FileDDE;
        else if (EqualNoCase(param, "Embedding"))
        {
            m_bShowSplash = false;
            m_bRunEmbedded = true;
        }
        else if (EqualNoCase(param, "Automation"))
        {
            m_bShowSplash = false;
            m_bRunAutomated = true;
        }
    }
    else if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;

    if (last)
    {
        // Settled only at the end, since a switch may follow the name: "a.res -p" stays FilePrint,
        // "a.res" alone becomes FileOpen.
        if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
            m_nShellCommand = FileOpen;
        m_bShowSplash = m_bShowSplash && !m_bRunEmbedded && !m_bRunAutomated;
    }
}

void ParseCommandLine(int argc, const char* const argv[], CCommandLineInfo& info,
                      const RegularFileCheck& isRegularFile)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        const BOOL last = (i + 1 == argc) ? 1 : 0;
        bool flag = argument[0] == '-' || argument[0] == '/';
        if (argument[0] == '/')
        {
            const char* colon = std::strchr(argument, ':');
            const std::string name =
                colon != nullptr ? std::string(argument, colon) : std::string(argument);
            // The search starts at 1 to skip the leading slash. The file check runs only when no
            // second slash is found, so "/p" is a switch unless a regular file of that name exists
            // in the root folder.
            const bool path = name.find('/', 1) != std::string::npos ||
                              (isRegularFile ? isRegularFile(argument) : IsRegularFile(argument));
            flag = !path;
        }
        // A lone "-" arrives as an empty flag, which matches no switch but still delivers `last`.
        info.ParseParam(flag ? argument + 1 : argument, flag ? 1 : 0, last);
    }
}
