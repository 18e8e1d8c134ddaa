// CTemporaryTarget: mkstemp in the target's folder, rename on success.
#include "orvane/platform/internal/SpreadsheetFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Orvane::Platform::SpreadsheetFiles
{

// Writes go to a uniquely named file in the target's own folder, because a rename can replace a
// file in one step only within one filesystem. The constructor makes that file, the caller fills
// it through `Path`, and `Commit` moves it over the target. While `m_path` is non-empty the file
// is still owned here, and the destructor unlinks it.
CTemporaryTarget::CTemporaryTarget(std::string target) : m_target(std::move(target))
{
    const std::size_t slash = m_target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : m_target.substr(0, slash + 1);
    std::string pattern =
        (slash == std::string::npos ? std::string() : folder) + ".orvane-save-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
    {
        m_error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return;
    }
    // mkstemp gives 0600; a saved workbook gets the usual permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    m_path = name.data();
}

CTemporaryTarget::~CTemporaryTarget()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

bool CTemporaryTarget::Commit()
{
    if (m_path.empty())
        return false;
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0)
    {
        m_error = "cannot replace " + m_target + ": " + std::strerror(errno);
        return false;
    }
    // The old name is given up, so the destructor has nothing left to unlink.
    m_path.clear();
    return true;
}

} // namespace Orvane::Platform::SpreadsheetFiles
