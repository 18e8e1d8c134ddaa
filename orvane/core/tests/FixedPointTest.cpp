// Tests of the decimal fixed point: rounding, ranges, arithmetic, text form and the reader.
#include "orvane/core/FixedPoint.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "FixedPointForms.h"

namespace
{

using Orvane::Math::FixedPointDetail::ExtractValueAndPrecision;
using Orvane::Test::Fixed2;
using Orvane::Test::Fixed3;
using Orvane::Test::FixedRT;
using Orvane::Test::Policy;

// Fixed2 and Fixed3 hold nothing but the 32-bit scaled value, because their scale belongs to the
// type. FixedRT adds a 32-bit exponent, which makes it 8 bytes.
static_assert(sizeof(Fixed2) == 4 && sizeof(Fixed3) == 4 && sizeof(FixedRT) == 8);
static_assert(std::is_trivially_copyable<Fixed2>::value);
// The layout test below copies a FixedRT with memcpy, which is only defined for a trivially
// copyable type.
static_assert(std::is_trivially_copyable<FixedRT>::value);
static_assert(!std::is_convertible<double, FixedRT>::value, "no silent exponent 2");
// A bool would otherwise convert to an integer and quietly become 0 or 1.
static_assert(!std::is_constructible<Fixed2, bool>::value);
// The scale is 100 to the power of the exponent, so exponent 9 gives 10^18. Exponent 10 would need
// 10^20, which no longer fits a signed 64-bit integer.
static_assert(Policy::max_exponent == 9);

// The four results a conversion or an operator can have. Classify maps the exception types of
// Boost's numeric conversion to them, so that tables can name an expected failure beside an
// expected value.
enum class Outcome
{
    Value,
    Positive,
    Negative,
    NotANumber
};

// Runs `make` and reports which of the documented outcomes it had, with the scaled value.
template <typename Make>
Outcome Classify(Make make, int* scaled)
{
    // The scaled value is written only when `make` returns, so after a failure the caller's
    // variable keeps what it held before. Exceptions of other types, such as std::domain_error,
    // pass through to the test.
    try
    {
        *scaled = make().get_scaled_value();
        return Outcome::Value;
    }
    catch (const boost::numeric::positive_overflow& e)
    {
        EXPECT_STREQ("bad numeric conversion: positive overflow", e.what());
        return Outcome::Positive;
    }
    catch (const boost::numeric::negative_overflow& e)
    {
        EXPECT_STREQ("bad numeric conversion: negative overflow", e.what());
        return Outcome::Negative;
    }
    catch (const boost::numeric::bad_numeric_cast&)
    {
        // bad_numeric_cast is the base of both overflow types, so this handler has to come last.
        // Placed first, it would report each overflow as NotANumber.
        return Outcome::NotANumber;
    }
}

TEST(FixedPoint, RunTimeLayoutIsExponentThenScaledValue)
{
    // Exponent 3 means a scale of 10^6, so 1.5 is stored as 1500000.
    const FixedRT value(1.5, Policy(3));
    std::int32_t words[2];
    // Reads the object as two raw words, which pins the order of the fields: exponent first,
    // scaled value second.
    std::memcpy(words, &value, sizeof words);
    EXPECT_EQ(3, words[0]);
    EXPECT_EQ(1500000, words[1]);
    // A default-constructed run-time value has exponent 2 and therefore scale 10000, not the scale
    // 100 of Fixed2.
    EXPECT_EQ(2, FixedRT().get_scale_policy().get_exponent());
    EXPECT_EQ(10000, FixedRT().get_scale());
}

TEST(FixedPoint, RoundHalfToEven)
{
    struct Case
    {
        const char* name;
        double x;
        double expected;
    };
    // The values near a half and near 2^52 catch rounding done as floor(x + 0.5). Adding 0.5 to
    // 0.49999999999999994 gives 1.0 in double arithmetic, although the right answer is 0. From
    // 2^52 upwards doubles have no fraction, so such values must come back unchanged. Just below
    // it, 4503599627370495.5 is a true tie and goes to the even 4503599627370496.
    const Case cases[] = {
        {"half to even down", 0.5, 0.0},
        {"half to even up", 1.5, 2.0},
        {"two and a half", 2.5, 2.0},
        {"negative half", -0.5, 0.0},
        {"negative one and a half", -1.5, -2.0},
        {"negative two and a half", -2.5, -2.0},
        {"below half", 0.49999999999999994, 0.0},
        {"just below 2.5", 2.4999999999999996, 2.0},
        {"above half", 2.5000000000000004, 3.0},
        {"whole", 7.0, 7.0},
        {"negative fraction", -7.3, -7.0},
        {"negative to lower", -7.7, -8.0},
        {"odd above 2^52", 4503599627370497.0, 4503599627370497.0},
        {"half just below 2^52", 4503599627370495.5, 4503599627370496.0},
        {"huge", 1e300, 1e300},
        {"infinity", std::numeric_limits<double>::infinity(),
         std::numeric_limits<double>::infinity()},
        {"negative infinity", -std::numeric_limits<double>::infinity(),
         -std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The comparison treats 0.0 and -0.0 as equal, so the sign of a zero result for -0.5 is
        // not checked.
        EXPECT_EQ(c.expected, geometrix::round_half_to_even::round(c.x));
        // The portable variant has to agree with round on the same table.
        EXPECT_EQ(c.expected, geometrix::round_half_to_even::round_portable(c.x));
    }
    // NaN compares unequal even to itself, so it cannot be a row of the table and needs isnan.
    EXPECT_TRUE(std::isnan(geometrix::round_half_to_even::round(std::nan(""))));
    EXPECT_TRUE(std::isnan(geometrix::round_half_to_even::round_portable(std::nan(""))));

    struct FloatCase
    {
        const char* name;
        float x;
        float expected;
    };
    // The same edges in single precision, where fractions end at 2^23 instead of 2^52. The tie
    // 8388606.5 lies between 8388606 and 8388607 and goes to the even one.
    const FloatCase floatCases[] = {
        {"half to even", 2.5f, 2.0f},           {"odd half", 3.5f, 4.0f},
        {"negative half", -3.5f, -4.0f},        {"below half", 0.49999997f, 0.0f},
        {"above 2^23", 8388609.0f, 8388609.0f}, {"half below 2^23", 8388606.5f, 8388606.0f},
    };
    for (const FloatCase& c : floatCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, geometrix::round_half_to_even::round(c.x));
    }
}

// Sets a floating-point rounding mode for the scope of one test and restores the previous one.
class RoundingModeScope
{
public:
    // The initializer reads the current mode before the body changes it. The other order would
    // save the new mode and never restore the old one.
    explicit RoundingModeScope(int mode) : m_previous(std::fegetround()) { std::fesetround(mode); }
    ~RoundingModeScope() { std::fesetround(m_previous); }
    // A copy would restore the mode a second time, at the end of its own lifetime, so copying is
    // disabled.
    RoundingModeScope(const RoundingModeScope&) = delete;
    RoundingModeScope& operator=(const RoundingModeScope&) = delete;

private:
    int m_previous;
};

TEST(FixedPoint, RoundingIgnoresTheFloatingPointMode)
{
    // These are the three directed modes. Code that relied on the mode being round-to-nearest
    // would fail here: under FE_UPWARD, for example, 2.25 would become 3 instead of 2.
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO})
    {
        SCOPED_TRACE(mode);
        // The scope object lives for one pass of the loop, so the previous mode is back before the
        // next one is set.
        const RoundingModeScope scope(mode);
        const struct
        {
            double x;
            double expected;
        } cases[] = {{2.5, 2.0},   {3.5, 4.0},  {-2.5, -2.0},
                     {-3.5, -4.0}, {2.25, 2.0}, {-2.75, -3.0}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.x);
            EXPECT_EQ(c.expected, geometrix::round_half_to_even::round(c.x));
            EXPECT_EQ(c.expected, geometrix::round_half_to_even::round_portable(c.x));
            EXPECT_EQ(static_cast<float>(c.expected),
                      geometrix::round_half_to_even::round(static_cast<float>(c.x)));
        }
        EXPECT_EQ(1.0, geometrix::round_half_to_even::round(0.5000000000000001));
        // 0.125 x 100 is exactly 12.5, a tie that goes to the even 12 in each mode. The negative
        // case mirrors it, which shows that the sign does not change the choice.
        EXPECT_EQ(12, Fixed2(0.125).get_scaled_value());
        EXPECT_EQ(-12, Fixed2(-0.125).get_scaled_value());
        // The scaled value is about 13.5, whose even neighbour is 14, so this tie moves away from
        // zero where the one for 0.125 moved towards it.
        EXPECT_EQ(14, Fixed2(0.135).get_scaled_value());
    }
}

