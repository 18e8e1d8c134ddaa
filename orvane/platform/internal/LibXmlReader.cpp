// The pull reader over libxml2: whitespace kept, no DTD, no entities fetched, silent on errors.
#include "orvane/platform/internal/LibXmlReader.h"

#include "orvane/platform/internal/WideText.h"

#include <libxml/xmlreader.h>

#include <cstring>

namespace Orvane::Platform::Internal
{

namespace
{

// The size of the pieces the stream is read in. The text reader parses what it has read in
// small chunks of its own, so a parse error still fails the read of the node where the input
// goes wrong, whatever the piece size; large pieces keep the number of calls down.
constexpr int c_pieceSize = 64 * 1024;

// The input callback of libxml2, with the stream given to SetInput as `context`. A request above
// 64 KiB is cut to one piece (100000 bytes asked, at most 65536 read), which is allowed because
// libxml2 calls again after a short count. A negative count becomes -1, which it takes as a failed
// read.
int ReadFromStream(void* context, char* buffer, int size)
{
    const int wanted = size < c_pieceSize ? size : c_pieceSize;
    const std::ptrdiff_t count =
        static_cast<IStream*>(context)->ReadBytes(buffer, static_cast<std::size_t>(wanted));
    return count < 0 ? -1 : static_cast<int>(count);
}

// Parse errors are reported through the return codes only; nothing goes to standard error.
void IgnoreError(void*, xmlErrorPtr) {}

const wchar_t c_empty[] = L"";

} // namespace

void CLibXmlReader::ReaderDeleter::operator()(_xmlTextReader* reader) const
{
    xmlFreeTextReader(reader);
}

CLibXmlReader::CLibXmlReader() = default;
// Members are destroyed in reverse order of declaration, so m_reader is freed before m_stream
// drops its reference. Keep that order in the class: the reader holds the stream as a bare
// pointer.
CLibXmlReader::~CLibXmlReader() = default;

std::uint32_t CLibXmlReader::AddRef()
{
    return ++m_references;
}

std::uint32_t CLibXmlReader::Release()
{
    // The new count is kept in a local because `delete this` destroys the member. The count starts
    // at 1, the creator's own reference, so the call that takes it from 1 to 0 deletes the object.
    const std::uint32_t left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CLibXmlReader::SetInput(IStream* stream)
{
    // The old reader goes first: it still holds a bare pointer to the old stream, which the next
    // assignment may release.
    m_reader.reset();
    m_stream = stream;
    // Failure and end belong to one input, so a reader that has failed can be given a new stream
    // and used again.
    m_failure = S_OK;
    m_ended = false;
    Moved();
    m_type = XmlNodeType_None;
    if (stream == nullptr)
        return S_OK;
    // No XML_PARSE_NOENT and no XML_PARSE_DTDLOAD: neither the external subset nor an
    // external entity is ever loaded. No XML_PARSE_NOBLANKS: whitespace nodes are kept.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // libxml2 gets the bare stream pointer and no close callback, so the reference in m_stream is
    // what this object relies on to keep the stream alive.
    m_reader.reset(xmlReaderForIO(ReadFromStream, nullptr, stream, nullptr, nullptr, options));
    if (!m_reader)
    {
        // Without a reader nothing will read the stream, so it is let go; Usable then answers
        // E_UNEXPECTED.
        m_stream.Release();
        return E_FAIL;
    }
    xmlTextReaderSetStructuredErrorHandler(m_reader.get(), IgnoreError, nullptr);
    return S_OK;
}

HRESULT CLibXmlReader::SetProperty(UINT property, std::intptr_t value)
{
    // Nothing is stored: Read refuses document type declarations whether or not this was called.
    if (property == XmlReaderProperty_DtdProcessing && value == DtdProcessing_Prohibit)
        return S_OK;
    return E_INVALIDARG;
}

// Drops the wide copies, which ends the life of the wide texts handed out. The Move calls run it
// only after libxml2 has really moved, so one that ends in S_FALSE leaves earlier texts valid.
void CLibXmlReader::Moved()
{
    m_prefix.clear();
    m_localName.clear();
    m_value.clear();
}

// Gives E_UNEXPECTED while there is no reader (before SetInput or after a null stream), otherwise
// the failure that Read stored. The end of the input is not a failure: the getters then hand out
// "" because m_type is XmlNodeType_None.
HRESULT CLibXmlReader::Usable() const
{
    if (!m_reader)
        return E_UNEXPECTED;
    return m_failure;
}

HRESULT CLibXmlReader::Read(XmlNodeType* nodeType)
{
    if (nodeType != nullptr)
        *nodeType = XmlNodeType_None;
    // A stored failure comes back before any state changes, so the parser is not asked to go on
    // past an error.
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    Moved();
    m_onAttribute = false;
    m_emptyElement = false;
    m_type = XmlNodeType_None;
    if (m_ended)
        return S_FALSE;
    const int result = xmlTextReaderRead(m_reader.get());
    if (result == 0)
    {
        m_ended = true;
        return S_FALSE;
    }
    if (result < 0)
        return m_failure = E_FAIL;
    const int type = xmlTextReaderNodeType(m_reader.get());
    switch (type)
    {
    case XML_READER_TYPE_DOCUMENT_TYPE:
        // Storing the code, not just returning it, is what makes later reads and getters fail too.
        // m_type is still XmlNodeType_None here, so no half-accepted node is visible.
        return m_failure = XML_E_DTDPROHIBITED;
    // libxml2 tells two kinds of whitespace apart; callers see one.
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
    case XML_READER_TYPE_WHITESPACE:
        m_type = XmlNodeType_Whitespace;
        break;
    case XML_READER_TYPE_ELEMENT:
        // libxml2 only warns about an undeclared prefix and keeps "p:name" as the local name;
        // such a document is not namespace-well-formed, so it fails here.
        if (const xmlChar* local = xmlTextReaderConstLocalName(m_reader.get());
            local != nullptr && std::strchr(reinterpret_cast<const char*>(local), ':') != nullptr)
            return m_failure = XML_E_UNDECLAREDPREFIX;
        // Taken now and kept, so that IsEmptyElement can still answer for the element while the
        // reader stands on one of its attributes.
        m_emptyElement = xmlTextReaderIsEmptyElement(m_reader.get()) == 1;
        m_type = XmlNodeType_Element;
        break;
    default:
        // The cast relies on XmlNodeType using the same numbers as libxml2, such as 3 for text and
        // 15 for an end element.
        m_type = static_cast<XmlNodeType>(type);
        break;
    }
    if (nodeType != nullptr)
        *nodeType = m_type;
    return S_OK;
}

namespace
{

// The flag is needed beside the type because m_type stays XmlNodeType_Element while the reader
// stands on an attribute.
bool HasName(XmlNodeType type, bool onAttribute)
{
    return onAttribute || type == XmlNodeType_Element || type == XmlNodeType_EndElement;
}

// Whether `size` bytes are UTF-8 the wide conversion takes; checked in place, with no copy.
bool IsUtf8(const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    char32_t ignored = 0;
    for (std::size_t i = 0; i < size;)
    {
        const std::size_t length = DecodeUtf8(bytes, size, i, ignored);
        // A length of 0 marks bytes that do not decode; it must end the loop, since `i` would not
        // advance.
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Hands out `text` (null for none) as UTF-8: "" for none, E_FAIL when it is not UTF-8.
HRESULT HandUtf8(const unsigned char* text, const char** out, UINT* length)
{
    if (out == nullptr)
        return E_INVALIDARG;
    const char* narrow = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    const std::size_t size = std::strlen(narrow);
    if (!IsUtf8(narrow, size))
        return E_FAIL;
    *out = narrow;
    if (length != nullptr)
        *length = static_cast<UINT>(size);
    return S_OK;
}

} // namespace

// Converts into the caller's `buffer`. Each wide getter has its own, so a prefix, a name and a
// value can be held at the same time. `length` counts wide characters, not bytes: "é" comes in
// with size 2 and goes out with length 1.
HRESULT CLibXmlReader::Hand(std::wstring& buffer, const char* text, UINT size, const wchar_t** out,
                            UINT* length)
{
    if (!Utf8ToWide(text, size, buffer))
        return E_FAIL;
    *out = buffer.empty() ? c_empty : buffer.c_str();
    if (length != nullptr)
        *length = static_cast<UINT>(buffer.size());
    return S_OK;
}

const unsigned char* CLibXmlReader::PrefixText() const
{
    return HasName(m_type, m_onAttribute) ? xmlTextReaderConstPrefix(m_reader.get()) : nullptr;
}

const unsigned char* CLibXmlReader::LocalNameText() const
{
    const bool named =
        HasName(m_type, m_onAttribute) || m_type == XmlNodeType_ProcessingInstruction;
    return named ? xmlTextReaderConstLocalName(m_reader.get()) : nullptr;
}

// An element has no value of its own and gives null, handed out as ""; its content arrives as
// separate nodes from later reads.
const unsigned char* CLibXmlReader::ValueText() const
{
    const bool valued = m_onAttribute || m_type == XmlNodeType_Text ||
                        m_type == XmlNodeType_CDATA || m_type == XmlNodeType_Comment ||
                        m_type == XmlNodeType_ProcessingInstruction ||
                        m_type == XmlNodeType_Whitespace;
    return valued ? xmlTextReaderConstValue(m_reader.get()) : nullptr;
}

HRESULT CLibXmlReader::GetPrefixUtf8(const char** prefix, UINT* length)
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    return HandUtf8(PrefixText(), prefix, length);
}

HRESULT CLibXmlReader::GetLocalNameUtf8(const char** localName, UINT* length)
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    return HandUtf8(LocalNameText(), localName, length);
}

HRESULT CLibXmlReader::GetValueUtf8(const char** value, UINT* length)
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    return HandUtf8(ValueText(), value, length);
}

// The common path of the three wide getters: `utf8` fetches and checks the narrow text, then Hand
// widens it. The state is tested before `out`, so a failed reader reports its failure even when
// `out` is null.
HRESULT CLibXmlReader::HandWide(HRESULT (CLibXmlReader::*utf8)(const char**, UINT*),
                                std::wstring& buffer, const wchar_t** out, UINT* length)
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    if (out == nullptr)
        return E_INVALIDARG;
    const char* narrow = nullptr;
    UINT size = 0;
    if (const HRESULT result = (this->*utf8)(&narrow, &size); FAILED(result))
        return result;
    return Hand(buffer, narrow, size, out, length);
}

