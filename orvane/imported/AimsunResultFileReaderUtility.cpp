// The node-level helpers of the result readers; the trace goes to standard output as UTF-8.
#include "orvane/imported/AimsunResultFileReaderUtility.h"

#include "orvane/imported/internal/XmlLiteFailure.h"
#include "orvane/platform/internal/WideText.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <locale>

namespace Orvane::Utility
{

// Walks an XML document through a pull reader: finds an element by name, collects its attributes,
// then takes its text. The reading helpers share the reader's position, each starting from the
// node where the last one stopped, so attributes have to be read before the text moves the reader
// past the start tag. Wide text from the reader goes through Narrow, so callers deal in UTF-8.
// Element names are matched by IsTag, while attribute keys are ordered by a comparison that
// lower-cases byte by byte.
bool ILessStrings::operator()(const std::string& left, const std::string& right) const
{
    const std::locale locale;
    const auto& facet = std::use_facet<std::ctype<char>>(locale);
    // Byte by byte, without lowering copies of both texts at every comparison of a map.
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [&facet](char a, char b)
                                        {
                                            return static_cast<unsigned char>(facet.tolower(a)) <
                                                   static_cast<unsigned char>(facet.tolower(b));
                                        });
}

} // namespace Orvane::Utility

using Orvane::Imported::Internal::ThrowXmlLiteFailure;
using Orvane::Platform::Internal::Utf8ToWide;
using Orvane::Platform::Internal::WideToUtf8;

namespace
{

// Longest text, with its terminator, that the conversions take.
constexpr std::size_t c_maxConverted = 0x3FFFFFFF;

// The code as the eight hexadecimal digits of its 32 bits.
int TraceFailure(const char* what, HRESULT code)
{
    // The cast gives %x the unsigned value it expects, so E_FAIL prints as 80004005.
    std::printf("%s, error is %08x", what, static_cast<std::uint32_t>(code));
    return -1;
}

std::string Narrow(const wchar_t* text, UINT length)
{
    // The limit counts the terminator, so the longest text converted has 0x3FFFFFFE characters.
    // Null and longer text become an empty string, which a caller cannot tell from text that was
    // empty.
    if (text == nullptr || static_cast<std::size_t>(length) + 1 > c_maxConverted)
        return std::string();
    std::string out;
    WideToUtf8(text, length, out);
    return out;
}

std::string Narrow(const wchar_t* text)
{
    return text == nullptr ? std::string() : Narrow(text, static_cast<UINT>(std::wcslen(text)));
}

} // namespace

const char* AimsunResultFileReaderUtility::XmlLiteFailureException::what() const noexcept
{
    return "Unknown exception";
}

// Reads before it looks, so a call made while standing on a matching element goes on to the next
// one. Elements that do not match are entered, not skipped, so their children are examined too.
int AimsunResultFileReaderUtility::ReadLocateElement(ATL::CComPtr<IXmlReader> reader,
                                                     const std::string& name)
{
    for (;;)
    {
        XmlNodeType type = XmlNodeType_None;
        // The end of the input is S_FALSE, a success code that FAILED would let through, so the
        // test is against S_OK. Malformed input gives the same 0.
        if (reader->Read(&type) != S_OK)
            return 0;
        const wchar_t* prefix = nullptr;
        const wchar_t* local = nullptr;
        const wchar_t* value = nullptr;
        UINT prefixLength = 0;
        HRESULT result = S_OK;
        switch (type)
        {
        case XmlNodeType_Element:
        {
            if (FAILED(result = reader->GetPrefix(&prefix, &prefixLength)))
                return TraceFailure("Error getting prefix", result);
            // Prefix "a" and local name "b" give "a:b"; a caller asking for "b" alone does not
            // match this element.
            std::string elementName = prefixLength > 0 ? Narrow(prefix) + ":" : std::string();
            if (FAILED(result = reader->GetLocalName(&local, nullptr)))
                return TraceFailure("Error getting local name", result);
            elementName += Narrow(local);
            // Read already leaves the reader on the element, so this gives S_FALSE, which does not
            // count as a failure.
            if (FAILED(result = reader->MoveToElement()))
                return TraceFailure(
                    "Error moving to the element that owns the current attribute node", result);
            if (IsTag(elementName, name))
                return 1;
            break;
        }
        case XmlNodeType_Text:
        case XmlNodeType_Whitespace:
            if (FAILED(result = reader->GetValue(&value, nullptr)))
                return TraceFailure("Error getting value", result);
            std::printf("Whitespace text: >%s<\n", Narrow(value).c_str());
            break;
        case XmlNodeType_CDATA:
            if (FAILED(result = reader->GetValue(&value, nullptr)))
                return TraceFailure("Error getting value", result);
            std::printf("CDATA: %s\n", Narrow(value).c_str());
            break;
        case XmlNodeType_ProcessingInstruction:
        {
            if (FAILED(result = reader->GetLocalName(&local, nullptr)))
                return TraceFailure("Error getting name", result);
            const std::string target = Narrow(local);
            if (FAILED(result = reader->GetValue(&value, nullptr)))
                return TraceFailure("Error getting value", result);
            std::printf("Processing Instruction name:%s value:%s\n", target.c_str(),
                        Narrow(value).c_str());
            break;
        }
        case XmlNodeType_Comment:
            if (FAILED(result = reader->GetValue(&value, nullptr)))
                return TraceFailure("Error getting value", result);
            std::printf("Comment: %s\n", Narrow(value).c_str());
            break;
        case XmlNodeType_DocumentType:
            std::printf("DOCTYPE is not printed\n");
            break;
        case XmlNodeType_EndElement:
        {
            if (FAILED(result = reader->GetPrefix(&prefix, &prefixLength)))
                return TraceFailure("Error getting prefix", result);
            const std::string prefixText = prefixLength > 0 ? Narrow(prefix) : std::string();
            if (FAILED(result = reader->GetLocalName(&local, nullptr)))
                return TraceFailure("Error getting local name", result);
            if (!prefixText.empty())
                std::printf("End Element: %s:%s\n", prefixText.c_str(), Narrow(local).c_str());
            else
                std::printf("End Element: %s\n", Narrow(local).c_str());
            break;
        }
        default:
            break;
        }
    }
}