TEST(FixedPoint, DoubleConstructionRoundsHalfToEven)
{
    struct Case
    {
        const char* name;
        double value;
        int scale100;
        int scale1000;
    };
    // Each value is scaled by 100 and by 1000, so one row can hold a tie for one scale and an
    // ordinary case for the other. 1.0625 gives 106.25, which rounds to 106, and 1062.5, a tie
    // that goes to the even 1062.
    const Case cases[] = {
        {"0.125", 0.125, 12, 125},     {"0.135", 0.135, 14, 135},
        {"-0.125", -0.125, -12, -125}, {"0.375", 0.375, 38, 375},
        {"0.625", 0.625, 62, 625},     {"-0.375", -0.375, -38, -375},
        {"1.0625", 1.0625, 106, 1062}, {"-1.0625", -1.0625, -106, -1062},
        {"1.0005", 1.0005, 100, 1000}, {"zero", 0.0, 0, 0},
        {"negative zero", -0.0, 0, 0}, {"0.004999", 0.004999, 0, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scale100, Fixed2(c.value).get_scaled_value());
        EXPECT_EQ(c.scale1000, Fixed3(c.value).get_scaled_value());
        // Run-time exponent 1 is scale 100, so the result must match the Fixed2 column.
        EXPECT_EQ(c.scale100, FixedRT(c.value, Policy(1)).get_scaled_value());
        EXPECT_EQ(c.scale100, Fixed2(static_cast<long double>(c.value)).get_scaled_value());
    }
    // Without a policy the exponent is 2, so 0.125 is multiplied by 10000.
    EXPECT_EQ(1250, FixedRT(0.125).get_scaled_value());
}

