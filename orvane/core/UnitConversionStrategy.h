// IUnitConversionStrategy: converts, writes and reads values for one unit system.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Utility
{

/// The conversions of one unit system between the universal (metric) units in which values are
/// held and the units shown to the user.
/// Thread-safe (the strategies hold no data).
class ORVANE_API IUnitConversionStrategy
{
public:
    /// The name of the unit in the current system; scales `*value` in place when `value` is not
    /// null.
    virtual std::string ConvertToCurrentUnitSystem(const std::string& unit, double* value) = 0;
    /// The reverse of `ConvertToCurrentUnitSystem`: the universal unit's name and value.
    virtual std::string ConvertFromCurrentUnitSystem(const std::string& unit, double* value) = 0;
    /// The value, given in the unit named, as text for the user.
    virtual std::string GetFormattedValueString(const std::string& unit, double value) = 0;
    /// Reads text written for the user back into `value`; false when it cannot be read.
    virtual bool GetValueFromFormattedValueString(const std::string& unit, const std::string& text,
                                                  double& value) = 0;
    virtual ~IUnitConversionStrategy();
};

} // namespace Orvane::Utility
