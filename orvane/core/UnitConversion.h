// CUnitConversion: the process-wide unit system and the conversions of the user's units.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/StopWatch.h"
#include "orvane/core/UnitSystemType.h"
#include "orvane/core/UnitsChangedEvent.h"

#include <string>

namespace Orvane::Utility
{

/// Shows values held in universal (metric) units in the unit system the user chose and reads
/// the user's input back. Each conversion hands the request to a new strategy of the current
/// unit system: `CToImperialUnits` for `UnitSystemType::Imperial`, `CToUniversalUnits` for
/// every other value (the universal system, and `Unset`, the value at load).
/// Thread-safe: the unit system is one atomic value, and each call has its own strategy.
class ORVANE_API CUnitConversion
{
public:
    CUnitConversion() = delete;

    /// The process-wide units-changed event: made while the library loads, destroyed at exit.
    /// Subscribers hear every `SetUnitSystem`, with an empty sender.
    static UnitsChangedEvent UnitsChanged;

    /// The current unit system; `UnitSystemType::Unset` until one is set.
    static UnitSystemType GetUnitSystem();
    /// Makes `unitSystem` the process-wide unit system, then, when `UnitsChanged` has
    /// subscribers, raises it with an empty sender and the new system (also when the value did
    /// not change). Throws what a subscriber throws (the system is set by then).
    static void SetUnitSystem(UnitSystemType unitSystem);

    /// The strategy's `ConvertToCurrentUnitSystem`: the unit's name in the current system, with
    /// `*value` scaled when `value` is not null.
    static std::string ConvertToCurrentUnitSystem(const std::string& unit, double* value);
    /// The strategy's `ConvertFromCurrentUnitSystem`: the universal unit's name and value.
    static std::string ConvertFromCurrentUnitSystem(const std::string& unit, double* value);
    /// The strategy's `GetFormattedValueString`.
    /// Throws boost::math::rounding_error as `CToImperialUnits::GetFormattedValueString` does.
    static std::string GetFormattedValueString(const std::string& unit, double value);
    /// The strategy's `GetValueFromFormattedValueString`; never throws.
    static bool GetValueFromFormattedValueString(const std::string& unit, const std::string& text,
                                                 double& value);

    /// True when the name is, ignoring letter case (upper-cased with the global locale), one of
    /// "Sec", "Second", "Seconds", "Min", "Minute", "Minutes", "Hr", "Hour", "Hours".
    static bool IsTime(const std::string& unit);

    /// "Not a time" unless `unit` is a time unit; for one, `*value` (read only then) taken as
    /// seconds ("Sec", "Second", "Seconds"), minutes ("Min", "Minute", "Minutes") or hours ("Hr",
    /// "Hour", "Hours"), letter case ignored, as the stopwatch's text of that time in `style`
    /// with a frame count of 0. Throws std::invalid_argument as `CStopWatch::CTimeStruct` does
    /// for seconds that are not finite or too large.
    static std::string ConvertToTimeLiteral(const std::string& unit, const double* value,
                                            CStopWatch::TimeStyle style);

private:
    static void OnUnitsChanged(const UnitsChangedEventArgs& arguments);
};

} // namespace Orvane::Utility
