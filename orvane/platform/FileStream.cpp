// A read-only file stream that refuses folders, since opening one succeeds on Linux.
#include "orvane/platform/FileStream.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

// Opens a file as a reference-counted stream over a C file handle. SHCreateStreamOnFileA checks
// the path before opening it and hands out a CFileStream, whose last Release deletes the object
// and so closes the handle.
IStream::~IStream() = default;

namespace
{

class CFileStream final : public IStream
{
public:
    explicit CFileStream(std::FILE* file) : m_file(file) {}
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        // The count is kept in a local because no member may be read after `delete this`.
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    std::ptrdiff_t ReadBytes(void* buffer, std::size_t size) override
    {
        const std::size_t count = std::fread(buffer, 1, size, m_file);
        // fread returns 0 both at the end and on an error; ferror tells them apart. Bytes read
        // before an error are still returned.
        if (count == 0 && std::ferror(m_file))
            return -1;
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    ~CFileStream() override { std::fclose(m_file); }

    std::FILE* m_file;
    // Starts at 1 for the creator's reference, so the opening function calls no AddRef.
    std::atomic<std::uint32_t> m_references{1};
};

} // namespace

HRESULT SHCreateStreamOnFileA(const char* path, DWORD mode, IStream** stream)
{
    if (stream == nullptr)
        return E_INVALIDARG;
    *stream = nullptr;
    if (path == nullptr || mode != STGM_READ)
        return E_INVALIDARG;
    struct stat info
    {
    };
    // ENOTDIR means a file stands where a folder was expected, as in "a.txt/b", so nothing exists
    // at that path.
    if (::stat(path, &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? STG_E_FILENOTFOUND : E_ACCESSDENIED;
    if (S_ISDIR(info.st_mode))
        return E_ACCESSDENIED;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return E_ACCESSDENIED;
    *stream = new CFileStream(file);
    return S_OK;
}
