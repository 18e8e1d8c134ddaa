// CToUniversalUnits: the unit conversion strategy of the universal (metric) system.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/UnitConversionStrategy.h"

namespace Orvane::Utility
{

/// The metric system, in which values are shown as they are held: names and values pass
/// unchanged, values are written with "%.2f" and read as plain decimal numbers.
/// Thread-safe.
class ORVANE_API CToUniversalUnits : public IUnitConversionStrategy
{
public:
    /// The unit name unchanged; the value is left alone.
    std::string ConvertToCurrentUnitSystem(const std::string& unit, double* value) override;
    /// The unit name unchanged; the value is left alone.
    std::string ConvertFromCurrentUnitSystem(const std::string& unit, double* value) override;
    /// The value with the format "%.2f" (the decimal point of the C locale in force).
    std::string GetFormattedValueString(const std::string& unit, double value) override;
    /// The whole text as a number (boost::lexical_cast, so the global locale); on failure 0 is
    /// stored and the result is false. Never throws.
    bool GetValueFromFormattedValueString(const std::string& unit, const std::string& text,
                                          double& value) override;
};

} // namespace Orvane::Utility
