// CToUniversalUnits: names and values pass unchanged; plain decimal text.
#include "orvane/core/ToUniversalUnits.h"

#include "orvane/core/internal/UnitValueText.h"

namespace Orvane::Utility
{

// Both conversions hand back the name they are given and never read the value pointer, so null is
// fine; formatting and reading ignore the unit and leave the work to UnitValueText.
std::string CToUniversalUnits::ConvertToCurrentUnitSystem(const std::string& unit, double*)
{
    return unit;
}

std::string CToUniversalUnits::ConvertFromCurrentUnitSystem(const std::string& unit, double*)
{
    return unit;
}

// Two decimals can lose precision: 1.239 becomes "1.24", and reading that text back gives 1.24.
std::string CToUniversalUnits::GetFormattedValueString(const std::string&, double value)
{
    return UnitValueText::FormatFixed2(value);
}

bool CToUniversalUnits::GetValueFromFormattedValueString(const std::string&,
                                                         const std::string& text, double& value)
{
    return UnitValueText::ReadDouble(text, value);
}

} // namespace Orvane::Utility
