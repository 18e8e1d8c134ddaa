// CUnitConversion: the process-wide unit system and the choice of strategy for each call.
#include "orvane/core/UnitConversion.h"

#include "orvane/core/CaseInsensitiveLess.h"
#include "orvane/core/ToImperialUnits.h"
#include "orvane/core/ToUniversalUnits.h"

#include <boost/any.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvane::Utility
{

namespace
{

// Read and written without a lock by any thread; atomic so that this is no data race.
std::atomic<std::uint32_t> s_unitSystem{UnitSystemType::Unset};

// Reads the unit system once per call, so a change made by another thread cannot affect a
// conversion already under way. Two calls in a row, such as converting and then formatting, may
// still use different systems. Relaxed order is enough because no other data is published through
// this value.
std::shared_ptr<IUnitConversionStrategy> CreateStrategy()
{
    if (s_unitSystem.load(std::memory_order_relaxed) == UnitSystemType::Imperial)
        return std::make_shared<CToImperialUnits>();
    // No system of its own for any other value: values are shown as they are held.
    return std::make_shared<CToUniversalUnits>();
}

} // namespace

UnitsChangedEvent CUnitConversion::UnitsChanged;

UnitSystemType CUnitConversion::GetUnitSystem()
{
    return UnitSystemType(s_unitSystem.load(std::memory_order_relaxed));
}

void CUnitConversion::SetUnitSystem(UnitSystemType unitSystem)
{
    // Stored before the event is raised, so a subscriber that calls GetUnitSystem or converts a
    // value already gets the new system.
    s_unitSystem.store(unitSystem.m_value, std::memory_order_relaxed);
    OnUnitsChanged(UnitsChangedEventArgs(unitSystem));
}

void CUnitConversion::OnUnitsChanged(const UnitsChangedEventArgs& arguments)
{
    // Without subscribers neither the empty sender is built nor the event raised.
    if (UnitsChanged.HasSubscribers())
        UnitsChanged(boost::any(), arguments);
}

std::string CUnitConversion::ConvertToCurrentUnitSystem(const std::string& unit, double* value)
{
    // The temporary shared pointer keeps the strategy alive until the call has returned.
    return CreateStrategy()->ConvertToCurrentUnitSystem(unit, value);
}

std::string CUnitConversion::ConvertFromCurrentUnitSystem(const std::string& unit, double* value)
{
    return CreateStrategy()->ConvertFromCurrentUnitSystem(unit, value);
}

std::string CUnitConversion::GetFormattedValueString(const std::string& unit, double value)
{
    return CreateStrategy()->GetFormattedValueString(unit, value);
}

bool CUnitConversion::GetValueFromFormattedValueString(const std::string& unit,
                                                       const std::string& text, double& value)
{
    return CreateStrategy()->GetValueFromFormattedValueString(unit, text, value);
}

bool CUnitConversion::IsTime(const std::string& unit)
{
    // The same nine names stand in the table of ConvertToTimeLiteral; a name added only here would
    // pass this test and still give "Not a time" there.
    static const char* const kTimeUnits[] = {"Sec",     "Second", "Seconds", "Min",  "Minute",
                                             "Minutes", "Hr",     "Hour",    "Hours"};
    const CaseInsensitiveLess less;
    for (const char* name : kTimeUnits)
    {
        const std::string timeUnit(name);
        // The comparer only orders, so two names count as equal when neither comes before the
        // other: "MIN" matches "Min".
        if (!less(unit, timeUnit) && !less(timeUnit, unit))
            return true;
    }
    return false;
}

std::string CUnitConversion::ConvertToTimeLiteral(const std::string& unit, const double* value,
                                                  CStopWatch::TimeStyle style)
{
    struct TimeUnit
    {
        const char* name;
        double seconds;
    };
    // Each name carries its length in seconds, the factor that turns the value into the seconds
    // CTimeStruct takes.
    static const TimeUnit kTimeUnits[] = {{"Sec", 1.0},   {"Second", 1.0},  {"Seconds", 1.0},
                                          {"Min", 60.0},  {"Minute", 60.0}, {"Minutes", 60.0},
                                          {"Hr", 3600.0}, {"Hour", 3600.0}, {"Hours", 3600.0}};
    const CaseInsensitiveLess less;
    for (const TimeUnit& timeUnit : kTimeUnits)
    {
        const std::string name(timeUnit.name);
        if (!less(unit, name) && !less(name, unit))
        {
            // Checked only after a name has matched, so for other units the pointer is not looked
            // at.
            if (value == nullptr)
                return "Not a time"; // a time unit without a value has no time to show
            // For example, 1.5 with "Hr" becomes 1.5 * 3600 = 5400 seconds before it is formatted.
            return CStopWatch::FormatTimeStruct(CStopWatch::CTimeStruct(*value * timeUnit.seconds),
                                                style, 0);
        }
    }
    // No name matched; the text is the same as for a missing value, so a caller cannot tell the
    // two cases apart.
    return "Not a time";
}

} // namespace Orvane::Utility
