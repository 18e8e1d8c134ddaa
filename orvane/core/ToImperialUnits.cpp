// CToImperialUnits: the name tables, feet and inches out and back.
#include "orvane/core/ToImperialUnits.h"

#include "orvane/core/internal/UnitValueText.h"

#include <boost/format.hpp>
#include <boost/math/special_functions/round.hpp>
#include <boost/math/special_functions/trunc.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Orvane::Utility
{

namespace
{

// One foot is exactly 0.3048 m, so this is 1/0.3048. The area factor below is its square, and the
// two must change together.
constexpr double kFeetPerMetre = 3.2808398950131235;
constexpr double kSquareFeetPerSquareMetre = 10.763910416709722;

// How a unit's value follows the foot. The metre table and the feet table give the same quantity
// opposite scales, so a value converted out and back returns to its start, apart from
// floating-point rounding.
enum class Scale
{
    TimesLength,
    ByLength,
    TimesArea,
    // Also serves densities on the way to feet, because a smaller area holds fewer people: 10
    // persons per square metre become about 0.93 per square foot.
    ByArea
};

struct NameEntry
{
    const char* from;
    const char* to;
    Scale scale;
};

// Several metric spellings share one imperial name, so the way back cannot restore the original
// spelling: "Metres" becomes "Feet", which returns as "Metre".
const NameEntry kToImperial[] = {
    {"Meter", "Feet", Scale::TimesLength},
    {"Metre", "Feet", Scale::TimesLength},
    {"Metres", "Feet", Scale::TimesLength},
    {"meter", "feet", Scale::TimesLength},
    {"metre", "feet", Scale::TimesLength},
    {"metres", "feet", Scale::TimesLength},
    {"Meter / Second", "Feet / Second", Scale::TimesLength},
    {"Metre / Second", "Feet / Second", Scale::TimesLength},
    {"Metres / Second", "Feet / Second", Scale::TimesLength},
    {"meter / second", "feet / second", Scale::TimesLength},
    {"metre / second", "feet / second", Scale::TimesLength},
    {"metres / second", "feet / second", Scale::TimesLength},
    {"Metres per Second", "Feet per Second", Scale::TimesLength},
    {"metres per second", "feet per second", Scale::TimesLength},
    {"m", "ft", Scale::TimesLength},
    {"Sq. Meter", "Sq. Feet", Scale::TimesArea},
    {"Sq. Metre", "Sq. Feet", Scale::TimesArea},
    {"Persons / Sq. Meter", "Persons / Sq. Feet", Scale::ByArea},
    {"Persons / Sq. Metre", "Persons / Sq. Feet", Scale::ByArea},
    {"people / sqr metre", "people / sqr feet", Scale::ByArea},
    {"Persons per Sq. Metre", "Persons per Sq. Feet", Scale::ByArea},
    {"m2", "ft2", Scale::TimesArea},
};

// Scales mirror those of the table above: lengths and areas divide here, densities multiply.
const NameEntry kFromImperial[] = {
    {"Feet", "Metre", Scale::ByLength},
    {"feet", "metre", Scale::ByLength},
    {"Feet / Second", "Meter / Second", Scale::ByLength},
    {"feet / second", "metre / second", Scale::ByLength},
    {"Feet per Second", "Metre per Second", Scale::ByLength},
    {"ft", "m", Scale::ByLength},
    {"Sq. Feet", "Sq. Metre", Scale::ByArea},
    {"Persons / Sq. Feet", "Persons / Sq. Metre", Scale::TimesArea},
    {"people / sqr feet", "people / sqr metre", Scale::TimesArea},
    {"Persons per Sq. Feet", "Persons per Sq. Metre", Scale::TimesArea},
    {"ft2", "m2", Scale::ByArea},
};

// Looks the name up from the top of the table and scales the value in place. The array size is
// deduced, so entries can be added to either table without touching this code.
template <std::size_t N>
std::string Convert(const NameEntry (&table)[N], const std::string& unit, double* value)
{
    for (const NameEntry& entry : table)
    {
        if (unit != entry.from)
            continue;
        // With a null pointer only the name is translated.
        if (value != nullptr)
        {
            switch (entry.scale)
            {
            case Scale::TimesLength:
                *value *= kFeetPerMetre;
                break;
            case Scale::ByLength:
                *value /= kFeetPerMetre;
                break;
            case Scale::TimesArea:
                *value *= kSquareFeetPerSquareMetre;
                break;
            case Scale::ByArea:
                *value /= kSquareFeetPerSquareMetre;
                break;
            }
        }
        return entry.to;
    }
    // No entry matched, so the name goes back as given and the value has not been touched.
    return unit;
}

// Compares whole names, so "Feet / Second" does not count as feet and is written as a plain
// decimal.
bool IsFeet(const std::string& unit)
{
    return unit == "ft" || unit == "Ft" || unit == "feet" || unit == "Feet";
}

/// An optional sign, then one or more decimal digits and nothing else, within 32 bits.
bool ReadInt32(const std::string& text, std::int32_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // Rejects an empty text and a lone sign. On every failure `value` keeps what it held.
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is. The extra 1 admits 2147483648, which is valid only with a minus sign; the check
        // after the loop rejects it without one.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

} // namespace

std::string CToImperialUnits::ConvertToCurrentUnitSystem(const std::string& unit, double* value)
{
    return Convert(kToImperial, unit, value);
}

std::string CToImperialUnits::ConvertFromCurrentUnitSystem(const std::string& unit, double* value)
{
    return Convert(kFromImperial, unit, value);
}

std::string CToImperialUnits::GetFormattedValueString(const std::string& unit, double value)
{
    if (!IsFeet(unit))
        return UnitValueText::FormatFixed2(value);
    // The sign is set aside so that feet and inches are both split from a positive number: -1.25
    // becomes 1 foot and 0.25 * 12 = 3 inches, written -1'3".
    const bool negative = value < 0.0;
    const double magnitude = std::fabs(value);
    // itrunc raises rounding_error for NaN, infinities and whole feet beyond 32 bits.
    std::int64_t feet = boost::math::itrunc(magnitude);
    int inches = boost::math::iround((magnitude - static_cast<double>(feet)) * 12.0);
    // Rounding can fill up the foot: 5.99 leaves 0.99 * 12 = 11.88, which rounds to 12 and is
    // carried to give 6'0". The 64-bit `feet` leaves room for this carry at the largest 32-bit
    // value.
    if (inches == 12)
    {
        inches = 0;
        ++feet;
    }
    return (negative ? "-" : "") + boost::str(boost::format("%1%'%2%\"") % feet % inches);
}

bool CToImperialUnits::GetValueFromFormattedValueString(const std::string& unit,
                                                        const std::string& text, double& value)
{
    if (!IsFeet(unit))
        return UnitValueText::ReadDouble(text, value);

    // Each part has its own "read" flag: any number, -1 included, is a valid feet value.
    std::string buffer;
    bool inInches = false;
    bool feetRead = false;
    bool inchesRead = false;
    bool feetNegative = false;
    std::int32_t feet = 0;
    std::int32_t inches = 0;
    // Collects characters up to the apostrophe as feet, then up to the double quote as inches.
    for (const char c : text)
    {
        if (!inInches)
        {
            if (c != '\'')
            {
                buffer += c;
                continue;
            }
            // Leaving here keeps both flags false, so the whole text is tried as a plain number
            // below.
            if (!ReadInt32(buffer, feet))
                break;
            feetRead = true;
            // Taken from the text because "-0" reads as the integer 0 and would lose its sign. A
            // successful read guarantees that the buffer is not empty.
            feetNegative = buffer[0] == '-';
            buffer.clear();
            inInches = true;
            continue;
        }
        if (c != '"')
        {
            buffer += c;
            continue;
        }
        inchesRead = ReadInt32(buffer, inches);
        break;
    }

    // A text without an apostrophe, such as "5.5", ends up here. Inches are only read after feet,
    // so `inchesRead` implies `feetRead`.
    if (!feetRead && !inchesRead)
        return UnitValueText::ReadDouble(text, value);
    // Feet were read but the inches were malformed or had no closing double quote, as in 5'6, and
    // `value` stays unchanged.
    if (!inchesRead)
        return false;
    // The sign of the feet text applies to the whole, so -0'6" is -0.5.
    value = feetNegative ? -(std::fabs(static_cast<double>(feet)) + inches / 12.0)
                         : static_cast<double>(feet) + inches / 12.0;
    return true;
}

} // namespace Orvane::Utility
