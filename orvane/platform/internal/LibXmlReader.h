// CLibXmlReader: the pull reader over libxml2's xmlTextReader.
#pragma once

#include "orvane/platform/ComPtr.h"
#include "orvane/platform/XmlReader.h"

#include <atomic>
#include <memory>
#include <string>

struct _xmlTextReader;

namespace Orvane::Platform::Internal
{

/// See IXmlReader for the contract.
class CLibXmlReader final : public IXmlReader
{
public:
    CLibXmlReader();
    CLibXmlReader(const CLibXmlReader&) = delete;
    CLibXmlReader& operator=(const CLibXmlReader&) = delete;

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT SetInput(IStream* stream) override;
    HRESULT SetProperty(UINT property, std::intptr_t value) override;
    HRESULT Read(XmlNodeType* nodeType) override;
    HRESULT GetPrefix(const wchar_t** prefix, UINT* length) override;
    HRESULT GetLocalName(const wchar_t** localName, UINT* length) override;
    HRESULT GetValue(const wchar_t** value, UINT* length) override;
    HRESULT MoveToElement() override;
    HRESULT GetAttributeCount(UINT* count) override;
    HRESULT MoveToFirstAttribute() override;
    HRESULT MoveToNextAttribute() override;
    BOOL IsEmptyElement() override;

    /// As GetLocalName and GetValue, but the text as libxml2 holds it (UTF-8, NUL-terminated,
    /// checked to be UTF-8 as the wide calls check it), without a wide copy; valid until the
    /// reader moves. `length` (bytes) may be null.
    HRESULT GetLocalNameUtf8(const char** localName, UINT* length);
    HRESULT GetValueUtf8(const char** value, UINT* length);

private:
    struct ReaderDeleter
    {
        void operator()(_xmlTextReader* reader) const;
    };

    ~CLibXmlReader() override;
    /// S_OK when the reader may be asked about its node.
    HRESULT Usable() const;
    HRESULT Hand(std::wstring& buffer, const char* text, UINT size, const wchar_t** out,
                 UINT* length);
    /// The text of `utf8` in `buffer` as wide text, after the checks of the wide calls.
    HRESULT HandWide(HRESULT (CLibXmlReader::*utf8)(const char**, UINT*), std::wstring& buffer,
                     const wchar_t** out, UINT* length);
    /// As GetPrefix, but the text as libxml2 holds it, as the public UTF-8 calls give theirs.
    HRESULT GetPrefixUtf8(const char** prefix, UINT* length);
    const unsigned char* PrefixText() const;
    const unsigned char* LocalNameText() const;
    const unsigned char* ValueText() const;
    void Moved();

    std::atomic<std::uint32_t> m_references{1};
    ATL::CComPtr<IStream> m_stream;
    std::unique_ptr<_xmlTextReader, ReaderDeleter> m_reader;
    HRESULT m_failure = S_OK;
    bool m_ended = false;
    XmlNodeType m_type = XmlNodeType_None;
    bool m_onAttribute = false;
    bool m_emptyElement = false;
    std::wstring m_prefix;
    std::wstring m_localName;
    std::wstring m_value;
};

} // namespace Orvane::Platform::Internal