HRESULT CLibXmlReader::GetPrefix(const wchar_t** prefix, UINT* length)
{
    return HandWide(&CLibXmlReader::GetPrefixUtf8, m_prefix, prefix, length);
}

HRESULT CLibXmlReader::GetLocalName(const wchar_t** localName, UINT* length)
{
    return HandWide(&CLibXmlReader::GetLocalNameUtf8, m_localName, localName, length);
}

HRESULT CLibXmlReader::GetValue(const wchar_t** value, UINT* length)
{
    return HandWide(&CLibXmlReader::GetValueUtf8, m_value, value, length);
}

HRESULT CLibXmlReader::MoveToElement()
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    if (!m_onAttribute)
        return S_FALSE;
    if (xmlTextReaderMoveToElement(m_reader.get()) != 1)
        return E_FAIL;
    Moved();
    m_onAttribute = false;
    return S_OK;
}

HRESULT CLibXmlReader::GetAttributeCount(UINT* count)
{
    if (count == nullptr)
        return E_INVALIDARG;
    *count = 0;
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    if (m_type != XmlNodeType_Element)
        return S_OK;
    const int attributes = xmlTextReaderAttributeCount(m_reader.get());
    if (attributes < 0)
        return E_FAIL;
    *count = static_cast<UINT>(attributes);
    return S_OK;
}

