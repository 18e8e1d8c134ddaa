// CRelativePathManager and the process-wide manager: names relative to a base folder.
#include "orvane/io/RelativePathManager.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace
{

namespace fs = boost::filesystem;

/// A stored name with Windows separators read as POSIX ones.
std::string ToPosix(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

/// The base folder's text with a separator at its end, or empty for an empty base.
std::string WithSeparator(const fs::path& base)
{
    std::string text = base.string();
    if (!text.empty() && text.back() != '/' && text.back() != '\\')
    {
        text += '/';
    }
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

CRelativePathManager::CRelativePathManager() = default;
CRelativePathManager::CRelativePathManager(const CString& base) : m_base(base.ToStdString()) {}
CRelativePathManager::CRelativePathManager(const std::string& base) : m_base(base) {}
CRelativePathManager::CRelativePathManager(const boost::filesystem::path& base) : m_base(base) {}
CRelativePathManager::~CRelativePathManager() = default;

void CRelativePathManager::SetBaseFolder(const char* base)
{
    m_base = base == nullptr ? fs::path() : fs::path(base);
}

void CRelativePathManager::SetBaseFolder(const boost::filesystem::path& base)
{
    m_base = base;
}

const std::string& CRelativePathManager::GetBaseFolderString() const
{
    // One object shared by every manager, as callers rely on; one per thread, so that two
    // threads asking at once do not write the same text.
    static thread_local std::string s_text;
    s_text = m_base.string();
    return s_text;
}

const CString& CRelativePathManager::GetBaseFolderCString() const
{
    static thread_local CString s_text;
    s_text = m_base.string();
    return s_text;
}

bool CRelativePathManager::HasBaseFolder() const
{
    return !m_base.empty();
}

bool CRelativePathManager::IsEmpty() const
{
    return m_base.empty();
}

bool CRelativePathManager::IsPathRelative(const boost::filesystem::path& path) const
{
    return !path.is_absolute();
}

bool CRelativePathManager::IsPathRelative(const CString& path) const
{
    return IsPathRelative(fs::path(path.ToStdString()));
}

bool CRelativePathManager::IsPathRelative(const std::string& path) const
{
    return IsPathRelative(fs::path(path));
}

bool CRelativePathManager::IsPathRelativeToBase(const CString& path, CString* relative) const
{
    const std::string base = m_base.string() + "/";
    std::string text = path.ToStdString();
    if (fs::is_directory(fs::path(text)))
    {
        text += "/";
    }
    if (!StartsWith(text, base))
    {
        return false;
    }
    const fs::path below = fs::path(path.ToStdString()).lexically_relative(m_base);
    // An empty form means the two paths do not meet element by element: storing "" would later
    // stand for the base folder instead of the file.
    if (below.empty())
    {
        return false;
    }
    if (relative != nullptr)
    {
        *relative = below == fs::path(".") ? std::string() : below.string();
    }
    return true;
}

bool CRelativePathManager::IsPathRelativeToBase(const std::string& path,
                                                std::string* relative) const
{
    const std::string base = m_base.string();
    const bool isBase = path == base;
    // With no base folder only the empty text is "the base": every absolute name would
    // otherwise lie below it and lose its leading separator.
    if (!isBase && (base.empty() || !StartsWith(path, base + "/")))
    {
        return false;
    }
    if (relative != nullptr)
    {
        *relative = path.size() > base.size() + 1 ? path.substr(base.size() + 1) : std::string();
    }
    return true;
}

bool CRelativePathManager::IsBaseFolder(const CString& path) const
{
    return IsBaseFolder(path.ToStdString());
}

bool CRelativePathManager::IsBaseFolder(const std::string& path) const
{
    return path.empty() || fs::path(path) == m_base;
}

bool CRelativePathManager::GenerateFullPath(const char* path, bool useBase, CString& result,
                                            bool& wasRelative) const
{
    if (path == nullptr)
    {
        return false;
    }
    std::string text;
    if (*path == '\0')
    {
        result = WithSeparator(m_base);
        return true;
    }
    const bool answer = GenerateFullPath(path, useBase, text, wasRelative);
    if (answer)
    {
        result = text;
    }
    return answer;
}

bool CRelativePathManager::GenerateFullPath(const char* path, bool useBase, std::string& result,
                                            bool& wasRelative) const
{
    if (path == nullptr)
    {
        return false;
    }
    if (*path == '\0')
    {
        result = WithSeparator(m_base);
        wasRelative = true;
        return useBase;
    }
    if (fs::path(path).is_absolute())
    {
        wasRelative = false;
        result = path;
        return true;
    }
    wasRelative = true;
    if (!useBase)
    {
        return false;
    }
    result = WithSeparator(m_base) + ToPosix(path);
    return true;
}

bool CRelativePathManager::CheckAndCreateRelativeSubfolders(const char* relativeFile) const
{
    if (relativeFile == nullptr)
    {
        return false;
    }
    // The name comes from a project file: it may neither replace the base nor climb out of it.
    const fs::path name = fs::path(ToPosix(relativeFile));
    if (name.is_absolute() || name.has_root_directory())
    {
        return false;
    }
    const fs::path normal = name.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..")
    {
        return false;
    }
    fs::path folder = m_base / normal;
    if (!folder.empty())
    {
        folder.remove_filename();
    }
    boost::system::error_code error;
    if (fs::create_directories(folder, error) && !error)
    {
        return true;
    }
    error.clear();
    return fs::exists(fs::symlink_status(folder, error)) && !error;
}

CRelativePathManagerSingleton::CRelativePathManagerSingleton() = default;
CRelativePathManagerSingleton::~CRelativePathManagerSingleton() = default;

CRelativePathManager& CRelativePathManagerSingleton::GetManager()
{
    static CRelativePathManager s_manager;
    return s_manager;
}

CRelativePathManager& CRelativePathManagerSingleton::GetManager(const CString& base)
{
    CRelativePathManager& manager = GetManager();
    manager.SetBaseFolder(base.ToStdString().c_str());
    return manager;
}

CRelativePathManager& CRelativePathManagerSingleton::GetManager(const std::string& base)
{
    CRelativePathManager& manager = GetManager();
    manager.SetBaseFolder(fs::path(base));
    return manager;
}

CRelativePathManager& CRelativePathManagerSingleton::GetManager(const boost::filesystem::path& base)
{
    CRelativePathManager& manager = GetManager();
    manager.SetBaseFolder(base);
    return manager;
}
