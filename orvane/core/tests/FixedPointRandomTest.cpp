// Property tests of the fixed point's rounding against independent oracles: the hardware
// round-to-nearest-even (std::nearbyint) and Python's round() on the same IEEE products.
#include "orvane/core/FixedPoint.h"

#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FixedPointForms.h"
#include "Process.h"
#include "TempDir.h"

namespace
{

using Orvane::Test::Fixed2;
using Orvane::Test::Fixed3;
using Orvane::Test::FixedRT;
using Orvane::Test::Policy;

// The Python script below writes the same two overflow words, and results are compared as text, so
// they must be changed together.
const char* const kPositive = "positive_overflow";
const char* const kNegative = "negative_overflow";
const char* const kNaN = "nan";

// What the constructor made of a value, as the text the oracles also write.
template <typename Make>
std::string Outcome(Make make)
{
    // The value is built inside the try block so that the constructor's exceptions turn into
    // words. Both overflow types derive from bad_numeric_cast, so that handler has to come last;
    // what reaches it is reported as NaN.
    try
    {
        return std::to_string(make().get_scaled_value());
    }
    catch (const boost::numeric::positive_overflow&)
    {
        return kPositive;
    }
    catch (const boost::numeric::negative_overflow&)
    {
        return kNegative;
    }
    catch (const boost::numeric::bad_numeric_cast&)
    {
        return kNaN;
    }
}

// The oracle: the same IEEE product, rounded by the FPU in its default mode.
std::string Expected(double value, double scale)
{
    // NaN fails both range comparisons below and would reach the integer conversion, which is
    // undefined for it, so it is taken out first.
    if (std::isnan(value))
        return kNaN;
    const double y = std::nearbyint(value * scale);
    // The range is tested after rounding. The tie 2147483647.5 goes to the even 2147483648 and
    // overflows, while -2147483648.5 goes to -2147483648, which still fits.
    if (y >= 2147483648.0)
        return kPositive;
    if (y < -2147483648.0)
        return kNegative;
    return std::to_string(static_cast<long long>(y));
}

// A double narrowed to float, with values beyond the float range sent to infinity explicitly.
float ToFloat(double x)
{
    // Converting a finite double beyond the float range is undefined behaviour, so such values get
    // a signed infinity by hand. NaN and infinities fail this condition and go through the plain
    // cast.
    if (std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max()) && std::isfinite(x))
        return std::copysign(std::numeric_limits<float>::infinity(),
                             static_cast<float>(x > 0 ? 1 : -1));
    return static_cast<float>(x);
}

// The scale 10^digits as a fixed-point configuration and its constructor.
std::string Construct(double value, int digits)
{
    // The digits must be 3 or an even number: the run-time policy raises 100 to its argument, so 4
    // digits become Policy(2), a scale of 10,000.
    if (digits == 3)
        return Outcome([&] { return Fixed3(value); });
    if (digits == 2 && std::signbit(value))
        return Outcome([&] { return Fixed2(value); }); // both forms of scale 100 are covered
    return Outcome([&] { return FixedRT(value, Policy(digits / 2)); });
}

// Random doubles of four kinds: uniform near the range, exact halves, boundary neighbours and
// arbitrary bit patterns (huge, tiny, subnormal, infinite, NaN).
class Sampler
{
public:
    explicit Sampler(std::uint64_t seed) : m_random(seed) {}

    // Choices 0 to 9 give the even digits 0 to 18 and choice 10 gives 3, which are counts that
    // Construct can turn into a scale.
    int Digits()
    {
        const int choice = static_cast<int>(m_random() % 11);
        return choice == 10 ? 3 : 2 * choice;
    }