HRESULT CLibXmlReader::MoveToFirstAttribute()
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    // Also true on an attribute, where m_type is still that of the element, so this can go back
    // from a later attribute to the first.
    if (m_type != XmlNodeType_Element)
        return S_FALSE;
    const int result = xmlTextReaderMoveToFirstAttribute(m_reader.get());
    if (result < 0)
        return E_FAIL;
    if (result == 0)
        return S_FALSE;
    Moved();
    m_onAttribute = true;
    return S_OK;
}

HRESULT CLibXmlReader::MoveToNextAttribute()
{
    if (const HRESULT state = Usable(); FAILED(state))
        return state;
    if (m_type != XmlNodeType_Element)
        return S_FALSE;
    if (!m_onAttribute)
        return MoveToFirstAttribute();
    const int result = xmlTextReaderMoveToNextAttribute(m_reader.get());
    if (result < 0)
        return E_FAIL;
    // Past the last attribute the reader stays where it is, and m_onAttribute with it;
    // MoveToElement is still needed to get back.
    if (result == 0)
        return S_FALSE;
    Moved();
    return S_OK;
}

BOOL CLibXmlReader::IsEmptyElement()
{
    return (m_reader && SUCCEEDED(m_failure) && m_type == XmlNodeType_Element && m_emptyElement)
               ? 1
               : 0;
}

} // namespace Orvane::Platform::Internal
