// CToImperialUnits: the unit conversion strategy of the imperial system, with feet and inches.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/UnitConversionStrategy.h"

namespace Orvane::Utility
{

/// The imperial system: metre-based unit names become feet-based ones with their values scaled
/// by 3.2808398950131235 feet per metre (10.763910416709722 square feet per square metre), and
/// lengths in feet are written and read as feet and inches, for example 5'6" for 5.5 feet.
///
/// Unit names are matched exactly (case and blanks count); a name without an entry passes
/// unchanged with its value.
/// Thread-safe.
class ORVANE_API CToImperialUnits : public IUnitConversionStrategy
{
public:
    /// Metric name to imperial name ("m" to "ft", "Metres / Second" to "Feet / Second",
    /// "Persons / Sq. Metre" to "Persons / Sq. Feet", ...), scaling the value when not null.
    std::string ConvertToCurrentUnitSystem(const std::string& unit, double* value) override;
    /// Imperial name to metric name ("ft" to "m", "Feet" to "Metre", ...), scaling the value
    /// back when not null.
    std::string ConvertFromCurrentUnitSystem(const std::string& unit, double* value) override;
    /// For the units "ft", "Ft", "feet" and "Feet": whole feet, an apostrophe, the inches
    /// rounded to a whole number (halves away from zero) and a double quote, with a minus sign in
    /// front of a negative value (5.99 gives 6'0", -1.25 gives -1'3"). For other units "%.2f".
    /// Throws boost::math::rounding_error ("... Value <v> can not be represented in the target
    /// integer type.") when a value in feet is not finite or its whole feet do not fit a signed
    /// 32-bit integer.
    std::string GetFormattedValueString(const std::string& unit, double value) override;
    /// For the feet units: feet and inches as written by `GetFormattedValueString` (each part an
    /// optional sign and decimal digits, no blanks; the sign of the feet applies to the whole),
    /// or a plain decimal number of feet. Feet with no inches, or a part that is not a number,
    /// give false. For other units the whole text as a number. Where no number can be read at
    /// all, 0 is stored and the result is false. Never throws.
    bool GetValueFromFormattedValueString(const std::string& unit, const std::string& text,
                                          double& value) override;
};

} // namespace Orvane::Utility