    double Value(int digits)
    {
        const double scale = std::pow(10.0, digits);
        const double limit = 2147483648.0 / scale;
        switch (m_random() % 4)
        {
        case 0:
            return std::uniform_real_distribution<double>(-1.1 * limit, 1.1 * limit)(m_random);
        case 1:
        {
            // (2k+1) / 2^(d+1) times 10^d is an odd number of halves.
            const double denominator = std::ldexp(1.0, digits + 1);
            // With two digits the denominator is 8, so k = 1 gives 3/8 = 0.375 and a scaled value
            // of 37.5. The 4.0e15 ceiling keeps 2k+1 below 2^53, where it is exact as a double,
            // and dividing by a power of two adds no error.
            const double span = std::min(limit * denominator / 2.0, 4.0e15);
            const auto k = static_cast<long long>(
                std::uniform_real_distribution<double>(-span, span)(m_random));
            return static_cast<double>(2 * k + 1) / denominator;
        }
        case 2:
        {
            // These are scaled values around both ends of the int range, divided by the scale
            // afterwards. The loop then moves the result by up to two neighbouring doubles either
            // way, so that both sides of each edge are tried.
            const double bounds[] = {2147483647.5, 2147483648.0, -2147483648.5, -2147483649.0};
            double v = bounds[m_random() % 4] / scale;
            for (int steps = static_cast<int>(m_random() % 5) - 2; steps != 0;
                 steps += steps > 0 ? -1 : 1)
                v = std::nextafter(v, steps > 0 ? INFINITY : -INFINITY);
            return v;
        }
        default:
        {
            const std::uint64_t bits = m_random();
            double v = 0.0;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        }
    }

    std::mt19937_64& Engine() { return m_random; }

private:
    std::mt19937_64 m_random;
};

TEST(FixedPointRandom, MillionDoublesAgreeWithNearbyint)
{
    // std::nearbyint follows the current rounding mode, so the oracle is valid only under
    // round-to-nearest.
    ASSERT_EQ(FE_TONEAREST, std::fegetround());
    Sampler sampler(0x5eed0116);
    int halves = 0;
    for (int i = 0; i < 1000000; ++i)
    {
        const int digits = sampler.Digits();
        const double value = sampler.Value(digits);
        const double scale = std::pow(10.0, digits);
        const double product = value * scale;
        halves += product - std::floor(product) == 0.5;
        const std::string expected = Expected(value, scale);
        const std::string actual = Construct(value, digits);
        if (expected != actual)
        {
            ADD_FAILURE() << "value " << value << " (scale 1e" << digits << "): expected "
                          << expected << ", got " << actual;
            break;
        }
    }
    // About a quarter of the draws are built as exact halves, some 250,000, so this bound leaves a
    // wide margin.
    EXPECT_GT(halves, 100000); // the ties are really exercised
}

TEST(FixedPointRandom, RoundEqualsNearbyintOnEveryDouble)
{
    Sampler sampler(42);
    for (int i = 0; i < 1000000; ++i)
    {
        std::uint64_t bits = sampler.Engine()();
        // Even rounds keep the random sign and fraction but set the exponent field to 1023 + i %
        // 60, which gives magnitudes where rounding has work to do. For i = 2 the magnitude lies
        // from 4 up to 8; the largest stay below 2^59.
        if (i % 2 == 0)
            bits =
                (bits & 0x800fffffffffffffULL) | (static_cast<std::uint64_t>(1023 + i % 60) << 52);
        double x = 0.0;
        std::memcpy(&x, &bits, sizeof x);
        // Every third value becomes an exact tie where a double still has room for a half; above
        // 2^53 the sum is a whole number again.
        if (i % 3 == 0)
            x = std::floor(x) + 0.5;
        const double expected = std::nearbyint(x);
        const double actual = geometrix::round_half_to_even::round(x);
        const double portable = geometrix::round_half_to_even::round_portable(x);
        // NaN does not equal itself, so a pair of NaNs is accepted separately. The == takes 0.0
        // and -0.0 as equal, so the sign of a zero result is not checked.
        if (!(expected == actual || (std::isnan(expected) && std::isnan(actual))) ||
            !(expected == portable || (std::isnan(expected) && std::isnan(portable))))
        {
            ADD_FAILURE() << "x " << x << ": expected " << expected << ", got " << actual
                          << " and portably " << portable;
            break;
        }
        const float xf = ToFloat(x);
        const float expectedF = std::nearbyintf(xf);
        const float actualF = geometrix::round_half_to_even::round(xf);
        if (!(expectedF == actualF || (std::isnan(expectedF) && std::isnan(actualF))))
        {
            ADD_FAILURE() << "float x " << xf << ": expected " << expectedF << ", got " << actualF;
            break;
        }
    }
}

TEST(FixedPointRandom, FloatsAgreeWithSinglePrecisionNearbyint)
{
    Sampler sampler(7);
    for (int i = 0; i < 200000; ++i)
    {
        const int digits = 2 * static_cast<int>(sampler.Engine()() % 5);
        const float value = ToFloat(sampler.Value(digits));
        const double v = static_cast<double>(value) * std::pow(10.0, digits);
        std::string expected;
        // The product is checked against the float range while it is still a double, because
        // narrowing it from beyond that range would be undefined.
        if (std::isnan(value))
            expected = kNaN;
        else if (v < -3.4028234663852886e38)
            expected = kNegative;
        else if (v > 3.4028234663852886e38)
            expected = kPositive;
        else
        {
            // Narrowing comes before rounding: a product of 16777217 is already 16777216 as a
            // float. In this form -2147483648 counts as negative overflow, whereas Expected
            // accepts it.
            const float x = std::nearbyintf(static_cast<float>(v));
            expected = x <= -2147483648.0f  ? kNegative
                       : x >= 2147483648.0f ? kPositive
                                            : std::to_string(static_cast<long long>(x));
        }
        const std::string actual = Outcome([&] { return FixedRT(value, Policy(digits / 2)); });
        if (expected != actual)
        {
            ADD_FAILURE() << "float " << value << " (scale 1e" << digits << "): expected "
                          << expected << ", got " << actual;
            break;
        }
    }
}

// std::from_chars ignores the locale, and it must use up the whole text. A field that does not
// parse records a failure and yields 0.0, and the caller goes on.
double ParseDouble(const std::string& text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

// Goes by length alone, so the text must be a 1 followed by zeros: "100" gives 2.
int DigitsOf(const std::string& scale)
{
    return static_cast<int>(scale.size()) - 1; // "1", "100", ... "1000000000000000000"
}

TEST(FixedPointRandom, CommittedSampleMatchesPythonRound)
{
    std::ifstream in(ORVANE_TEST_DATA_DIR "/fixedpoint_round_half_even.tsv");
    ASSERT_TRUE(in) << "missing fixture";
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string valueText, scaleText, expected;
        ASSERT_TRUE(std::getline(fields, valueText, '\t') &&
                    std::getline(fields, scaleText, '\t') && std::getline(fields, expected))
            << line;
        const double value = ParseDouble(valueText);
        const int digits = DigitsOf(scaleText);
        SCOPED_TRACE(line);
        // Construct would pick just one form of scale 100 by the sign, so both are run here for
        // each value.
        if (digits == 2)
        {
            EXPECT_EQ(expected, Outcome([&] { return Fixed2(value); }));
            EXPECT_EQ(expected, Outcome([&] { return FixedRT(value, Policy(1)); }));
        }
        else
            EXPECT_EQ(expected, Construct(value, digits));
        EXPECT_EQ(expected, Expected(value, std::pow(10.0, digits)));
        ++rows;
    }
    // A shortened or extended sample fails here, so this number changes together with the file.
    EXPECT_EQ(2136, rows);
}

TEST(FixedPointRandom, FreshSampleMatchesPythonRound)
{
    const char* const python = "/usr/bin/python3";
    if (std::FILE* probe = std::fopen(python, "r"))
        std::fclose(probe);
    else
        GTEST_SKIP() << python << " is not installed";

    Orvane::Test::TempDir dir;
    Sampler sampler(20260116);
    std::vector<std::pair<double, int>> samples;
    std::string input;
    for (int i = 0; i < 100000; ++i)
    {
        const int digits = sampler.Digits();
        double value = sampler.Value(digits);
        if (!std::isfinite(value))
            value = 0.5; // Python's round() of inf/NaN raises instead of answering
        samples.emplace_back(value, digits);
        char buffer[64];
        // Seventeen significant digits are enough for Python to read back the very same double.
        std::snprintf(buffer, sizeof buffer, "%.17g %d\n", value, digits);
        input += buffer;
    }
    Orvane::Test::WriteFile(dir.File("in.txt"), input);
    // The script multiplies in doubles as the C++ side does, and round() sends ties to the even
    // integer. A product that is infinite skips round(), which would raise, and still falls into
    // the overflow branch of its sign.
    const std::string script = "import math, sys\n"
                               "out = []\n"
                               "for line in open(sys.argv[1]):\n"
                               "    v, d = line.split()\n"
                               "    p = float(v) * float(10 ** int(d))\n"
                               "    y = p if math.isinf(p) else round(p)\n"
                               "    out.append('positive_overflow' if y >= 2**31 else\n"
                               "               'negative_overflow' if y < -2**31 else str(y))\n"
                               "open(sys.argv[2], 'w').write('\\n'.join(out) + '\\n')\n";
    const Orvane::Test::ProcessResult result =
        Orvane::Test::RunProcess({python, "-c", script, dir.File("in.txt"), dir.File("out.txt")});
    ASSERT_EQ(0, result.exitCode) << result.err;

    std::istringstream out(Orvane::Test::ReadFile(dir.File("out.txt")));
    std::string expected;
    std::size_t index = 0;
    int mismatches = 0;
    while (std::getline(out, expected))
    {
        // Surplus output lines stop the test before they index past the samples; the size check
        // after the loop catches missing ones.
        ASSERT_LT(index, samples.size());
        const auto [value, digits] = samples[index++];
        const std::string actual = Construct(value, digits);
        // Each mismatch is counted, but only the first five are printed.
        if (actual != expected && ++mismatches <= 5)
            ADD_FAILURE() << "value " << value << " (scale 1e" << digits << "): python " << expected
                          << ", got " << actual;
    }
    EXPECT_EQ(samples.size(), index);
    EXPECT_EQ(0, mismatches);
}

} // namespace
