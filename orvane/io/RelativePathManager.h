// CRelativePathManager: file names relative to one base folder; CRelativePathManagerSingleton.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <boost/filesystem/path.hpp>

#include <string>

/// Keeps one base folder and resolves the file names a project stores relative to it. Paths are
/// UTF-8 with POSIX rules: a path is absolute when it starts at the root ("/"); comparisons are
/// exact (letter case included). Stored relative names may use Windows separators ("data\\a.csv"):
/// they are read with "/" in their place when a full name is built or folders are created.
/// Nothing here raises of its own; the status queries of boost.filesystem may raise
/// boost::filesystem::filesystem_error for failures other than a missing path.
/// Thread-compatible.
class ORVANE_API CRelativePathManager
{
public:
    /// An empty base folder.
    CRelativePathManager();
    CRelativePathManager(const CString& base);
    CRelativePathManager(const std::string& base);
    CRelativePathManager(const boost::filesystem::path& base);
    CRelativePathManager(const CRelativePathManager&) = default;
    CRelativePathManager& operator=(const CRelativePathManager&) = default;
    virtual ~CRelativePathManager();

    /// Replaces the base folder (a null text empties it).
    /// Not thread-safe.
    void SetBaseFolder(const char* base);
    /// Replaces the base folder.
    /// Not thread-safe.
    void SetBaseFolder(const boost::filesystem::path& base);

    /// The base folder as text, in one object per thread that every manager's call overwrites.
    /// Thread-compatible.
    const std::string& GetBaseFolderString() const;
    /// As GetBaseFolderString, in a framework string (one object per thread as well).
    /// Thread-compatible.
    const CString& GetBaseFolderCString() const;

    /// The base folder's text is not empty.
    /// Thread-compatible.
    bool HasBaseFolder() const;
    /// The base folder's text is empty.
    /// Thread-compatible.
    bool IsEmpty() const;

    /// True unless the path is absolute (starts at the root: "/a", "//server/share").
    /// Thread-safe.
    bool IsPathRelative(const boost::filesystem::path& path) const;
    /// As the path form.
    /// Thread-safe.
    bool IsPathRelative(const CString& path) const;
    /// As the path form.
    /// Thread-safe.
    bool IsPathRelative(const std::string& path) const;

    /// Whether the path lies in the base folder: its text (with "/" added when an existing
    /// directory is there) begins with the base folder's text and "/". When true and `relative`
    /// is given, it receives the path relative to the base (lexically, element by element; empty
    /// for the base itself). The answer is false when that relative part would be empty for a
    /// path that is not the base. Throws boost::filesystem::filesystem_error when the directory
    /// test fails other than for a missing path.
    /// Thread-compatible.
    bool IsPathRelativeToBase(const CString& path, CString* relative) const;
    /// Whether the text equals the base folder's text or begins with it and "/"; when true and
    /// `relative` is given, it receives the text after the base and its separator (empty for the
    /// base itself). Throws nothing of its own.
    /// Thread-compatible.
    bool IsPathRelativeToBase(const std::string& path, std::string* relative) const;

    /// True for an empty text; otherwise whether the path equals the base folder element by
    /// element (a trailing separator makes them differ).
    /// Thread-compatible.
    bool IsBaseFolder(const CString& path) const;
    /// As the framework-string form.
    /// Thread-compatible.
    bool IsBaseFolder(const std::string& path) const;

    /// The full name of a stored name. Null: false, nothing changed. Empty: `result` is the base
    /// folder with a "/" at its end (none when the base is empty), the answer true, `wasRelative`
    /// unchanged. Absolute: `wasRelative` false, `result` the name, true. Otherwise `wasRelative`
    /// true; without `useBase` false and `result` unchanged; with it `result` is the base, a "/"
    /// when needed, and the name with "\\" read as "/", and the answer true.
    /// Thread-compatible.
    bool GenerateFullPath(const char* path, bool useBase, CString& result, bool& wasRelative) const;
    /// As the framework-string form, except for the empty name: `wasRelative` becomes true and
    /// the answer is `useBase`.
    /// Thread-compatible.
    bool GenerateFullPath(const char* path, bool useBase, std::string& result,
                          bool& wasRelative) const;

    /// Creates the folders that the file `relativeFile` (relative to the base folder, "\\" read as
    /// "/") needs. True when a folder was created or something exists at the file's folder. False
    /// for a null name, an absolute name, a name whose folder lies outside the base (through
    /// ".."), and when creating fails; such names create nothing. Throws nothing of its own.
    /// Thread-compatible.
    bool CheckAndCreateRelativeSubfolders(const char* relativeFile) const;

private:
    boost::filesystem::path m_base;
};

/// The process's one shared CRelativePathManager, created empty on first use (safely from any
/// thread) and destroyed at process exit. Changing its base folder while other threads use it
/// needs the callers' own serialisation.
/// Thread-safe.
class ORVANE_API CRelativePathManagerSingleton
{
public:
    virtual ~CRelativePathManagerSingleton();

    /// The shared manager, its base folder unchanged.
    /// Thread-safe.
    static CRelativePathManager& GetManager();
    /// The shared manager after its base folder was replaced by `base`.
    /// Not thread-safe.
    static CRelativePathManager& GetManager(const CString& base);
    /// As the framework-string form.
    /// Not thread-safe.
    static CRelativePathManager& GetManager(const std::string& base);
    /// As the framework-string form.
    /// Not thread-safe.
    static CRelativePathManager& GetManager(const boost::filesystem::path& base);

private:
    CRelativePathManagerSingleton();
    CRelativePathManagerSingleton(const CRelativePathManagerSingleton&);
    CRelativePathManagerSingleton& operator=(const CRelativePathManagerSingleton&);

    CRelativePathManager m_manager;
};
