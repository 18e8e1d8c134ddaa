// CGeneralFileUtils: file-name operations and the compound-document copy over libgsf.
#include "orvane/io/GeneralFileUtils.h"

#include <boost/filesystem.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Orvane::Utility
{

namespace
{

namespace fs = boost::filesystem;

/// Where the file-name part of a path starts (after its last separator).
std::string::size_type FileNameStart(const std::string& path)
{
    // The index is that of the character after the last "/": "a/b.txt" gives 2 and "b.txt" gives
    // 0. A path that ends in "/" gives its own length, an empty file name.
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

/// The last "." of the file-name part, or npos.
std::string::size_type ExtensionDot(const std::string& path)
{
    // The search covers the whole path, so a dot that belongs to a folder must be turned down: in
    // "v1.2/readme" the dot is at 2 but the file name starts at 5. A name that begins with its
    // last dot, such as ".profile", counts as all extension.
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || dot < FileNameStart(path))
    {
        return std::string::npos;
    }
    return dot;
}

/// Something (a file, a folder, or even a dangling symbolic link) is at the name.
bool Exists(const std::string& path)
{
    // With stat() instead of lstat(), a link whose target is gone would look like a free name.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Both rights are needed together, and the system judges them for the real user and group of the
// process. Folders and files are tested alike.
bool HasReadWriteAccess(const std::string& path)
{
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

// Links are followed, so a link to a folder counts as one. The error_code form keeps a missing or
// unreadable path from throwing; it simply gives false.
bool IsExistingDirectory(const std::string& path)
{
    boost::system::error_code error;
    return fs::is_directory(fs::status(path, error));
}

/// The owner of one GObject reference.
struct GObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object != nullptr)
        {
            g_object_unref(object);
        }
    }
};
using InputPtr = std::unique_ptr<GsfInput, GObjectUnref>;
using InfilePtr = std::unique_ptr<GsfInfile, GObjectUnref>;
using OutputPtr = std::unique_ptr<GsfOutput, GObjectUnref>;
using OutfilePtr = std::unique_ptr<GsfOutfile, GObjectUnref>;

// unique_ptr calls its deleter only for a non-null pointer, so a call that set no error needs no
// test here.
struct ErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

/// The owner of the temporary copy: closes it and, unless released, removes it.
class TemporaryFile
{
public:
    // Creates the file beside the target, which keeps the later rename within one folder. Failure
    // is not thrown: File() stays null and the caller must test it before any other use.
    explicit TemporaryFile(const fs::path& target)
    {
        static std::atomic<unsigned> s_counter{0};
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            // The process id separates processes and the atomic counter separates threads and
            // attempts, so two copies to one target get different names.
            const std::string name = target.string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                     std::to_string(s_counter.fetch_add(1));
            // O_EXCL makes the call fail on a name that is already there instead of opening a file
            // that belongs to someone else.
            const int descriptor =
                ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0)
            {
                m_file = ::fdopen(descriptor, "wb");
                // m_name is still empty here, so the destructor would not remove the file; it has
                // to be done on the spot.
                if (m_file == nullptr)
                {
                    ::close(descriptor);
                    ::unlink(name.c_str());
                    return;
                }
                m_name = name;
                return;
            }
            // Only a taken name is worth another number; an error such as a missing folder would
            // just repeat.
            if (errno != EEXIST)
            {
                return;
            }
        }
    }
    // Both members tell what is left to do: a null m_file was closed by Finish or never opened,
    // and an empty m_name was released or never created.
    ~TemporaryFile()
    {
        if (m_file != nullptr)
        {
            std::fclose(m_file);
        }
        if (!m_name.empty())
        {
            ::unlink(m_name.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    FILE* File() const { return m_file; }
    const std::string& Name() const { return m_name; }

    /// Writes the buffered bytes to the disk and closes the file; false on any error.
    bool Finish()
    {
        // fflush hands the buffered bytes to the system and fsync waits for the device, so the
        // rename that follows never puts a file in place whose bytes failed to be written. The
        // close runs whatever the result was, and clearing m_file prevents a second one in the
        // destructor.
        const bool flushed = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        return flushed && closed;
    }
    /// The file is in place under another name: nothing to remove any more.
    void Release() { m_name.clear(); }

private:
    FILE* m_file = nullptr;
    std::string m_name;
};

// Streams inside a compound document can be GsfInfile objects too, so the type alone does not
// decide. The child count does: it is negative for a stream and 0 for an empty storage.
bool IsStorage(GsfInput* input)
{
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

// Copies exactly the size reported at the start, in pieces of at most 64 KiB: 150000 bytes go as
// 65536, 65536 and 18928. An empty stream succeeds without a read.
bool CopyStream(GsfInput* source, GsfOutput* target)
{
    std::vector<guint8> buffer(64 * 1024);
    gsf_off_t left = gsf_input_size(source);
    while (left > 0)
    {
        const std::size_t count = static_cast<std::size_t>(
            std::min<gsf_off_t>(left, static_cast<gsf_off_t>(buffer.size())));
        if (gsf_input_read(source, count, buffer.data()) == nullptr ||
            !gsf_output_write(target, count, buffer.data()))
        {
            return false;
        }
        left -= static_cast<gsf_off_t>(count);
    }
    return true;
}

// Applies to storages and the root only, since streams carry no class id. Both arguments must be
// of libgsf's compound-document types, which the casts rely on.
bool CopyClassId(GsfInput* source, GsfOutput* target)
{
    guint8 clsid[16] = {};
    if (!gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(source), clsid))
    {
        return false;
    }
    return gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target), clsid) != FALSE;
}

