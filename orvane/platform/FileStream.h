// IStream: a reference-counted read-only stream over a file, opened by SHCreateStreamOnFileA.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <cstddef>
#include <cstdint>

/// Success and failure codes of the reader and stream calls: negative means failure.
using HRESULT = std::int32_t;
/// Success; the call did what was asked.
constexpr HRESULT S_OK = 0;
/// Success without a result: end of input, no (further) attribute, nothing to move back to.
constexpr HRESULT S_FALSE = 1;
/// Unspecified failure; the reader gives it for every parse error and every call after one.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
/// A null pointer where an argument was needed, or an unknown property.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
/// A call before the reader has an input.
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
/// The document has a document type declaration, which the reader refuses.
constexpr HRESULT XML_E_DTDPROHIBITED = static_cast<HRESULT>(0xC00CEE3Au);
/// A namespace prefix that no declaration in scope binds.
constexpr HRESULT XML_E_UNDECLAREDPREFIX = static_cast<HRESULT>(0xC00CEE52u);

/// True for the success codes.
constexpr bool SUCCEEDED(HRESULT code)
{
    return code >= 0;
}
/// True for the failure codes.
constexpr bool FAILED(HRESULT code)
{
    return code < 0;
}

/// Nothing exists at the path.
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
/// The path names a folder, or the file cannot be opened.
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);

/// Open mode of SHCreateStreamOnFileA: reading only.
constexpr DWORD STGM_READ = 0;

/// A sequential reader of a file's bytes.
/// Not thread-safe: one thread at a time per stream.
class ORVANE_API IStream
{
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    /// Up to `size` bytes into `buffer`; the count read (0 at the end), -1 on a read error.
    virtual std::ptrdiff_t ReadBytes(void* buffer, std::size_t size) = 0;

protected:
    virtual ~IStream();
};

/// Opens the file at `path` for reading into `*stream` (one reference for the caller):
/// S_OK; STG_E_FILENOTFOUND when nothing is at the path; E_ACCESSDENIED for a folder or a file
/// that cannot be opened; E_INVALIDARG for a null
/// argument or a mode other than STGM_READ. `*stream` is null after a failure.
/// Thread-safe.
ORVANE_API HRESULT SHCreateStreamOnFileA(const char* path, DWORD mode, IStream** stream);
