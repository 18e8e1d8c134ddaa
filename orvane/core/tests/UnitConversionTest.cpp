// Tests of the unit conversion: the imperial name tables, feet and inches out and back, the
// metric strategy, the process-wide unit system and the time unit names.
#include "orvane/core/UnitConversion.h"

#include "orvane/core/ToImperialUnits.h"
#include "orvane/core/ToUniversalUnits.h"

#include <boost/any.hpp>
#include <boost/math/policies/error_handling.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Orvane::Utility::CToImperialUnits;
using Orvane::Utility::CToUniversalUnits;
using Orvane::Utility::CUnitConversion;
using Orvane::Utility::UnitSystemType;

// One foot is 0.3048 m, and this is the reciprocal.
constexpr double kFeetPerMetre = 3.2808398950131235;
// The square of the length factor, since both sides of the area scale. Densities per area use its
// reciprocal.
constexpr double kSquareFeetPerSquareMetre = 10.763910416709722;

/// Sets the process-wide unit system for one test and restores it.
class UnitSystem
{
public:
    // The old system is read in the initialiser list, before the body sets the new one; read
    // later, it would be the new one and the destructor would restore nothing.
    explicit UnitSystem(UnitSystemType system) : m_previous(CUnitConversion::GetUnitSystem())
    {
        CUnitConversion::SetUnitSystem(system);
    }
    // Runs on each way out of the scope, also when an ASSERT returns early, so the next test does
    // not inherit this system.
    ~UnitSystem() { CUnitConversion::SetUnitSystem(m_previous); }
    // A copy would set the old system back a second time, at the end of its own life and perhaps
    // in the middle of another test.
    UnitSystem(const UnitSystem&) = delete;
    UnitSystem& operator=(const UnitSystem&) = delete;

private:
    UnitSystemType m_previous;
};

TEST(ImperialUnits, MetreToFeetIsExact)
{
    CToImperialUnits imperial;
    double value = 2.0;
    // The return value is the new unit name, while the number is changed in place through the
    // pointer.
    EXPECT_EQ(imperial.ConvertToCurrentUnitSystem("m", &value), "ft");
    EXPECT_EQ(value, 6.561679790026247);
    EXPECT_EQ(imperial.ConvertFromCurrentUnitSystem("ft", &value), "m");
    // Compared for equality, not closeness: for this value the way out and back must leave no
    // rounding residue.
    EXPECT_EQ(value, 2.0);
}