/// Copies the children of one storage (and, through them, everything below it). Every child
/// output is closed, also after a failure, so the parent can be closed in turn.
bool CopyStorage(GsfInfile* source, GsfOutfile* target)
{
    const int count = gsf_infile_num_children(source);
    for (int index = 0; index < count; ++index)
    {
        const char* name = gsf_infile_name_by_index(source, index);
        InputPtr child(gsf_infile_child_by_index(source, index));
        if (name == nullptr || !child)
        {
            return false;
        }
        const bool storage = IsStorage(child.get());
        // The kind is fixed at creation: a storage accepts children, a stream accepts bytes. It
        // must therefore match the branch taken below.
        OutputPtr copy(gsf_outfile_new_child(target, name, storage ? TRUE : FALSE));
        if (!copy)
        {
            return false;
        }
        bool ok = storage ? CopyClassId(child.get(), copy.get()) &&
                                CopyStorage(GSF_INFILE(child.get()), GSF_OUTFILE(copy.get()))
                          : CopyStream(child.get(), copy.get());
        // The close stands left of && so that it runs even when the copy of the child failed.
        ok = gsf_output_close(copy.get()) && ok;
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

// Opens the source before creating anything, so a file that is no compound document leaves no
// trace beside the target. The locals are destroyed in reverse order, which lets the libgsf
// objects go before the temporary file they write to.
bool CopyCompound(const std::string& source, const fs::path& target)
{
    GError* rawError = nullptr;
    InputPtr input(gsf_input_stdio_new(source.c_str(), &rawError));
    ErrorPtr error(rawError);
    if (!input)
    {
        return false;
    }
    // GLib expects a null error pointer on entry; the previous one already belongs to `error`.
    rawError = nullptr;
    InfilePtr infile(gsf_infile_msole_new(input.get(), &rawError));
    error.reset(rawError);
    if (!infile)
    {
        return false;
    }

    TemporaryFile temporary(target);
    if (temporary.File() == nullptr)
    {
        return false;
    }
    struct stat targetInfo;
    // Without an existing target the new file keeps the mode it was created with, 0666 less the
    // umask.
    if (::stat(target.c_str(), &targetInfo) == 0)
    {
        // Replacing a file keeps its permissions.
        ::fchmod(::fileno(temporary.File()), targetInfo.st_mode & 07777);
    }
    // TRUE tells libgsf to leave the FILE open when the sink closes; Finish still has to flush,
    // sync and close it.
    OutputPtr sink(gsf_output_stdio_new_FILE(temporary.Name().c_str(), temporary.File(), TRUE));
    if (!sink)
    {
        return false;
    }
    OutfilePtr outfile(gsf_outfile_msole_new(sink.get()));
    if (!outfile)
    {
        return false;
    }
    GsfOutput* root = GSF_OUTPUT(outfile.get());
    bool ok =
        CopyClassId(GSF_INPUT(infile.get()), root) && CopyStorage(infile.get(), outfile.get());
    ok = gsf_output_close(root) && ok;
    // Closing the root closes its sink as well.
    if (!gsf_output_is_closed(sink.get()))
    {
        ok = gsf_output_close(sink.get()) && ok;
    }
    // Both writers are let go before Finish closes the FILE beneath them.
    outfile.reset();
    sink.reset();
    // Finish comes first so that the file is closed in either case; a failure then leaves its
    // removal to the destructor.
    if (!temporary.Finish() || !ok)
    {
        return false;
    }
    // rename() replaces the target in one step, so a reader of that name sees either the old
    // document or the complete new one.
    if (::rename(temporary.Name().c_str(), target.c_str()) != 0)
    {
        return false;
    }
    temporary.Release();
    return true;
}

bool HasAnyOf(const std::string& text, const char* characters)
{
    return text.find_first_of(characters) != std::string::npos;
}

} // namespace

// Nothing is created or reserved: the name was free at the moment of the test. With first 1, a
// taken "/d/a.txt" leads to "/d/a_1.txt", then "/d/a_2.txt".
std::string CGeneralFileUtils::PathAndFile_GetUnusedIteration(const std::string& path, bool& found,
                                                              std::uint32_t first,
                                                              std::uint32_t last)
{
    found = true;
    if (!Exists(path))
    {
        return path;
    }
    const std::string::size_type dot = ExtensionDot(path);
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    if (first <= last)
    {
        for (std::uint32_t n = first;; ++n)
        {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "_%lu", static_cast<unsigned long>(n));
            std::string candidate = stem + suffix + extension;
            if (!Exists(candidate))
            {
                return candidate;
            }
            // Testing for the end before the increment keeps a `last` of 4294967295 from wrapping
            // to 0 and looping on.
            if (n == last)
            {
                break;
            }
        }
    }
    found = false;
    return path;
}

