// AimsunResultFileReaderUtility: the node-level helpers shared by the readers of animation results.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/ComPtr.h"
#include "orvane/platform/XmlReader.h"

#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>

#include <exception>
#include <map>
#include <string>

/// The tag of the error information that carries the code of a failed pull-reader call.
struct tag_xmlLite_api_error_code
{
};

namespace Orvane::Utility
{

/// The order of attribute names: both texts lower-cased with the `std::ctype<char>` facet of the
/// global locale taken at each call, then compared as unsigned bytes, a prefix first. Names that
/// differ only in letter case are equivalent.
/// Thread-safe.
struct ORVANE_API ILessStrings
{
    bool operator()(const std::string& left, const std::string& right) const;
};

} // namespace Orvane::Utility

/// Stateless helpers over a pull reader: locating an element by name (tracing on standard
/// output what is passed over), reading the text of a simple element, comparing names without
/// regard to letter case, collecting attributes, and converting between wide text (one
/// `wchar_t` per character) and narrow UTF-8 text. Each reading helper holds its own reference
/// to the reader for the call and leaves the reader where it stopped.
/// Thread-safe (a reader itself is used by one thread at a time).
class ORVANE_API AimsunResultFileReaderUtility
{
public:
    /// Attribute name to value, one entry per name whatever its letter case.
    using AttributeMap = std::map<std::string, std::string, Orvane::Utility::ILessStrings>;
    /// The code of the failed reader call, as a sign-extended 32-bit value.
    using xmlLite_api_error_code = boost::error_info<tag_xmlLite_api_error_code, long>;

    /// The root of the exceptions of the result readers.
    struct ORVANE_API exception_base : virtual std::exception, virtual boost::exception
    {
    };

    /// A pull-reader call failed; the code is attached as xmlLite_api_error_code, with the
    /// throwing function, file and line. `what()` gives "Unknown exception".
    struct ORVANE_API XmlLiteFailureException : virtual exception_base
    {
        const char* what() const noexcept override;
    };

    /// Reads on, through any depth, to the next element named `name` (prefix, ":" and local
    /// name when prefixed; letter case ignored): 1 standing on it, 0 at the end of the input or
    /// when a Read fails, -1 when another reader call fails (with a trace line giving its code).
    /// Texts, CDATA, comments, processing instructions, document types and end elements passed
    /// over are traced on standard output; the node the reader stands on is not examined.
    static int ReadLocateElement(ATL::CComPtr<IXmlReader> reader, const std::string& name);
    /// Reads one node: an end element gives "" and `atEnd` true; a text or whitespace node its
    /// text and `atEnd` false; both return true. Standing on an element written as an empty
    /// tag, reads nothing and gives "" and `atEnd` true, as for an element with no content.
    /// Any other node (kept consumed), the end of the input or a failed Read give false and
    /// leave both outputs unchanged.
    /// Throws XmlLiteFailureException when the text cannot be had.
    static bool ReadTextNode(ATL::CComPtr<IXmlReader> reader, std::string& text, bool& atEnd);
    /// Name equality: same length and equal characters once upper-cased under the global locale.
    static bool IsTag(const std::string& left, const std::string& right);
    /// Whether the local name of the current node equals `name` (IsTag); reads nothing and
    /// looks neither at the node type nor at a prefix.
    /// Throws XmlLiteFailureException when the local name cannot be had.
    static bool IsEndTag(ATL::CComPtr<IXmlReader> reader, const std::string& name);
    /// Adds the current element's attributes to `attributes`, the key being the prefix joined
    /// directly (no colon) to the local name; an entry equal under ILessStrings keeps its key
    /// and takes the new value. Back on the element afterwards. True also without attributes;
    /// false when a reader call fails, keeping what was added before.
    static bool ReadAttributeValues(ATL::CComPtr<IXmlReader> reader, AttributeMap& attributes);
    /// UTF-8 up to its first NUL as wide text; "" for malformed UTF-8.
    static std::wstring String2WString(const std::string& text);
    /// Wide text up to its first NUL as UTF-8; "" for a value that is no character.
    static std::string WString2String(const std::wstring& text);
    /// As WString2String; "" for a null pointer.
    static std::string WCHAR2String(const wchar_t* text);
};
