// CDistributionKey: key strings, comparisons and friendly names.
#include "orvane/math/DistributionKey.h"

#include "orvane/core/StringTokenizer.h"

namespace
{

// Only the constructors fall back on this name; Clear and FromKeyString can leave the table name
// empty.
const char* const kDefaultTableName = "profiles";

// Constructing a std::string from a null pointer is undefined behaviour, so the setters that take
// a C string pass through here.
std::string TextOrEmpty(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

} // namespace

CDistributionKey::CDistributionKey() : m_tableName(kDefaultTableName), m_source(SourceDefault) {}

CDistributionKey::CDistributionKey(const std::string& keyString)
    : m_tableName(kDefaultTableName), m_source(SourceText)
{
    // The default table name survives only an empty text. A text with just seven pieces replaces
    // it with the empty text, because FromKeyString assigns all eight fields.
    FromKeyString(keyString);
}

CDistributionKey::CDistributionKey(const std::string& location, const std::string& venue,
                                   const std::string& type, const std::string& gender,
                                   const std::string& cardinality, const std::string& burden,
                                   const std::string& function, const std::string& tableName)
    : m_location(location), m_venue(venue), m_type(type), m_gender(gender),
      m_cardinality(cardinality), m_burden(burden), m_function(function),
      m_tableName(tableName.empty() ? std::string(kDefaultTableName) : tableName),
      m_source(SourceText)
{
}

CDistributionKey::~CDistributionKey() = default;

std::string CDistributionKey::ToString() const
{
    // Empty fields keep their commas, so a default-constructed key gives ",,,,,,,profiles".
    return m_location + "," + m_venue + "," + m_type + "," + m_gender + "," + m_cardinality + "," +
           m_burden + "," + m_function + "," + m_tableName;
}

std::string CDistributionKey::GetKeyString() const
{
    // The function is left out of this test, so a key with only a function set gives the empty
    // text. With the location "x" and the function "speed" the result is "x,,,,,,speed".
    if (m_location.empty() && m_venue.empty() && m_type.empty() && m_gender.empty() &&
        m_cardinality.empty() && m_burden.empty())
        return std::string();
    return m_location + "," + m_venue + "," + m_type + "," + m_gender + "," + m_cardinality + "," +
           m_burden + "," + m_function;
}

bool CDistributionKey::FromKeyString(const std::string& keyString)
{
    if (keyString.empty())
        return false;
    // The tokenizer answers the empty text once it has run out, which empties the fields left.
    Orvane::Utility::StringTokenizer tokens(keyString, ",");
    // Each call takes the next piece, so the order of these lines is the format and has to match
    // ToString and GetKeyString. "a,,b" sets the location to "a", the venue to empty and the type
    // to "b", and empties the rest.
    m_location = tokens.NextToken();
    m_venue = tokens.NextToken();
    m_type = tokens.NextToken();
    m_gender = tokens.NextToken();
    m_cardinality = tokens.NextToken();
    m_burden = tokens.NextToken();
    m_function = tokens.NextToken();
    m_tableName = tokens.NextToken();
    return true;
}

// Unlike a default-constructed key, a cleared one has no table name. The two still compare equal,
// since both have an empty key string.
void CDistributionKey::Clear()
{
    m_location.clear();
    m_venue.clear();
    m_type.clear();
    m_gender.clear();
    m_cardinality.clear();
    m_burden.clear();
    m_function.clear();
    m_tableName.clear();
}

void CDistributionKey::SetCardinality(const char* cardinality)
{
    m_cardinality = TextOrEmpty(cardinality);
}

void CDistributionKey::SetBurden(const char* burden)
{
    m_burden = TextOrEmpty(burden);
}

void CDistributionKey::SetFunction(const char* function)
{
    m_function = TextOrEmpty(function);
}

void CDistributionKey::SetTableName(const char* tableName)
{
    m_tableName = TextOrEmpty(tableName);
}

// The other comparisons follow from this one and from operator<, and both use GetKeyString, so
// equality and order agree. That method is virtual, so an override changes them all.
bool CDistributionKey::operator==(const CDistributionKey& other) const
{
    return GetKeyString() == other.GetKeyString();
}

bool CDistributionKey::operator!=(const CDistributionKey& other) const
{
    return !(*this == other);
}

bool CDistributionKey::operator<(const CDistributionKey& other) const
{
    // The separators take part in the order: a blank sorts before a comma, so the location "mall
    // 2" comes before "mall". Capitals sort before small letters.
    return GetKeyString() < other.GetKeyString();
}

bool CDistributionKey::operator>(const CDistributionKey& other) const
{
    return other.GetKeyString() < GetKeyString();
}

bool CDistributionKey::operator<=(const CDistributionKey& other) const
{
    // Negating the opposite comparison is valid because the order of strings is total: of two
    // keys, one is smaller or they are equal.
    return !(*this > other);
}

bool CDistributionKey::operator>=(const CDistributionKey& other) const
{
    return !(*this < other);
}

std::string CDistributionKey::GetFriendlyLocation() const
{
    // The result is for display only. The stored field keeps its spelling, so comparisons and key
    // strings are unaffected.
    return Capitalize(m_location);
}

std::string CDistributionKey::GetFriendlyVenue() const
{
    return Capitalize(m_venue);
}

std::string CDistributionKey::GetFriendlyType() const
{
    return Capitalize(m_type);
}

std::string CDistributionKey::GetFriendlyFunction() const
{
    return Capitalize(m_function);
}

std::string CDistributionKey::GetFriendlySex() const
{
    // The match is exact and case-sensitive, so "M" gives "All", just as an empty code does.
    if (m_gender == "m")
        return "Male";
    if (m_gender == "f")
        return "Female";
    return "All";
}

std::string CDistributionKey::GetFriendlyCardinality() const
{
    if (m_cardinality == "s")
        return "Singles";
    // Whole codes are compared, not prefixes, so "c-g" and "cg" cannot be mistaken for "c" and the
    // order of the tests does not matter.
    if (m_cardinality == "c-g" || m_cardinality == "cg" || m_cardinality == "g")
        return "Groups";
    if (m_cardinality == "c")
        return "Couples";
    return "All";
}

std::string CDistributionKey::GetFriendlyBurden() const
{
    // "n" states that there is no luggage, whereas an empty code sets no limit and reads "All".
    if (m_burden == "n")
        return "None";
    if (m_burden == "hb")
        return "Handbags";
    if (m_burden == "bp")
        return "Backpacks";
    if (m_burden == "ml")
        return "Muliple Bags";
    if (m_burden == "sc")
        return "Suitcases";
    return "All";
}

// Rebuilds the text word by word: "main  hall 2b" becomes "Main Hall 2b". Letters after the first
// keep their case, and a word that starts with a digit or a non-ASCII byte is left alone.
std::string CDistributionKey::Capitalize(const std::string& text) const
{
    Orvane::Utility::StringTokenizer words(text, " ", false, true);
    std::string result;
    bool first = true;
    while (words.HasMoreTokens())
    {
        std::string word = words.NextToken();
        // Only a lower-case ASCII letter has a capital to turn into.
        if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        // The blank goes in front of every word but the first, so none is left at the end.
        if (!first)
            result += ' ';
        result += word;
        first = false;
    }
    return result;
}