TEST(FixedPoint, FloatingRangeBoundaries)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double value;
        Outcome outcome;
        int scaled;
    };
    // The limits are those of a 32-bit scaled value. 21474836.47 x 100 is 2147483647, the largest
    // one, and 0.01 more is 2^31, which does not fit. The negative side reaches one step further,
    // to -2147483648, written here as -2147483647 - 1 because 2147483648 is not an int literal.
    const Case cases[] = {
        {"largest", 21474836.47, Outcome::Value, 2147483647},
        {"one above", 21474836.48, Outcome::Positive, 0},
        {"most negative", -21474836.48, Outcome::Value, -2147483647 - 1},
        {"one below", -21474836.49, Outcome::Negative, 0},
        {"infinity", inf, Outcome::Positive, 0},
        {"negative infinity", -inf, Outcome::Negative, 0},
        {"NaN", std::nan(""), Outcome::NotANumber, 0},
        {"huge", 1e300, Outcome::Positive, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int scaled = 0;
        EXPECT_EQ(c.outcome, Classify([&] { return Fixed2(c.value); }, &scaled));
        // After a failure `scaled` still holds its initial 0, so it is only compared when a value
        // is expected.
        if (c.outcome == Outcome::Value)
        {
            EXPECT_EQ(c.scaled, scaled);
        }
        EXPECT_EQ(c.outcome,
                  Classify([&] { return Fixed2(static_cast<long double>(c.value)); }, &scaled));
    }
    int scaled = 0;
    // 1e4000L is beyond the range of double, so it cannot be a row of the table above and is
    // passed as a long double directly.
    EXPECT_EQ(Outcome::Positive, Classify([] { return Fixed2(1e4000L); }, &scaled));
    EXPECT_EQ(Outcome::NotANumber, Classify([] { return Fixed2(std::nanl("")); }, &scaled));
}