// Checks name and factor together, for both directions, with 3.0 as the sample value. For "Meter"
// the result is "Feet" and 3.0 * 3.2808...; a name without an entry comes back as it is, with
// factor 1.
TEST(ImperialUnits, NameTables)
{
    struct Case
    {
        const char* from;
        const char* to;
        // What the sample value is expected to be multiplied by.
        double factor;
    };
    const double length = kFeetPerMetre;
    const double area = kSquareFeetPerSquareMetre;
    // Several spellings lead to one imperial name, so the way back cannot restore the spelling. A
    // density such as persons per area takes 1 / area, because a square foot is smaller than a
    // square metre and holds fewer persons.
    const Case toImperial[] = {
        {"Meter", "Feet", length},
        {"Metre", "Feet", length},
        {"Metres", "Feet", length},
        {"meter", "feet", length},
        {"metre", "feet", length},
        {"metres", "feet", length},
        {"Meter / Second", "Feet / Second", length},
        {"Metre / Second", "Feet / Second", length},
        {"Metres / Second", "Feet / Second", length},
        {"meter / second", "feet / second", length},
        {"metre / second", "feet / second", length},
        {"metres / second", "feet / second", length},
        {"Metres per Second", "Feet per Second", length},
        {"metres per second", "feet per second", length},
        {"m", "ft", length},
        {"Sq. Meter", "Sq. Feet", area},
        {"Sq. Metre", "Sq. Feet", area},
        {"Persons / Sq. Meter", "Persons / Sq. Feet", 1 / area},
        {"Persons / Sq. Metre", "Persons / Sq. Feet", 1 / area},
        {"people / sqr metre", "people / sqr feet", 1 / area},
        {"Persons per Sq. Metre", "Persons per Sq. Feet", 1 / area},
        {"m2", "ft2", area},
        // Names without an entry, also those that differ only in case or blanks.
        {"METRE", "METRE", 1},
        {"Metre/Second", "Metre/Second", 1},
        {"km", "km", 1},
        {"ft", "ft", 1},
    };
    // Each imperial name has one metric name to go back to, and the spelling is not uniform: "Feet
    // / Second" gives "Meter / Second", but "feet / second" gives "metre / second". Code that
    // compares unit names depends on these exact texts.
    const Case fromImperial[] = {
        {"Feet", "Metre", 1 / length},
        {"feet", "metre", 1 / length},
        {"Feet / Second", "Meter / Second", 1 / length},
        {"feet / second", "metre / second", 1 / length},
        {"Feet per Second", "Metre per Second", 1 / length},
        {"ft", "m", 1 / length},
        {"Sq. Feet", "Sq. Metre", 1 / area},
        {"Persons / Sq. Feet", "Persons / Sq. Metre", area},
        {"people / sqr feet", "people / sqr metre", area},
        {"Persons per Sq. Feet", "Persons per Sq. Metre", area},
        {"ft2", "m2", 1 / area},
        {"FEET", "FEET", 1},
        {"m", "m", 1},
    };
    CToImperialUnits imperial;
    for (const Case& c : toImperial)
    {
        SCOPED_TRACE(c.from);
        double value = 3.0;
        EXPECT_EQ(imperial.ConvertToCurrentUnitSystem(c.from, &value), c.to);
        EXPECT_DOUBLE_EQ(value, 3.0 * c.factor);
        // A null pointer asks for the name alone; the lookup must give the same name without
        // touching a value.
        EXPECT_EQ(imperial.ConvertToCurrentUnitSystem(c.from, nullptr), c.to);
    }
    for (const Case& c : fromImperial)
    {
        SCOPED_TRACE(c.from);
        double value = 3.0;
        EXPECT_EQ(imperial.ConvertFromCurrentUnitSystem(c.from, &value), c.to);
        EXPECT_DOUBLE_EQ(value, 3.0 * c.factor);
        EXPECT_EQ(imperial.ConvertFromCurrentUnitSystem(c.from, nullptr), c.to);
    }
    double density = 1.0;
    imperial.ConvertToCurrentUnitSystem("Persons / Sq. Metre", &density);
    // A check against a number that does not come from the constants above: one person per square
    // metre is about 0.0929 per square foot. A factor turned upside down would give about 10.76.
    EXPECT_NEAR(density, 0.0929, 1e-4);
}

// The units "ft", "Ft", "feet" and "Feet" are written as whole feet and rounded inches; other
// names, "FT" among them, as a number with two decimals.
TEST(ImperialUnits, FeetAndInchesOut)
{
    struct Case
    {
        const char* unit;
        double value;
        const char* text;
    };
    // 5.99 ft is 5 ft and 11.88 in; the inches round to 12, which must carry into the feet and
    // give 6'0", not 5'12". For -1.25 the sign stands once, before the feet, and 0.25 * 12 gives 3
    // in. The carry may pass the 32-bit range, as 2147483647.99 shows. 1.005 prints as 1.00
    // because its binary value lies just below 1.005.
    const Case cases[] = {
        {"ft", 5.5, "5'6\""},
        {"Feet", 5.99, "6'0\""},
        {"feet", -1.25, "-1'3\""},
        {"Ft", 0.0, "0'0\""},
        {"ft", 2.0 / 24.0 + 1e-12, "0'1\""}, // half an inch is rounded up
        {"ft", 11.0 / 24.0 - 1e-9, "0'5\""},
        {"ft", 2147483647.5, "2147483647'6\""},
        {"ft", 2147483647.99, "2147483648'0\""},
        {"m", 5.5, "5.50"},
        {"FT", 1.005, "1.00"},
        {"Feet / Second", -2.345, "-2.35"},
    };
    CToImperialUnits imperial;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(imperial.GetFormattedValueString(c.unit, c.value), c.text);
    }
}

