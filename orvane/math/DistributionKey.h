// CDistributionKey: the key of a profile distribution, its key strings and friendly names.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

/// Names used in the fields of distribution keys. Each is a C++17 inline variable, initialised
/// before any later static of a translation unit that includes this header.
namespace DistributionKeyVocabulary
{
inline const std::string DEFAULT_PROFILE = "default_profile";
inline const std::string CLEARANCE_R0 = "clearance-r0";
inline const std::string ACCELERATION = "acceleration";
inline const std::string CLEARANCE_NOISE = "clearance-noise";
inline const std::string PERSONALSPACE_MODIFIER = "personalspace_modifier";
} // namespace DistributionKeyVocabulary

/// The key of a profile distribution: location, venue, type of person, sex code, group code,
/// luggage code, the quantity (function) and the table holding the profile, plus where the key
/// came from. It reads itself from and writes itself to comma-separated key strings: the long
/// form "Location,Venue,Type,Gender,Cardinality,Burden,Function,TableName" and the short form
/// without TableName (fields joined by one "," with no blanks and no escaping, so a field that
/// contains a comma does not survive a round trip).
///
/// Keys compare by their short key strings, byte-wise: keys that differ only in TableName or
/// Source are equal, and so are all keys whose first six fields are empty, whatever their
/// Function.
/// Thread-compatible.
class ORVANE_API CDistributionKey
{
public:
    /// Where a key came from; nothing in the library reads it.
    enum SourceType : std::int32_t
    {
        SourceDefault = 0, ///< default-constructed
        SourceText = 1     ///< built from texts (a key string or the eight fields)
    };

    /// Every text field empty except TableName "profiles"; source SourceDefault.
    CDistributionKey();
    /// TableName "profiles", source SourceText, then FromKeyString(keyString) (an empty text
    /// keeps the defaults).
    explicit CDistributionKey(const std::string& keyString);
    /// The eight fields as given (an empty tableName becomes "profiles"); source SourceText.
    CDistributionKey(const std::string& location, const std::string& venue, const std::string& type,
                     const std::string& gender, const std::string& cardinality,
                     const std::string& burden, const std::string& function,
                     const std::string& tableName);
    CDistributionKey(const CDistributionKey&) = default;
    CDistributionKey& operator=(const CDistributionKey&) = default;
    virtual ~CDistributionKey();

    /// The long form: the eight fields joined by ",".
    virtual std::string ToString() const;
    /// The short form: the first seven fields joined by ","; the empty text when Location,
    /// Venue, Type, Gender, Cardinality and Burden are all empty.
    virtual std::string GetKeyString() const;
    /// Reads the pieces of `keyString` between commas (adjacent commas give an empty piece) into
    /// Location, Venue, Type, Gender, Cardinality, Burden, Function and TableName in this order;
    /// fields left without a piece become empty (TableName too), pieces after the eighth are
    /// ignored, Source is not touched. Returns false and changes nothing for an empty text.
    virtual bool FromKeyString(const std::string& keyString);
    /// Empties the eight text fields (TableName too); Source stays.
    virtual void Clear();

    std::string GetLocation() const { return m_location; }
    std::string GetVenue() const { return m_venue; }
    std::string GetType() const { return m_type; }
    std::string GetGender() const { return m_gender; }
    std::string GetCardinality() const { return m_cardinality; }
    std::string GetBurden() const { return m_burden; }
    std::string GetFunction() const { return m_function; }
    std::string GetTableName() const { return m_tableName; }
    SourceType GetSource() const { return m_source; }

    void SetLocation(const std::string& location) { m_location = location; }
    void SetVenue(const std::string& venue) { m_venue = venue; }
    void SetType(const std::string& type) { m_type = type; }
    void SetGender(const std::string& gender) { m_gender = gender; }
    /// A null text sets the empty text (as do the other three text setters).
    void SetCardinality(const char* cardinality);
    void SetBurden(const char* burden);
    void SetFunction(const char* function);
    void SetTableName(const char* tableName);
    void SetSource(SourceType source) { m_source = source; }

    /// Comparisons of the two keys' GetKeyString results as byte strings.
    bool operator==(const CDistributionKey& other) const;
    bool operator!=(const CDistributionKey& other) const;
    bool operator<(const CDistributionKey& other) const;
    bool operator>(const CDistributionKey& other) const;
    bool operator<=(const CDistributionKey& other) const;
    bool operator>=(const CDistributionKey& other) const;

    /// The field with the first letter of each word capitalised (words split at blanks, a run
    /// of blanks joined into one).
    std::string GetFriendlyLocation() const;
    std::string GetFriendlyVenue() const;
    std::string GetFriendlyType() const;
    std::string GetFriendlyFunction() const;
    /// "m" "Male", "f" "Female"; anything else "All".
    std::string GetFriendlySex() const;
    /// "s" "Singles", "c" "Couples", "g", "cg" and "c-g" "Groups"; anything else "All".
    std::string GetFriendlyCardinality() const;
    /// "n" "None", "hb" "Handbags", "bp" "Backpacks", "ml" "Muliple Bags", "sc" "Suitcases";
    /// anything else "All".
    std::string GetFriendlyBurden() const;

private:
    /// Only 'a' to 'z' at the start of a word are changed.
    std::string Capitalize(const std::string& text) const;

    std::string m_location;
    std::string m_venue;
    std::string m_type;
    std::string m_gender;
    std::string m_cardinality;
    std::string m_burden;
    std::string m_function;
    std::string m_tableName;
    SourceType m_source;
};