// Takes a single step, so after a text node the end tag is still unread. For an element holding 5,
// the first call gives "5" with atEnd false; a second one reads the end tag, empties text and sets
// atEnd, so the value has to be used or copied in between.
bool AimsunResultFileReaderUtility::ReadTextNode(ATL::CComPtr<IXmlReader> reader, std::string& text,
                                                 bool& atEnd)
{
    // An empty-element tag has no end node: it is complete where it stands, and reading on
    // would take the next node as its text.
    if (reader->IsEmptyElement())
    {
        text.clear();
        atEnd = true;
        return true;
    }
    XmlNodeType type = XmlNodeType_None;
    if (reader->Read(&type) != S_OK)
        return false;
    if (type == XmlNodeType_EndElement)
    {
        text.clear();
        atEnd = true;
        return true;
    }
    // A child element, comment or CDATA section is refused, but the reader now stands on it, and a
    // further Read goes past it.
    if (type != XmlNodeType_Text && type != XmlNodeType_Whitespace)
        return false;
    const wchar_t* value = nullptr;
    if (const HRESULT result = reader->GetValue(&value, nullptr); FAILED(result))
        ThrowXmlLiteFailure(result);
    // Both outputs are set only once the value was obtained, so a throw leaves them as they were.
    text = Narrow(value);
    atEnd = false;
    return true;
}

bool AimsunResultFileReaderUtility::IsTag(const std::string& left, const std::string& right)
{
    // Each byte is upper-cased by the current global locale, so "Frame" equals "FRAME". In the
    // classic locale bytes beyond ASCII have no case and must be identical.
    return boost::algorithm::iequals(left, right, std::locale());
}

bool AimsunResultFileReaderUtility::IsEndTag(ATL::CComPtr<IXmlReader> reader,
                                             const std::string& name)
{
    // The prefix plays no part here, unlike in ReadLocateElement: an end tag a:b matches "b" and
    // not "a:b".
    const wchar_t* local = nullptr;
    if (const HRESULT result = reader->GetLocalName(&local, nullptr); FAILED(result))
        ThrowXmlLiteFailure(result);
    return IsTag(Narrow(local), name);
}

bool AimsunResultFileReaderUtility::ReadAttributeValues(ATL::CComPtr<IXmlReader> reader,
                                                        AttributeMap& attributes)
{
    UINT count = 0;
    if (FAILED(reader->GetAttributeCount(&count)) || count == 0)
        return true;
    HRESULT result = reader->MoveToFirstAttribute();
    if (FAILED(result))
        return false;
    // MoveToNextAttribute gives S_FALSE after the last attribute, which ends the loop as a
    // success; failures return from inside it.
    while (result == S_OK)
    {
        const wchar_t* prefix = nullptr;
        const wchar_t* local = nullptr;
        const wchar_t* value = nullptr;
        UINT prefixLength = 0;
        if (FAILED(reader->GetPrefix(&prefix, &prefixLength)))
            return false;
        std::string key = prefixLength > 0 ? Narrow(prefix) : std::string();
        if (FAILED(reader->GetLocalName(&local, nullptr)))
            return false;
        // Prefix "a" and name "b" give the key "ab", not the "a:b" that ReadLocateElement builds.
        key += Narrow(local);
        if (FAILED(reader->GetValue(&value, nullptr)))
            return false;
        // The map ignores letter case, so "Id" with 1 followed by "ID" with 2 leaves one entry,
        // key "Id" and value 2.
        attributes[key] = Narrow(value);
        result = reader->MoveToNextAttribute();
        if (FAILED(result))
            return false;
    }
    // The reader answers for the node it stands on, so without this step a following ReadTextNode
    // would ask an attribute, not its element, whether it is empty.
    reader->MoveToElement();
    return true;
}

std::wstring AimsunResultFileReaderUtility::String2WString(const std::string& text)
{
    // The length ends at the first NUL: "ab", a NUL and "c" convert as two characters.
    const std::size_t size = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    std::wstring out;
    if (size + 1 <= c_maxConverted)
        Utf8ToWide(text.data(), size, out);
    return out;
}

std::string AimsunResultFileReaderUtility::WString2String(const std::wstring& text)
{
    return Narrow(text.c_str());
}

std::string AimsunResultFileReaderUtility::WCHAR2String(const wchar_t* text)
{
    return Narrow(text);
}