// Whole feet have to fit a signed 32-bit integer. NaN, infinity and numbers outside that range end
// in boost's rounding_error instead of a text.
TEST(ImperialUnits, FeetThatAreNoIntegerRaiseRoundingError)
{
    CToImperialUnits imperial;
    // 2147483648.0 is the first whole number above the range; the 2147483647.99 of the test before
    // still passes, as its whole part fits.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -1e10, 2147483648.0};
    for (const double value : values)
    {
        SCOPED_TRACE(value);
        try
        {
            imperial.GetFormattedValueString("ft", value);
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining values are still tried.
            ADD_FAILURE() << "no exception";
        }
        catch (const boost::math::rounding_error& e)
        {
            // Only a part of the message is compared, because boost also puts the function and the
            // value into it.
            EXPECT_NE(std::string(e.what()).find("can not be represented in the target integer "
                                                 "type."),
                      std::string::npos)
                << e.what();
        }
    }
    // Units other than feet are not split into integers, so NaN is simply printed.
    EXPECT_EQ(imperial.GetFormattedValueString("m", std::numeric_limits<double>::quiet_NaN()),
              "nan");
}

// Failure comes in two kinds. A text that has an apostrophe after its feet but not the full form
// of feet, apostrophe, inches and closing quote leaves the output alone; a text whose number
// cannot be read sets it to 0. Callers must go by the returned flag and not by the value.
TEST(ImperialUnits, FeetAndInchesBack)
{
    struct Case
    {
        const char* name;
        const char* unit;
        const char* text;
        bool ok;
        double value;
    };
    // A value none of the texts stands for, so finding it afterwards shows that the output was not
    // written.
    const double untouched = 42.0;
    // The sign covers feet and inches together: -5'6" is -(5 + 6/12) = -5.5. In -0'6" it must be
    // taken from the text, since an integer zero cannot carry it and the result would be +0.5.
    // Text behind the closing quote is ignored, but a blank after the apostrophe is not accepted.
    const Case cases[] = {
        {"feet and inches", "ft", "5'6\"", true, 5.5},
        {"minus one foot", "feet", "-1'3\"", true, -1.25},
        {"minus, five feet six", "Feet", "-5'6\"", true, -5.5},
        {"minus zero feet", "Ft", "-0'6\"", true, -0.5},
        {"plus sign", "ft", "+2'0\"", true, 2.0},
        {"text after the inches", "ft", "1'6\"x", true, 1.5},
        {"plain decimal feet", "ft", "3.25", true, 3.25},
        {"feet without inches", "ft", "6'", false, untouched},
        {"blank after the apostrophe", "ft", "5' 6\"", false, untouched},
        {"inches not closed", "ft", "5'6", false, untouched},
        {"second apostrophe", "ft", "5'6'\"", false, untouched},
        {"feet not a number", "ft", "a'6\"", false, 0.0},
        {"no feet digits", "ft", "'6\"", false, 0.0},
        {"feet beyond 32 bits", "ft", "2147483648'0\"", false, 0.0},
        {"not a number", "ft", "abc", false, 0.0},
        {"other unit reads a number", "m", "3.25", true, 3.25},
        {"other unit does not read feet", "m", "5'6\"", false, 0.0},
    };
    CToImperialUnits imperial;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set anew for each case; otherwise the result of the case before could pass for an
        // untouched value.
        double value = untouched;
        EXPECT_EQ(imperial.GetValueFromFormattedValueString(c.unit, c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

// The two directions must agree on the text form, including the minus sign of -0.5, whose feet
// part is zero.
TEST(ImperialUnits, WrittenFeetReadBack)
{
    CToImperialUnits imperial;
    // Each value is a whole number of inches, for example 100.25 ft = 100'3". Writing rounds to
    // inches, so a value between two inches would not come back.
    for (const double feet : {5.5, -1.25, -0.5, 12.0 + 11.0 / 12.0, 0.0, 100.25})
    {
        SCOPED_TRACE(feet);
        double value = 0;
        ASSERT_TRUE(imperial.GetValueFromFormattedValueString(
            "ft", imperial.GetFormattedValueString("ft", feet), value));
        EXPECT_DOUBLE_EQ(value, feet);
    }
}

// The metric strategy leaves names and values as they are. It does so even for "ft", which it
// neither converts nor writes as feet and inches.
TEST(UniversalUnits, PassesNamesAndValues)
{
    CToUniversalUnits metric;
    double value = 2.0;
    EXPECT_EQ(metric.ConvertToCurrentUnitSystem("m", &value), "m");
    EXPECT_EQ(metric.ConvertFromCurrentUnitSystem("ft", &value), "ft");
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(metric.GetFormattedValueString("ft", 5.5), "5.50");
    // Longer than any fixed buffer the text is first written into (Python's '%.2f' % 1e70).
    EXPECT_EQ(metric.GetFormattedValueString("m", 1e70),
              "10000000000000000725314363815292351261583744096465219555182101554790400.00");
    double read = 42.0;
    EXPECT_TRUE(metric.GetValueFromFormattedValueString("ft", "3.25", read));
    EXPECT_EQ(read, 3.25);
    EXPECT_FALSE(metric.GetValueFromFormattedValueString("ft", "5'6\"", read));
    // A failed read overwrites the 3.25 of the read before with 0. The text starts with a valid 5,
    // so this also shows that the number must fill the whole text.
    EXPECT_EQ(read, 0.0);
}

// The static functions of CUnitConversion choose their strategy by the process-wide system, so the
// same calls are made under each system and only the expected results differ.
TEST(UnitConversion, StrategyFollowsTheUnitSystem)
{
    struct Case
    {
        const char* name;
        // Kept as a raw number so that a value without a named system, here 7, can be set too.
        std::uint32_t system;
        const char* unit;
        double value;
        const char* text;
    };
    // In the imperial case 2 m is 6.5617 ft; the rest of 0.5617 ft is 6.74 in, rounded to 7, hence
    // 6'7".
    const Case cases[] = {
        {"universal", UnitSystemType::Universal, "m", 2.0, "2.00"},
        {"imperial", UnitSystemType::Imperial, "ft", 6.561679790026247, "6'7\""},
        {"unset falls back to metric", UnitSystemType::Unset, "m", 2.0, "2.00"},
        {"unknown falls back to metric", 7, "m", 2.0, "2.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so each case starts from the system that was set before
        // the test.
        const UnitSystem system(c.system);
        // The fallback concerns the strategy only: an unknown number is stored and returned
        // unchanged.
        EXPECT_EQ(CUnitConversion::GetUnitSystem(), UnitSystemType(c.system));
        double value = 2.0;
        EXPECT_EQ(CUnitConversion::ConvertToCurrentUnitSystem("m", &value), c.unit);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(CUnitConversion::ConvertFromCurrentUnitSystem(c.unit, &value), "m");
        EXPECT_EQ(value, 2.0);
        EXPECT_EQ(CUnitConversion::GetFormattedValueString(c.unit, c.value), c.text);
        double read = 0;
        // Only success is checked, because the text may be rounded: 6'7" reads as 6.5833 ft, not
        // 6.5617.
        EXPECT_TRUE(CUnitConversion::GetValueFromFormattedValueString(c.unit, c.text, read));
    }
}

// The whole name has to match, in any case. "Secs", "Hrs" and a name with a blank behind it are
// therefore no time units.
TEST(UnitConversion, IsTime)
{
    const char* const times[] = {"Sec", "Second", "Seconds", "Min",     "Minute", "Minutes",
                                 "Hr",  "Hour",   "Hours",   "SECONDS", "hr",     "mIN"};
    const char* const others[] = {"s", "Secs", "", "Hrs", "Km", "Second "};
    for (const char* unit : times)
        EXPECT_TRUE(CUnitConversion::IsTime(unit)) << unit;
    for (const char* unit : others)
        EXPECT_FALSE(CUnitConversion::IsTime(unit)) << unit;
}

// The value is taken in the named unit and written as a clock time.
TEST(UnitConversion, TimeLiterals)
{
    using Orvane::Utility::CStopWatch;
    struct Case
    {
        const char* name;
        const char* unit;
        double value;
        CStopWatch::TimeStyle style;
        const char* expected;
    };
    // 90.5 minutes are 5430 s, so 01:30:30; 3725 s are 3600 + 120 + 5, so 01:02:05. 25 hours pass
    // midnight, and the style with days takes off 24 hours and says so behind the time.
    const Case cases[] = {
        {"minutes in style 9", "Min", 90.5, CStopWatch::TimeStyleBareHMS, "01:30:30"},
        {"seconds, any case", "SECONDS", 3725.0, CStopWatch::TimeStyleBareHMS, "01:02:05"},
        {"hours", "hr", 1.5, CStopWatch::TimeStyleBareHMS, "01:30:00"},
        {"hours into the next day", "Hours", 25.0, CStopWatch::TimeStyleBareHMSDays,
         "01:00:00 next day"},
        {"not a time unit", "Km", 12.0, CStopWatch::TimeStyleBareHMS, "Not a time"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double before = c.value;
        EXPECT_EQ(CUnitConversion::ConvertToTimeLiteral(c.unit, &c.value, c.style), c.expected);
        EXPECT_EQ(c.value, before); // the value is not changed
    }
    // The pointer is read only for a time unit.
    EXPECT_EQ(CUnitConversion::ConvertToTimeLiteral("Km", nullptr, CStopWatch::TimeStyleBareHMS),
              "Not a time");
}

TEST(UnitConversion, EverySetRaisesTheProcessWideEvent)
{
    // Plain values taken from the event inside the handler, so that they can be compared after the
    // handler has been disconnected.
    struct Heard
    {
        bool senderEmpty;
        std::uint32_t system;
    };
    std::vector<Heard> heard;
    // Connect and Disconnect must be given the same key.
    const Orvane::Utility::SubscriptionKey key(7, "UnitConversionTest");
    // Has to stand before Connect: its constructor sets the system as well, and since even an
    // unchanged value raises the event, the handler would otherwise hear one event too many.
    const UnitSystem restore(CUnitConversion::GetUnitSystem());
    CUnitConversion::UnitsChanged.GetEvent()->Connect(
        key,
        [&heard](boost::any sender, const Orvane::Utility::UnitsChangedEventArgs& arguments) {
            heard.push_back({sender.empty(), arguments.m_unitSystem.m_value});
        });
    CUnitConversion::SetUnitSystem(UnitSystemType(UnitSystemType::Imperial));
    CUnitConversion::SetUnitSystem(UnitSystemType(UnitSystemType::Imperial)); // unchanged: raised
    CUnitConversion::SetUnitSystem(UnitSystemType(UnitSystemType::Universal));
    // Done before the ASSERT below, which may leave the test early. The handler holds a reference
    // to a local vector and must not outlive it.
    CUnitConversion::UnitsChanged.GetEvent()->Disconnect(key);
    CUnitConversion::SetUnitSystem(UnitSystemType(UnitSystemType::Imperial)); // nobody listens
    // Three, not four: the set after Disconnect must not arrive.
    ASSERT_EQ(heard.size(), 3u);
    // The event comes from static functions, so there is no object to pass as sender.
    EXPECT_TRUE(heard[0].senderEmpty);
    EXPECT_EQ(heard[0].system, UnitSystemType::Imperial);
    EXPECT_EQ(heard[1].system, UnitSystemType::Imperial);
    EXPECT_EQ(heard[2].system, UnitSystemType::Universal);
    EXPECT_FALSE(CUnitConversion::UnitsChanged.HasSubscribers());
}

} // namespace