void CGeneralFileUtils::MakeStringFilenameLegal(std::string& text)
{
    // No replacement character is itself on the left side of a pair, so no pass alters the result
    // of an earlier one: "a/b:c" becomes "a&b;c".
    static const char s_replacements[][2] = {{'\\', '-'}, {'/', '&'}, {':', ';'},
                                             {'*', '_'},  {'?', '_'}, {'"', '\''},
                                             {'<', '-'},  {'>', '-'}, {'|', '-'}};
    for (const auto& replacement : s_replacements)
    {
        for (char& ch : text)
        {
            if (ch == replacement[0])
            {
                ch = replacement[1];
            }
        }
    }
}

bool CGeneralFileUtils::CopyCompoundFile(const char* source, const char* target)
{
    try
    {
        if (source == nullptr || target == nullptr)
        {
            return false;
        }
        const std::string sourceText(source);
        const std::string targetText(target);
        // Equal text is refused even when nothing exists at the name, a case the file comparison
        // below cannot settle.
        if (sourceText == targetText)
        {
            return false;
        }
        boost::system::error_code error;
        // An error is no reason to stop, as the target may not exist yet; an unreadable source
        // fails later, when CopyCompound opens it.
        if (fs::equivalent(sourceText, targetText, error) && !error)
        {
            return false;
        }
        // A link to a file is replaced at the file it names, as writing through it would.
        fs::path targetPath(targetText);
        error.clear();
        if (fs::is_symlink(fs::symlink_status(targetPath, error)))
        {
            // A link that cannot be resolved, such as a dangling one, stays the target itself, and
            // the rename then replaces the link.
            const fs::path resolved = fs::canonical(targetPath, error);
            if (!error)
            {
                targetPath = resolved;
            }
        }
        return CopyCompound(sourceText, targetPath);
    }
    catch (...)
    {
        return false;
    }
}

