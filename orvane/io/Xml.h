// Orvane::Xml: lookups, text readers and builders over TinyXML's document object model.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/XMLFormatError.h"

#include <boost/optional.hpp>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace Orvane::Xml
{

// Children are visited in document order and the first match wins. The value of a node is its
// tag for an element and its content for a text or comment node. Names and values compare byte
// for byte, case-sensitive. All functions are thread-compatible: lookups may read one document
// from several threads at once; AddText changes its node and needs exclusive access.

/// The first child of any kind, or null. Thread-compatible.
ORVANE_API const TiXmlNode* GetFirstChild(const TiXmlNode& node);
/// The first child (of any kind) whose value equals `name`, or null. Thread-compatible.
ORVANE_API const TiXmlNode* GetFirstChild(const TiXmlNode& node, const std::string& name);
/// The first child element tagged `name` whose attribute `attribute` exists and equals `value`,
/// or null. Thread-compatible.
ORVANE_API const TiXmlNode* GetFirstChild(const TiXmlNode& node, const std::string& name,
                                          const std::string& attribute, const std::string& value);

/// The first child. Throws XMLFormatError "xml node '<value>'has no children".
/// Thread-compatible.
ORVANE_API const TiXmlNode& GetFirstChild_Checked(const TiXmlNode& node);
/// The first child whose value equals `name`. Throws XMLFormatError
/// "xml node '<value>'has no child with name '<name>'". Thread-compatible.
ORVANE_API const TiXmlNode& GetFirstChild_Checked(const TiXmlNode& node, const std::string& name);
/// The first child element `<name attribute="value">`. Throws XMLFormatError
/// "xml node '<value>' has not child of the form <name attribute=\"value\" ...>".
/// Thread-compatible.
ORVANE_API const TiXmlNode& GetFirstChild_Checked(const TiXmlNode& node, const std::string& name,
                                                  const std::string& attribute,
                                                  const std::string& value);

/// The attribute's text (an empty text is a value), or nothing. Thread-compatible.
ORVANE_API boost::optional<std::string> GetAttribute(const TiXmlElement& element, const char* name);
/// The attribute read as "%d" reads it (leading blanks skipped, trailing characters ignored), or
/// nothing when it is missing or holds no number. Thread-compatible.
ORVANE_API boost::optional<int> GetAttributeAsInt(const TiXmlElement& element, const char* name);
/// The attribute read as "%lf" reads it in the C locale, whatever the process locale, or nothing.
/// Thread-compatible.
ORVANE_API boost::optional<double> GetAttributeAsDouble(const TiXmlElement& element,
                                                        const char* name);
/// Throws XMLFormatError "attribute not found". Thread-compatible.
ORVANE_API std::string GetAttribute_Checked(const TiXmlElement& element, const char* name);
/// Throws XMLFormatError "attribute not found or is not int". Thread-compatible.
ORVANE_API int GetAttributeAsInt_Checked(const TiXmlElement& element, const char* name);
/// Throws XMLFormatError "attribute not found or is not double". Thread-compatible.
ORVANE_API double GetAttributeAsDouble_Checked(const TiXmlElement& element, const char* name);

/// The content of the first child that is a text node, passing over comments, elements and other
/// children before it; null for a null node or when no child is text. The pointer is the node's
/// own text. Thread-compatible.
ORVANE_API const char* GetNodeText(const TiXmlNode* node);

/// The element's text: the content of its first child when that is a text node. An element whose
/// first child is not text (or that has none) counts as having the empty text.
/// Thread-compatible.
ORVANE_API std::string GetTextAsStr(const TiXmlElement& element);
/// The element's text as a whole signed 32-bit decimal number (optional sign). Throws
/// boost::bad_lexical_cast when it is not one. Independent of the process locale.
/// Thread-compatible.
ORVANE_API int GetTextAsInt(const TiXmlElement& element);
/// The element's text as a whole decimal number or the words for infinity and not-a-number.
/// Throws boost::bad_lexical_cast when it is not one. Independent of the process locale.
/// Thread-compatible.
ORVANE_API double GetTextAsDouble(const TiXmlElement& element);

/// A new element with that tag and nothing in it, for the caller to link. Thread-safe.
ORVANE_API std::unique_ptr<TiXmlElement> CreateXmlElement(const char* name);
/// As above. Thread-safe.
ORVANE_API std::unique_ptr<TiXmlElement> CreateXmlElement(const std::string& name);

/// Links a new plain text node holding `text` as the last child of `node`. Not thread-safe.
ORVANE_API void AddText(TiXmlNode& node, const char* text);
/// Adds `value` in decimal as text, whatever the process locale. Not thread-safe.
ORVANE_API void AddText(TiXmlNode& node, int value);
/// Adds `value` with `precision` significant digits in the general notation a default stream
/// chooses ("1.2e+02" for 123.4 at 2, "0.5" for 0.5 at 6), whatever the process locale.
/// Not thread-safe.
ORVANE_API void AddText(TiXmlNode& node, double value, long long precision);

/// True when the node is an element. Thread-compatible.
ORVANE_API bool IsElement(const TiXmlNode& node);
/// True when the node is an element tagged `type`. Thread-compatible.
ORVANE_API bool IsElementOfType(const TiXmlNode& node, const std::string& type);

} // namespace Orvane::Xml