TEST(FixedPoint, FloatConstructionWorksInSinglePrecision)
{
    struct Case
    {
        const char* name;
        float value;
        std::int32_t exponent;
        Outcome outcome;
        int scaled;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Exponent 0 is scale 1, which puts the range limits directly on the input. Floats just below
    // 2^31 are 128 apart, so 2147483520 is the last one that fits. Unlike the double constructor,
    // the float one refuses the exact minimum -2^31. With exponent 1, 3e38f x 100 leaves the float
    // range itself and must still be reported as an overflow with the right sign.
    const Case cases[] = {
        {"half to even", 0.125f, 1, Outcome::Value, 12},
        {"odd half", 0.375f, 1, Outcome::Value, 38},
        {"largest float below 2^31", 2147483520.0f, 0, Outcome::Value, 2147483520},
        {"2^31", 2147483648.0f, 0, Outcome::Positive, 0},
        {"most negative is refused", -2147483648.0f, 0, Outcome::Negative, 0},
        {"above the float range", 3e38f, 1, Outcome::Positive, 0},
        {"below the float range", -3e38f, 1, Outcome::Negative, 0},
        {"infinity", inf, 1, Outcome::Positive, 0},
        {"NaN", std::nanf(""), 1, Outcome::NotANumber, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int scaled = 0;
        EXPECT_EQ(c.outcome,
                  Classify([&] { return FixedRT(c.value, Policy(c.exponent)); }, &scaled));
        if (c.outcome == Outcome::Value)
        {
            EXPECT_EQ(c.scaled, scaled);
        }
    }
    // 0.1f is 0.100000001490116...: the single-precision product rounds to 10 exactly.
    EXPECT_EQ(10, Fixed2(0.1f).get_scaled_value());
}

TEST(FixedPoint, RunTimeExponents)
{
    struct Case
    {
        const char* name;
        std::int32_t exponent;
        double value;
        int scaled;
    };
    // Each step of the exponent multiplies the scale by 100, so the inputs shrink to keep the
    // result within 32 bits. Exponent 5 is scale 10^10 and turns 0.12345 into 1234500000; exponent
    // 9 is scale 10^18 and turns 1e-9 into 10^9.
    const Case cases[] = {
        {"0", 0, 2.5, 2},           {"1", 1, 2.5, 250},         {"2", 2, 2.5, 25000},
        {"3", 3, 2.5, 2500000},     {"4", 4, 2.5, 250000000},   {"5", 5, 0.12345, 1234500000},
        {"6", 6, 1e-3, 1000000000}, {"7", 7, 1e-5, 1000000000}, {"8", 8, 1e-7, 1000000000},
        {"9", 9, 1e-9, 1000000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FixedRT value(c.value, Policy(c.exponent));
        EXPECT_EQ(c.scaled, value.get_scaled_value());
        EXPECT_EQ(c.exponent, value.get_scale_policy().get_exponent());
    }
    EXPECT_EQ(1000000000000000000, FixedRT(Policy(9)).get_scale());
    int scaled = 0;
    // From exponent 5 on, even the value 1 is out of range: it would need the scaled value 10^10,
    // while the largest is about 2.1 x 10^9. The next line checks the same for the integer
    // constructor.
    EXPECT_EQ(Outcome::Positive, Classify([] { return FixedRT(1.0, Policy(5)); }, &scaled));
    EXPECT_EQ(Outcome::Positive, Classify([] { return FixedRT(1, Policy(9)); }, &scaled));

    // The values just outside both ends of 0 to 9, and the most negative integer.
    for (const std::int32_t bad : {-1, 10, std::numeric_limits<std::int32_t>::min()})
    {
        SCOPED_TRACE(bad);
        try
        {
            Policy policy(bad);
            // Only reached when the constructor of Policy did not throw.
            ADD_FAILURE() << "accepted";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ("fixed_point: exponent outside 0 to 9", e.what());
        }
    }
}

// Integer construction at the extremes of every integer type the constructors take.
template <typename T>
class FixedPointInteger : public ::testing::Test
{
};
using IntegerTypes =
    ::testing::Types<int, long, short, signed char, char, unsigned char, unsigned short,
                     unsigned int, unsigned long, unsigned long long, long long>;
// C++ treats char, signed char and unsigned char as three types, and long and long long as two
// even where their widths match. Each is listed so that its own constructor call is compiled and
// run.
TYPED_TEST_SUITE(FixedPointInteger, IntegerTypes);

// Works out the expected result independently, as an exact 128-bit product, and compares it with
// the 32-bit limits. For a short, 32767 at exponent 2 gives 327670000 and fits, while at exponent
// 4 it gives about 3.3 x 10^12 and must overflow.
TYPED_TEST(FixedPointInteger, ExtremesAgainstWideProduct)
{
    using T = TypeParam;
    // 128 bits are enough for the widest case: 2^64 x 10^18 is about 1.8 x 10^37, below the limit
    // of about 1.7 x 10^38. The __extension__ keyword keeps pedantic builds quiet about the
    // non-standard type.
    __extension__ using Wide = __int128;
    // 100 is a valid value even for signed char, whose largest is 127, so the list works for each
    // type.
    const T values[] = {std::numeric_limits<T>::min(),
                        std::numeric_limits<T>::max(),
                        static_cast<T>(0),
                        static_cast<T>(1),
                        static_cast<T>(100),
                        static_cast<T>(std::numeric_limits<T>::max() - 1)};
    for (const T v : values)
    {
        for (const std::int32_t exponent : {0, 1, 2, 4, 9})
        {
            // The unary plus promotes the character types to int, so the trace shows a number
            // instead of a character.
            SCOPED_TRACE(::testing::Message() << "value " << +v << " exponent " << exponent);
            const FixedRT probe{Policy(exponent)};
            // The cast comes before the multiplication; otherwise the product could overflow in a
            // narrower type before it is widened.
            const Wide product = static_cast<Wide>(v) * probe.get_scale();
            const Outcome expected =
                product > std::numeric_limits<std::int32_t>::max()   ? Outcome::Positive
                : product < std::numeric_limits<std::int32_t>::min() ? Outcome::Negative
                                                                     : Outcome::Value;
            int scaled = 0;
            EXPECT_EQ(expected, Classify([&] { return FixedRT(v, Policy(exponent)); }, &scaled));
            if (expected == Outcome::Value)
            {
                EXPECT_EQ(static_cast<int>(product), scaled);
            }
        }
        // The same check for a scale fixed at compile time, here 1000.
        const Wide product = static_cast<Wide>(v) * 1000;
        int scaled = 0;
        const Outcome outcome = Classify([&] { return Fixed3(v); }, &scaled);
        if (product > std::numeric_limits<std::int32_t>::max())
        {
            EXPECT_EQ(Outcome::Positive, outcome);
        }
        else if (product < std::numeric_limits<std::int32_t>::min())
            EXPECT_EQ(Outcome::Negative, outcome);
        else
            EXPECT_EQ(static_cast<int>(product), scaled);
    }
}

TEST(FixedPoint, IntegerConstructionCases)
{
    // 200 is above the signed char range, so a sign mix-up would show up as -56.
    EXPECT_EQ("200.000", Fixed3(static_cast<unsigned char>(200)).to_string());
    EXPECT_EQ("40.000", Fixed3(static_cast<short>(40)).to_string());
    // 2147483 is the last whole number that fits scale 1000, since 2147484 x 1000 is 2147484000
    // and the limit is 2147483647.
    EXPECT_EQ(2147483000, Fixed3(2147483LL).get_scaled_value());
    int scaled = 0;
    EXPECT_EQ(Outcome::Positive, Classify([] { return Fixed3(2147484LL); }, &scaled));
    EXPECT_EQ(Outcome::Negative, Classify([] { return Fixed3(-2147484LL); }, &scaled));
    // 4294967296 is 2^32. Narrowing it to 32 bits before the range check would leave 0, which
    // would pass as a valid value.
    EXPECT_EQ(Outcome::Positive, Classify([] { return Fixed2(4294967296ULL); }, &scaled));
    // With scale 1 the integer constructor accepts the most negative int, which the float
    // constructor refuses.
    EXPECT_EQ(std::numeric_limits<int>::min(),
              FixedRT(std::numeric_limits<int>::min(), Policy(0)).get_scaled_value());
}

TEST(FixedPoint, MultiplicationAndDivisionTruncate)
{
    Fixed2 product(1.50);
    product *= Fixed2(2.25);
    // 150 x 225 / 100 is 337.5, which is cut to 337. Rounding half to even, as construction from a
    // double does, would give 338.
    EXPECT_EQ(337, product.get_scaled_value());
    Fixed2 third(1.00);
    third /= Fixed2(3.00);
    EXPECT_EQ(33, third.get_scaled_value());
    Fixed2 negativeThird(-1.00);
    negativeThird /= Fixed2(3.00);
    // The quotient is -33.3 in scaled units. Truncation goes towards zero; flooring would give
    // -34.
    EXPECT_EQ(-33, negativeThird.get_scaled_value());
    Fixed2 negativeProduct(-1.50);
    negativeProduct *= Fixed2(2.25);
    EXPECT_EQ(-337, negativeProduct.get_scaled_value());
    FixedRT mixed(2.0, Policy(1));
    mixed *= FixedRT(3.0, Policy(1));
    // Exponent 1 is scale 100, so 200 x 300 / 100 is 600, that is 6.00.
    EXPECT_EQ(600, mixed.get_scaled_value());
}

TEST(FixedPoint, OperatorsCheckTheRangeAndKeepTheValueOnFailure)
{
    const Fixed2 max = Fixed2().max();
    const Fixed2 min = Fixed2().min();
    const Fixed2 cent = Fixed2().epsilon();
    // The operations are plain function pointers, which only lambdas without captures convert to.
    // That is why they build their operands themselves and do not use `max`, `min` or `cent`.
    struct Case
    {
        const char* name;
        Fixed2 start;
        void (*operation)(Fixed2&);
        Outcome outcome;
    };
    // The increment rows start at 21474836.0 because ++ adds a whole 1: 2147483600 + 100 passes
    // the limit of 2147483647. The smallest value has no positive counterpart, so negating it
    // overflows upwards. Dividing by 0.5 doubles the value, and dividing the minimum by -0.01
    // turns it into a large positive number.
    const Case cases[] = {
        {"+= above", max, [](Fixed2& v) { v += Fixed2().epsilon(); }, Outcome::Positive},
        {"+= below", min, [](Fixed2& v) { v += -Fixed2().epsilon(); }, Outcome::Negative},
        {"-= below", min, [](Fixed2& v) { v -= Fixed2().epsilon(); }, Outcome::Negative},
        {"-= above", max, [](Fixed2& v) { v -= -Fixed2().epsilon(); }, Outcome::Positive},
        {"++ above", Fixed2(21474836.0), [](Fixed2& v) { ++v; }, Outcome::Positive},
        {"-- below", Fixed2(-21474836.0), [](Fixed2& v) { --v; }, Outcome::Negative},
        {"negate most negative", min, [](Fixed2& v) { v = -v; }, Outcome::Positive},
        {"*= above", max, [](Fixed2& v) { v *= Fixed2(2); }, Outcome::Positive},
        {"*= below", max, [](Fixed2& v) { v *= Fixed2(-2); }, Outcome::Negative},
        {"/= above", max, [](Fixed2& v) { v /= Fixed2(0.5); }, Outcome::Positive},
        {"/= below", min, [](Fixed2& v) { v /= Fixed2(0.5); }, Outcome::Negative},
        {"/= of min by -epsilon", min, [](Fixed2& v) { v /= -Fixed2().epsilon(); },
         Outcome::Positive},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixed2 value = c.start;
        int unused = 0;
        EXPECT_EQ(c.outcome, Classify(
                                 [&]
                                 {
                                     // The operation works on the outer `value` by reference, so
                                     // its state after an exception can be inspected below.
                                     c.operation(value);
                                     return value;
                                 },
                                 &unused));
        // An operator must check the range before it stores anything, so a failed one leaves the
        // operand as it was.
        EXPECT_EQ(c.start.get_scaled_value(), value.get_scaled_value());
    }
    // Stepping down by one unit and back up must land exactly on the limit without raising, which
    // shows that the limit itself is inside the range.
    Fixed2 almost = max;
    almost -= cent;
    almost += cent;
    EXPECT_EQ(max, almost);
    Fixed2 one(1);
    ++one;
    EXPECT_EQ(Fixed2(2), one);
    --one;
    --one;
    EXPECT_EQ(Fixed2(0), one);
    // The negative of the largest value is one unit above the smallest, so it is representable.
    EXPECT_EQ(-2147483647, (-max).get_scaled_value());
}

TEST(FixedPoint, DivisionWithAnOverflowingNumerator)
{
    // 1000 x 10^18 leaves 64 bits; the quotient is far outside 32 bits either way.
    FixedRT tiny(Policy(9));
    // At exponent 9 the scaled values 1000 and 1 stand for 10^-15 and 10^-18. Setting them
    // directly keeps the test free of any rounding in the constructors.
    tiny.set_scaled_value(1000);
    FixedRT unit(Policy(9));
    unit.set_scaled_value(1);
    int unused = 0;
    EXPECT_EQ(Outcome::Positive, Classify(
                                     [&]
                                     {
                                         FixedRT v = tiny;
                                         v /= unit;
                                         return v;
                                     },
                                     &unused));
    // With a negated divisor the same division must fail on the other side, so the direction comes
    // from the signs of the operands and not from a wrapped 64-bit numerator.
    EXPECT_EQ(Outcome::Negative, Classify(
                                     [&]
                                     {
                                         FixedRT v = tiny;
                                         v /= -unit;
                                         return v;
                                     },
                                     &unused));
}

TEST(FixedPoint, DivisionByZeroRaisesDomainError)
{
    Fixed2 value(1.5);
    try
    {
        value /= Fixed2();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::domain_error& e)
    {
        // Classify does not handle std::domain_error, so this test catches it itself.
        EXPECT_STREQ("fixed_point: division by zero", e.what());
    }
    // The dividend keeps its scaled value of 150 after the failed division.
    EXPECT_EQ(150, value.get_scaled_value());
    FixedRT zero(Policy(0));
    FixedRT rt(5, Policy(0));
    EXPECT_THROW(rt /= zero, std::domain_error);
}

TEST(FixedPoint, ComparisonsAndTruthIgnoreTheExponent)
{
    FixedRT a(Policy(1));
    a.set_scaled_value(250);
    FixedRT b(Policy(3));
    b.set_scaled_value(250);
    // Only the scaled values are compared. `a` stands for 2.5 and `b` for 0.00025, yet they are
    // equal because both hold 250. Comparing values of different exponents therefore does not
    // order them by size.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    b.set_scaled_value(251);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a != b && b > a && a <= b && b >= a);

    EXPECT_TRUE(!Fixed2());
    EXPECT_FALSE(static_cast<bool>(Fixed2()));
    EXPECT_TRUE(static_cast<bool>(Fixed2().epsilon()));
    EXPECT_FALSE(Fixed2().convert_to<bool>());
    // -0.01 has scaled value -1 and counts as true. Going through a whole number first would
    // truncate it to 0 and give false.
    EXPECT_TRUE(Fixed2(-0.01).convert_to<bool>());
    EXPECT_DOUBLE_EQ(2.5, FixedRT(2.5, Policy(1)).convert_to<double>());
}

TEST(FixedPoint, LimitsAndSwapKeepTheExponent)
{
    const FixedRT value(1.25, Policy(3));
    EXPECT_EQ(2147483647, value.max().get_scaled_value());
    EXPECT_EQ(-2147483647 - 1, value.min().get_scaled_value());
    EXPECT_EQ(1, value.epsilon().get_scaled_value());
    // The limits are taken from an object and not from the type, because the result has to carry
    // that object's exponent.
    for (const FixedRT& limit : {value.max(), value.min(), value.epsilon(), -value})
        EXPECT_EQ(3, limit.get_scale_policy().get_exponent());

    FixedRT a(1.5, Policy(1));
    FixedRT b(2.5, Policy(4));
    // Both fields must move together. 250000000 is 2.5 only at exponent 4; read at exponent 1 it
    // would be 2500000.
    swap(a, b);
    EXPECT_EQ(4, a.get_scale_policy().get_exponent());
    EXPECT_EQ(250000000, a.get_scaled_value());
    EXPECT_EQ(1, b.get_scale_policy().get_exponent());
    EXPECT_EQ(150, b.get_scaled_value());
}

// A classic locale with only the decimal point replaced. Digit grouping stays off, so no thousands
// separators appear in the text.
struct CommaPoint : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

TEST(FixedPoint, TextForm)
{
    // The helpers set the scaled value directly, so the expected text does not depend on how a
    // constructor rounds.
    const auto fixed2 = [](int scaled)
    {
        Fixed2 v;
        v.set_scaled_value(scaled);
        return v;
    };
    const auto runTime = [](int scaled, std::int32_t exponent)
    {
        FixedRT v{Policy(exponent)};
        v.set_scaled_value(scaled);
        return v;
    };
    // Passed as the precision, the largest value selects the scale's own number of decimals, as in
    // "0.05" for scale 100, instead of padding.
    const std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
    const std::locale c = std::locale::classic();
    // The locale owns the facet and deletes it with its last copy, so there is no matching delete
    // here.
    const std::locale comma(c, new CommaPoint);
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    // A run-time value shows two decimals for each step of its exponent, so exponent 5 gives ten.
    // A shorter precision cuts digits without rounding, 12.39 becoming 12.3, and precision 0 still
    // leaves the decimal point. The most negative value is included because its magnitude does not
    // fit an int.
    const Case cases[] = {
        {"leading zero", fixed2(5).to_string(all, c, true), "0.05"},
        {"no leading zero", fixed2(5).to_string(all, c, false), ".05"},
        {"negative leading zero", fixed2(-5).to_string(all, c, true), "-0.05"},
        {"negative no leading zero", fixed2(-5).to_string(all, c, false), "-.05"},
        {"zero", fixed2(0).to_string(all, c, true), "0.00"},
        {"whole digits", fixed2(1234).to_string(all, c, true), "12.34"},
        {"precision 4 pads", fixed2(1234).to_string(4, c, true), "12.3400"},
        {"precision 1 cuts", fixed2(1239).to_string(1, c, true), "12.3"},
        {"precision 0 keeps the point", fixed2(1200).to_string(0, c, true), "12."},
        {"precision 2 unchanged", fixed2(1234).to_string(2, c, true), "12.34"},
        {"most negative", fixed2(std::numeric_limits<int>::min()).to_string(), "-21474836.48"},
        {"largest", fixed2(std::numeric_limits<int>::max()).to_string(), "21474836.47"},
        {"scale 1000", Fixed3(2.5).to_string(), "2.500"},
        {"run-time exponent 1", FixedRT(1.0, Policy(1)).to_string(), "1.00"},
        {"run-time exponent 2", FixedRT(1.0).to_string(), "1.0000"},
        {"run-time exponent 0", FixedRT(7, Policy(0)).to_string(), "7."},
        {"run-time exponent 5", runTime(5, 5).to_string(), "0.0000000005"},
        {"run-time negative", runTime(-150, 1).to_string(), "-1.50"},
        {"comma", fixed2(1234).to_string(all, comma, true), "12,34"},
        {"comma leading zero", fixed2(5).to_string(all, comma, true), "0,05"},
        {"comma no leading zero", fixed2(-5).to_string(all, comma, false), "-,05"},
        {"comma precision 0", fixed2(1200).to_string(0, comma, true), "12,"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.expected, test.text);
    }

    std::ostringstream stream;
    stream.imbue(comma);
    // The insertion operator takes its decimal point from the stream's locale.
    stream << fixed2(-5) << ' ' << FixedRT(2.5, Policy(1));
    EXPECT_EQ("-0,05 2,50", stream.str());
    // Formatting with another locale must leave the global one untouched.
    EXPECT_EQ('.', std::use_facet<std::numpunct<char>>(std::locale()).decimal_point());
}

TEST(FixedPoint, ExtractValueAndPrecisionAcceptsDecimalConstants)
{
    struct Case
    {
        const char* text;
        double value;
        std::uint64_t precision;
    };
    // The precision counts the digits after the point as written, trailing zeros included, so
    // "3.250" gives 3 although its value needs only 2. A point without digits after it is accepted
    // and counts as 0.
    const Case cases[] = {
        {"3.250", 3.25, 3},
        {"42", 42.0, 0},
        {"42.", 42.0, 0},
        {"12.5", 12.5, 1},
        {"0.125", 0.125, 3},
        {"007.50", 7.5, 2},
        {"1.25", 1.25, 2},
        {"-2.5", -2.5, 1},
        {"+1", 1.0, 0},
        {"-1", -1.0, 0},
        {"0.1", 0.1, 1},
        {"-0", -0.0, 0},
        {"2.50", 2.5, 2},
        {"0.000000000001", 1e-12, 12},
        {"123456789012345678901234567890", 1.2345678901234568e29, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::pair<double, std::uint64_t> result = ExtractValueAndPrecision(c.text);
        // An exact comparison: the parsed value must be the same double the compiler makes of the
        // literal.
        EXPECT_EQ(c.value, result.first);
        EXPECT_EQ(c.precision, result.second);
    }
    // Beyond the double range the text is refused like any non-number; below it, it is zero.
    EXPECT_THROW(ExtractValueAndPrecision(std::string(400, '9')), boost::bad_lexical_cast);
    EXPECT_THROW(ExtractValueAndPrecision("-" + std::string(400, '9') + ".5"),
                 boost::bad_lexical_cast);
    // 400 zeros and a 1 are 401 decimals. The value 10^-401 is below the smallest double, but the
    // precision is still counted in full.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(std::make_pair(0.0, std::uint64_t{401}), ExtractValueAndPrecision(tiny));
    // 10^-321 is also below the normal range of double, yet still representable as a subnormal, so
    // it must not be flushed to zero.
    EXPECT_EQ(1e-321, ExtractValueAndPrecision("0." + std::string(320, '0') + "1").first);
}

TEST(FixedPoint, ExtractValueAndPrecisionRefusesOtherTexts)
{
    // Several of these, such as "1e3", "0x10", "inf" and " 1", would be accepted by strtod. At
    // least one digit is needed before the point, so ".5" is refused although "42." is accepted.
    const char* const texts[] = {".5",  "1e3", "1.2.3", "",      " 1",  "1 ",
                                 "-",   "+",   "--1",   "+-1",   "1,5", "0x10",
                                 "inf", "nan", "-.5",   "1.5e3", "5\n", "\xd9\xa1"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        try
        {
            ExtractValueAndPrecision(text);
            ADD_FAILURE() << "accepted";
        }
        catch (const boost::bad_lexical_cast& e)
        {
            EXPECT_STREQ("bad lexical cast: source type value could not be interpreted as target",
                         e.what());
            // The exception must name the same types as a failed cast from std::string to double,
            // since callers can read them from it.
            EXPECT_TRUE(e.source_type() == typeid(std::string));
            EXPECT_TRUE(e.target_type() == typeid(double));
        }
    }
    // The explicit length keeps the zero byte in the string. Treated as a C string the text would
    // end after "1" and be accepted.
    EXPECT_THROW(ExtractValueAndPrecision(std::string("1\0", 2)), std::bad_cast);
}

TEST(FixedPoint, DecimalConstantsBecomeRunTimeValues)
{
    struct Case
    {
        const char* text;
        std::int32_t exponent;
        int scaled;
        const char* rendered;
    };
    // The number of written decimals becomes the exponent, and the exponent counts for two
    // decimals, so the rendered text has twice as many: "2.50" gives exponent 2, scale 10000 and
    // the text "2.5000".
    const Case cases[] = {
        {"2.50", 2, 25000, "2.5000"}, {"2.5", 1, 250, "2.50"},          {"5", 0, 5, "5."},
        {"-1.5", 1, -150, "-1.50"},   {"0.135", 3, 135000, "0.135000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto [value, precision] = ExtractValueAndPrecision(c.text);
        const FixedRT constant(value, Policy(static_cast<std::int32_t>(precision)));
        EXPECT_EQ(c.exponent, constant.get_scale_policy().get_exponent());
        EXPECT_EQ(c.scaled, constant.get_scaled_value());
        EXPECT_EQ(c.rendered, constant.to_string());
    }
    // One decimal gives scale 100, and 30000000.5 x 100 is 3000000050, above the limit of
    // 2147483647. The text is readable, but the value cannot be built.
    const auto [value, precision] = ExtractValueAndPrecision("30000000.5");
    EXPECT_THROW(FixedRT(value, Policy(static_cast<std::int32_t>(precision))),
                 boost::numeric::positive_overflow);
}

} // namespace
