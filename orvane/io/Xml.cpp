// Orvane::Xml: lookups, text readers and builders over TinyXML's document object model.
#include "orvane/io/Xml.h"

#include "orvane/platform/internal/CLocale.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <sstream>
#include <typeinfo>

namespace Orvane::Xml
{
namespace
{

// Numbers in documents are C-locale text whatever locale the host chose.
using Orvane::Platform::CLocaleHandle;

// Finds nodes in a TinyXML tree, turns their text and attributes into numbers, and appends new
// text nodes. Plain lookups report a miss as null or an empty optional, and the _Checked forms
// call them and throw XMLFormatError instead. Element text is parsed strictly as a whole and
// throws boost::bad_lexical_cast, whereas attribute numbers may have trailing characters. Returned
// nodes and char pointers belong to the tree and last only as long as it keeps them.
[[noreturn]] void ThrowBadText(const std::type_info& target)
{
    throw boost::bad_lexical_cast(typeid(std::string), target);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The element's own text as TinyXML defines it; an element without one reads as empty.
std::string ElementText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    return text ? std::string(text) : std::string();
}

// The whole text must be an optional sign and decimal digits within 32 bits.
int WholeInt(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Refuses empty text and a lone sign.
    if (i == text.size())
        ThrowBadText(typeid(int));
    long long magnitude = 0;
    for (; i < text.size(); ++i)
    {
        if (!IsDigit(text[i]))
            ThrowBadText(typeid(int));
        magnitude = magnitude * 10 + (text[i] - '0');
        // The limit is one above INT_MAX so that "-2147483648" can pass; "2147483648" gets through
        // here and is refused after the sign is applied. Testing at each digit also keeps a long
        // run of digits from overflowing the 64-bit sum.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            ThrowBadText(typeid(int));
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        ThrowBadText(typeid(int));
    return static_cast<int>(value);
}

// Compares everything from `from` to the end of the text with `word`, which must be in lower case.
// Only ASCII letters are folded, so the locale has no influence.
bool EqualsNoCase(const std::string& text, std::size_t from, const char* word)
{
    std::size_t i = from;
    for (; *word; ++word, ++i)
    {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *word)
            return false;
    }
    return i == text.size();
}

// A decimal number (digits with an optional point, an optional exponent with digits) or the
// words for infinity and not-a-number, each with an optional sign; nothing else around it.
double WholeDouble(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Here i is just past the sign. For "-nan(1)" it is 1, so the first five characters "-nan("
    // are compared from index 1, and the last character must be the closing bracket. What stands
    // between the brackets is not checked.
    if (EqualsNoCase(text, i, "inf") || EqualsNoCase(text, i, "infinity") ||
        EqualsNoCase(text, i, "nan") ||
        (text.size() > i + 4 && EqualsNoCase(text.substr(0, i + 4), i, "nan(") &&
         text.back() == ')'))
    {
        return strtod_l(text.c_str(), nullptr, CLocaleHandle());
    }
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    if (digits == 0)
        ThrowBadText(typeid(double));
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            ThrowBadText(typeid(double));
    }
    // The scan is stricter than strtod, which would also take leading blanks and hexadecimal:
    // "0x10" stops at the x and is refused.
    if (i != text.size())
        ThrowBadText(typeid(double));
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE has to
    // be removed first. "1e999" is then refused, while "1e-999" yields 0.
    errno = 0;
    const double value = strtod_l(text.c_str(), nullptr, CLocaleHandle());
    // Out of range is refused; an underflow to a denormal or zero is a value.
    if (errno == ERANGE && (value == HUGE_VAL || value == -HUGE_VAL))
        ThrowBadText(typeid(double));
    return value;
}

void LinkText(TiXmlNode& node, const std::string& text)
{
    auto child = std::make_unique<TiXmlText>(text);
    child->SetCDATA(false);
    // The node takes ownership, so the smart pointer must let go of the text to avoid a double
    // delete.
    node.LinkEndChild(child.release());
}

} // namespace

const TiXmlNode* GetFirstChild(const TiXmlNode& node)
{
    return node.FirstChild();
}

const TiXmlNode* GetFirstChild(const TiXmlNode& node, const std::string& name)
{
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        if (child->ValueStr() == name)
            return child;
    return nullptr;
}

const TiXmlNode* GetFirstChild(const TiXmlNode& node, const std::string& name,
                               const std::string& attribute, const std::string& value)
{
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
    {
        const TiXmlElement* element = child->ToElement();
        if (!element || element->ValueStr() != name)
            continue;
        // Null when the element lacks the attribute, so a missing attribute does not match an
        // empty value.
        const std::string* found = element->Attribute(attribute);
        if (found && *found == value)
            return child;
    }
    return nullptr;
}