void CGeneralFileUtils::GetExtension(const CString& path, CString& extension, bool withoutDot)
{
    std::string result;
    GetExtension(path.ToStdString(), result, withoutDot);
    extension = result;
}

void CGeneralFileUtils::GetExtension(const std::string& path, std::string& extension,
                                     bool withoutDot)
{
    // `path` and `extension` may be the same string, because the result is built as a temporary
    // before it is assigned.
    const std::string::size_type dot = ExtensionDot(path);
    if (dot == std::string::npos)
    {
        extension.clear();
        return;
    }
    // For "name." the position after the dot equals the length, which substr allows; the result is
    // then empty.
    extension = path.substr(withoutDot ? dot + 1 : dot);
}

bool CGeneralFileUtils::DropExtension(CString& path)
{
    std::string text = path.ToStdString();
    if (!DropExtension(text))
    {
        return false;
    }
    path = text;
    return true;
}

bool CGeneralFileUtils::DropExtension(std::string& path)
{
    const std::string::size_type dot = ExtensionDot(path);
    if (dot == std::string::npos)
    {
        return false;
    }
    // Only the last extension goes: "/d/a.tar.gz" becomes "/d/a.tar".
    path.erase(dot);
    return true;
}

CGeneralFileUtils::FolderValidity
CGeneralFileUtils::ValidateFolder(const std::string& folder, CString& message, bool mustExist)
{
    // A relative name has an empty root and is examined whole. For "/data/a:b" the rest is
    // "data/a:b", and its colon is refused; "/" is not in the set because it separates folders.
    const std::string root = fs::path(folder).root_path().string();
    const std::string examined = folder.substr(std::min(root.size(), folder.size()));
    if (HasAnyOf(examined, "?*<>:\""))
    {
        message = "Folder name contains illegal characters (i.e. ?*<>:\").";
        return FolderValidity::IllegalCharacters;
    }
    if (!mustExist)
    {
        return FolderValidity::Valid;
    }
    // Existence is tested first because the access test fails for a missing folder too, and the
    // two need different messages. An ordinary file without access is reported as such, before its
    // kind is looked at.
    if (::access(folder.c_str(), F_OK) != 0)
    {
        message = "Folder does not exist.";
        return FolderValidity::NotAccessible;
    }
    if (!HasReadWriteAccess(folder))
    {
        message = "Folder does not have read/write access.";
        return FolderValidity::NotAccessible;
    }
    if (!IsExistingDirectory(folder))
    {
        message = "Not a folder.";
        return FolderValidity::NotAFolder;
    }
    return FolderValidity::Valid;
}

CGeneralFileUtils::FileValidity CGeneralFileUtils::ValidateFile(const std::string& file,
                                                                bool mustExist, CString& message,
                                                                bool allowEmpty)
{
    if ((!allowEmpty && file.empty()) || file == ".")
    {
        message = "A filename is required.";
        return FileValidity::NameRequired;
    }
    const bool isDirectory = !file.empty() && IsExistingDirectory(file);
    // For "out/a?b.txt" only "a?b.txt" is examined, so the separators of its folders do no harm.
    // An existing folder is examined with its separators, so "docs/" ends as IllegalCharacters
    // while "docs" goes on to the tests below.
    const std::string examined =
        !file.empty() && !isDirectory ? fs::path(file).filename().string() : file;
    if (HasAnyOf(examined, "\\/?*<>:\""))
    {
        message = "File name contains illegal characters (i.e. \\/?*<>:\").";
        return FileValidity::IllegalCharacters;
    }
    if (mustExist)
    {
        // An empty name let through by `allowEmpty` ends here as DoesNotExist when the file must
        // exist.
        if (::access(file.c_str(), F_OK) != 0)
        {
            message = "File does not exist.";
            return FileValidity::DoesNotExist;
        }
        if (!HasReadWriteAccess(file))
        {
            message = "File does not have read/write access.";
            return FileValidity::NoReadWriteAccess;
        }
    }
    if (isDirectory)
    {
        message = "This is a folder, not a file.";
        return FileValidity::IsFolder;
    }
    return FileValidity::Valid;
}

} // namespace Orvane::Utility
