// Tests of BrentMinimizer1D: positions against Boost.Math's Brent minimiser, ends of the interval,
// the leftmost of equal scan values, and the best point kept for callers when a search fails.
#include "orvane/math/BrentMinimizer1D.h"

#include <boost/math/tools/minima.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace
{

using Orvane::Math::BrentMinimizer1D;
using Function = std::function<double(double)>;

// Runs the minimiser on smooth, linear and kinked functions with known minima, then on one with
// tied values and one that is NaN everywhere. A scan of 100 evenly spaced points picks the start,
// and Brent's method refines from there. FindMinimum has to run before the position it found can
// be read.
double Tolerance(double x)
{
    // For x = 2 this gives 2.04e-8; the constant term keeps the bound above zero at x = 0.
    return 2.0 * (1e-10 * std::fabs(x) + 1e-8);
}

TEST(BrentMinimizer1D, PositionsAgreeWithBoostMath)
{
    struct Case
    {
        const char* name;
        Function f;
        double lo;
        double hi;
        double expected;
    };
    // The two linear cases have their minimum at an end of the interval, where the slope is not
    // zero. For x^4 - 3x the slope 4x^3 - 3 vanishes at the cube root of 0.75.
    const Case cases[] = {
        {"(x - 2)^2 on [1, 3]", [](double x) { return (x - 2) * (x - 2); }, 1.0, 3.0, 2.0},
        {"(x - 2)^2 on [0, 10]", [](double x) { return (x - 2) * (x - 2); }, 0.0, 10.0, 2.0},
        {"2x - 3 on [1, 3]", [](double x) { return 2 * x - 3; }, 1.0, 3.0, 1.0},
        {"-(2x - 3) on [1, 3]", [](double x) { return -(2 * x - 3); }, 1.0, 3.0, 3.0},
        {"cos on [0, 6]", [](double x) { return std::cos(x); }, 0.0, 6.0, std::acos(-1.0)},
        {"x^4 - 3x on [-2, 3]", [](double x) { return x * x * x * x - 3 * x; }, -2.0, 3.0,
         std::cbrt(0.75)},
        {"kink |x - 1.3| on [0, 4]", [](double x) { return std::fabs(x - 1.3); }, 0.0, 4.0, 1.3},
        {"skewed kink on [-3, 5]",
         [](double x) { return x < 0.7 ? 3 * (0.7 - x) : 0.5 * (x - 0.7); }, -3.0, 5.0, 0.7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BrentMinimizer1D<Function> minimizer(c.f, c.lo, c.hi);
        ASSERT_TRUE(minimizer.FindMinimum());
        const double found = minimizer.GetMinimumPosition();
        const auto peer = boost::math::tools::brent_find_minima(
            c.f, c.lo, c.hi, std::numeric_limits<double>::digits / 2);
        // Both search to about 1e-8; ends are reached within 1e-6.
        EXPECT_NEAR(found, c.expected, 1e-6);
        EXPECT_NEAR(found, peer.first, 1e-6);
        EXPECT_LE(c.f(found), peer.second + 1e-12);
        EXPECT_GE(found, c.lo);
        EXPECT_LE(found, c.hi);
    }
}

TEST(BrentMinimizer1D, InteriorMinimumWithinItsTolerance)
{
    const Function f = [](double x) { return (x - 2) * (x - 2); };
    BrentMinimizer1D<Function> minimizer(f, 0.0, 10.0);
    EXPECT_EQ(minimizer.GetScanPoints(), 100u);
    // Before a search the position reads 0.
    EXPECT_EQ(minimizer.GetMinimumPosition(), 0.0);
    ASSERT_TRUE(minimizer.FindMinimum());
    EXPECT_NEAR(minimizer.GetMinimumPosition(), 2.0, Tolerance(2.0));
    EXPECT_EQ(minimizer.GetSearchCount(), 0u);
}

TEST(BrentMinimizer1D, ScanKeepsTheLeftmostOfEqualValues)
{
    // Zero from x = 4 on: every scan point there ties, and the first of them must start Brent's
    // method (the 101st evaluation).
    std::vector<double> points;
    // The lambda records each x in call order and holds points by reference, so points must
    // outlive it.
    const Function f = [&points](double x)
    {
        points.push_back(x);
        return x < 4.0 ? 1.0 : 0.0;
    };
    const double lo = 0.0;
    const double hi = 9.9;
    BrentMinimizer1D<Function> minimizer(f, lo, hi);
    ASSERT_TRUE(minimizer.FindMinimum());
    ASSERT_GT(points.size(), 100u);
    // A hundred points have 99 gaps, so d is about 0.1 and the first tied point lies near i = 40.
    const double d = (hi - lo) / 99;
    double leftmost = lo;
    for (int i = 0; i < 100; ++i)
    {
        // The comparison below is exact, so the position has to be formed as i * d + lo, since
        // other arithmetic could differ in the last bit.
        if (i * d + lo >= 4.0)
        {
            leftmost = i * d + lo;
            break;
        }
    }
    EXPECT_EQ(points[100], leftmost);
    EXPECT_GE(minimizer.GetMinimumPosition(), 4.0 - d);
    EXPECT_LE(minimizer.GetMinimumPosition(), leftmost + d);
}

TEST(BrentMinimizer1D, BestPositionOfAllNaNFunctionIsInside)
{
    const Function f = [](double) { return std::numeric_limits<double>::quiet_NaN(); };
    // The last argument is what GetBestPosition returns before a search. It lies outside [-3, 4],
    // so a value left untouched would fail the checks below.
    BrentMinimizer1D<Function> minimizer(f, -3.0, 4.0, 99.0);
    EXPECT_EQ(minimizer.GetBestPosition(), 99.0);
    minimizer.FindMinimum();
    EXPECT_GE(minimizer.GetBestPosition(), -3.0);
    EXPECT_LE(minimizer.GetBestPosition(), 4.0);
}

} // namespace
