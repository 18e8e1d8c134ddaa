// CGeneralFileUtils: free numbered file names, legal file names, extensions, name checks and
// the copy of compound (structured-storage) documents.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <cstdint>
#include <string>

namespace Orvane::Utility
{

/// Static operations on file and folder names, used before files are written. Names are UTF-8
/// paths with POSIX separators ("/"); nothing here raises of its own (allocation failures of the
/// string and path classes pass through, except in CopyCompoundFile).
/// Thread-safe.
class ORVANE_API CGeneralFileUtils
{
public:
    /// The result of ValidateFile.
    enum class FileValidity : std::int32_t
    {
        Valid = 0,
        IllegalCharacters = 1,
        NoReadWriteAccess = 2,
        DoesNotExist = 3,
        IsFolder = 4,
        NameRequired = 5,
    };

    /// The result of ValidateFolder; 2 stands both for a missing folder and for one without
    /// read and write access.
    enum class FolderValidity : std::int32_t
    {
        Valid = 0,
        IllegalCharacters = 1,
        NotAccessible = 2,
        NotAFolder = 4,
    };

    /// A name at which nothing exists yet: `path` itself when it is free, else the first free
    /// name of `path` with "_n" (n = first ... last, in decimal) put before the last "." of its
    /// file-name part, or appended when the file-name part has no "." (a dot in a folder name is
    /// never used). `found` tells whether a free name was found; when none is, `path` is returned
    /// unchanged. The search ends at `last` (also when `last` is 4294967295); `first` greater than
    /// `last` tries no numbered name. Throws nothing of its own.
    /// Thread-safe.
    static std::string PathAndFile_GetUnusedIteration(const std::string& path, bool& found,
                                                      std::uint32_t first, std::uint32_t last);

    /// Replaces, in place and in this order, "\\" by "-", "/" by "&", ":" by ";", "*" and "?" by
    /// "_", the double quote by "'", and "<", ">" and "|" by "-". No other byte changes; the length
    /// stays. Throws nothing.
    /// Thread-safe.
    static void MakeStringFilenameLegal(std::string& text);

    /// Copies the compound document `source` to `target`: every storage and stream with its
    /// bytes and every class id. The copy is written to a temporary file beside the target and
    /// renamed over it only when complete, so a failed copy leaves an existing target as it was;
    /// a target that is a symbolic link to a file is replaced at the file it names. False when
    /// either name is null, when both name the same file (the same text, or the same device and
    /// inode, e.g. through "./", a symbolic or a hard link; neither file is touched), when the
    /// source is no compound document, or when any step fails. Throws nothing.
    /// Thread-safe.
    static bool CopyCompoundFile(const char* source, const char* target);

    /// The extension of the file-name part of `path` (after the last "/"): the text from its last
    /// "." (or from the character after it when `withoutDot` is true) to the end; empty when the
    /// file-name part holds no ".". Throws nothing of its own.
    /// Thread-safe.
    static void GetExtension(const CString& path, CString& extension, bool withoutDot);
    /// As the framework-string form.
    /// Thread-safe.
    static void GetExtension(const std::string& path, std::string& extension, bool withoutDot);

    /// Cuts the text from the last "." of the file-name part on; false, and the text unchanged,
    /// when the file-name part holds no ".". Throws nothing of its own.
    /// Thread-safe.
    static bool DropExtension(CString& path);
    /// As the framework-string form.
    /// Thread-safe.
    static bool DropExtension(std::string& path);

    /// Checks a folder name. The root ("/") is not examined; any of ?*<>:" in the rest gives
    /// IllegalCharacters with "Folder name contains illegal characters (i.e. ?*<>:\")." Without
    /// `mustExist` the answer is then Valid. Otherwise: nothing there, NotAccessible with "Folder
    /// does not exist."; no read and write access for the caller, NotAccessible with "Folder does
    /// not have read/write access."; no directory, NotAFolder with "Not a folder.". `message` is
    /// written only on a failure. Throws nothing of its own.
    /// Thread-safe.
    static FolderValidity ValidateFolder(const std::string& folder, CString& message,
                                         bool mustExist);

    /// Checks a file name. An empty name without `allowEmpty`, or ".", gives NameRequired with "A
    /// filename is required.". Of a name that is no existing directory only the file-name part is
    /// examined, else the whole text: any of \/?*<>:" gives IllegalCharacters with "File name
    /// contains illegal characters (i.e. \\/?*<>:\").". With `mustExist`: nothing there,
    /// DoesNotExist with "File does not exist."; no read and write access, NoReadWriteAccess with
    /// "File does not have read/write access.". An existing directory gives IsFolder with "This is
    /// a folder, not a file.". `message` is written only on a failure. Throws nothing of its own.
    /// Thread-safe.
    static FileValidity ValidateFile(const std::string& file, bool mustExist, CString& message,
                                     bool allowEmpty);
};

} // namespace Orvane::Utility