const TiXmlNode& GetFirstChild_Checked(const TiXmlNode& node)
{
    if (const TiXmlNode* child = GetFirstChild(node))
        return *child;
    throw XMLFormatError("xml node '" + node.ValueStr() + "'has no children");
}

const TiXmlNode& GetFirstChild_Checked(const TiXmlNode& node, const std::string& name)
{
    if (const TiXmlNode* child = GetFirstChild(node, name))
        return *child;
    throw XMLFormatError("xml node '" + node.ValueStr() + "'has no child with name '" + name + "'");
}

const TiXmlNode& GetFirstChild_Checked(const TiXmlNode& node, const std::string& name,
                                       const std::string& attribute, const std::string& value)
{
    if (const TiXmlNode* child = GetFirstChild(node, name, attribute, value))
        return *child;
    throw XMLFormatError("xml node '" + node.ValueStr() + "' has not child of the form <" + name +
                         " " + attribute + "=\"" + value + "\" ...>");
}

boost::optional<std::string> GetAttribute(const TiXmlElement& element, const char* name)
{
    if (const char* text = element.Attribute(name))
        return std::string(text);
    return boost::none;
}

boost::optional<int> GetAttributeAsInt(const TiXmlElement& element, const char* name)
{
    // TinyXML reads integers with "%d", which no locale changes.
    int value = 0;
    // A missing attribute and one that does not start with a number both give none. Trailing
    // characters are ignored, so "12px" reads as 12.
    if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        return value;
    return boost::none;
}

boost::optional<double> GetAttributeAsDouble(const TiXmlElement& element, const char* name)
{
    // "%lf" as TinyXML would scan it, but in the C locale: strtod skips the same leading blanks
    // and stops at the same first character that is not part of the number.
    const char* text = element.Attribute(name);
    if (!text)
        return boost::none;
    char* end = nullptr;
    const double value = strtod_l(text, &end, CLocaleHandle());
    // Nothing was converted, as with "abc" or empty text. "1.5mm" gives 1.5, and "1e999" gives
    // infinity because the range is not checked here.
    if (end == text)
        return boost::none;
    return value;
}

std::string GetAttribute_Checked(const TiXmlElement& element, const char* name)
{
    if (auto value = GetAttribute(element, name))
        return *value;
    throw XMLFormatError("attribute not found");
}

int GetAttributeAsInt_Checked(const TiXmlElement& element, const char* name)
{
    if (auto value = GetAttributeAsInt(element, name))
        return *value;
    throw XMLFormatError("attribute not found or is not int");
}

double GetAttributeAsDouble_Checked(const TiXmlElement& element, const char* name)
{
    if (auto value = GetAttributeAsDouble(element, name))
        return *value;
    throw XMLFormatError("attribute not found or is not double");
}

const char* GetNodeText(const TiXmlNode* node)
{
    if (!node)
        return nullptr;
    // Searches all direct children, unlike TinyXML's GetText, which looks only at the first one:
    // for <a><b/>x</a> this returns "x" and GetTextAsStr returns an empty string.
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (const TiXmlText* text = child->ToText())
            return text->Value();
    return nullptr;
}

std::string GetTextAsStr(const TiXmlElement& element)
{
    return ElementText(element);
}

int GetTextAsInt(const TiXmlElement& element)
{
    // An element without text arrives as an empty string and so throws.
    return WholeInt(ElementText(element));
}

double GetTextAsDouble(const TiXmlElement& element)
{
    return WholeDouble(ElementText(element));
}

std::unique_ptr<TiXmlElement> CreateXmlElement(const char* name)
{
    return std::make_unique<TiXmlElement>(name);
}

std::unique_ptr<TiXmlElement> CreateXmlElement(const std::string& name)
{
    return std::make_unique<TiXmlElement>(name);
}

void AddText(TiXmlNode& node, const char* text)
{
    LinkText(node, text);
}

void AddText(TiXmlNode& node, int value)
{
    std::ostringstream out;
    // Under a global locale with digit grouping, 1234567 could otherwise be written with
    // separators that WholeInt refuses.
    out.imbue(std::locale::classic());
    out << value;
    LinkText(node, out.str());
}

void AddText(TiXmlNode& node, double value, long long precision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Counts significant digits, not decimals: with precision 3, 3.14159 becomes "3.14" and
    // 1234567 becomes "1.23e+06".
    out.precision(static_cast<std::streamsize>(precision));
    out << value;
    LinkText(node, out.str());
}

bool IsElement(const TiXmlNode& node)
{
    return node.ToElement() != nullptr;
}

bool IsElementOfType(const TiXmlNode& node, const std::string& type)
{
    const TiXmlElement* element = node.ToElement();
    return element && element->ValueStr() == type;
}

} // namespace Orvane::Xml
