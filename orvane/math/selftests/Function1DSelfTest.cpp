// Built-in self-tests of Orvane::Math::CFunction1D.
#include "orvane/math/Function1D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvane::Math::CFunction1D;
using Orvane::Math::CustomFunctionRegistry;

// Exercises functions of one variable given as formula text: values inside and outside the domain,
// extremes over the domain, copying, and calls to a registered C++ function. The formula below
// takes m, s and pi as named constants. NormalDensity builds functions from it, and Normal
// computes the same density directly as the reference.
const char* const normalDensity = "exp(- (x-m)^2 / (2*s^2) )      /       sqrt(2*pi*s^2)";

CFunction1D NormalDensity(double m, double s)
{
    return CFunction1D(normalDensity, -100.0, 100.0, "x",
                       {{"m", m}, {"s", s}, {"pi", 3.14159265359}});
}

double Normal(double x, double m, double s)
{
    return std::exp(-(x - m) * (x - m) / (2 * s * s)) / std::sqrt(2 * 3.14159265359 * s * s);
}

// The comparisons are strict, so a whole number belongs to the plateau on its right: Step(2) is 5,
// not 2.
double Step(double x)
{
    if (x < 1)
        return 0;
    if (x < 2)
        return 2;
    if (x < 3)
        return 5;
    if (x < 4)
        return 3;
    if (x < 6)
        return 1;
    return 0;
}

TEST(Function1D, BasicUsageAndEvaluation)
{
    const CFunction1D f("2*x + p1", 1.0, 3.0, "x", {{"p1", -3.0}});
    EXPECT_NEAR(f(1.0), -1.0, 1e-6);
    EXPECT_NEAR(f(2.0), 1.0, 1e-6);
    EXPECT_NEAR(f(3.0), 3.0, 1e-6);
    EXPECT_NEAR(f.GetDomainMin(), 1.0, 1e-6);
    EXPECT_NEAR(f.GetDomainMax(), 3.0, 1e-6);
    EXPECT_NEAR(f.GetRangeMin(), -1.0, 1e-6);
    EXPECT_NEAR(f.GetRangeMinX(), 1.0, 1e-6);
    EXPECT_NEAR(f.GetRangeMax(), 3.0, 1e-6);
    EXPECT_NEAR(f.GetRangeMaxX(), 3.0, 1e-6);
}

TEST(Function1D, EvaluationBeyondDomainLimits)
{
    // The domain neither clamps nor rejects x: 2 * 999 - 3 = 1995.
    const CFunction1D f("2*x - 3", 1.0, 3.0);
    EXPECT_NEAR(f(-10.0), -23.0, 1e-6);
    EXPECT_NEAR(f(999.0), 1995.0, 1e-6);
}

TEST(Function1D, EvaluationWhereFunctionIsUndefined)
{
    const CFunction1D f("x^0.5", 0.0, 4.0);
    EXPECT_NEAR(f(0.0), 0.0, 1e-6);
    EXPECT_NEAR(f(1.0), 1.0, 1e-6);
    EXPECT_NEAR(f(2.0), std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(f(4.0), 2.0, 1e-6);
    // A negative base under a fractional power has no real value, and the result is NaN rather
    // than an exception.
    EXPECT_TRUE(std::isnan(f(-1.0)));
}

TEST(Function1D, AssignmentOperator)
{
    CFunction1D f = NormalDensity(13.0, 3.0);
    {
        // The source is destroyed at the end of this block, before f is evaluated, so f must not
        // depend on anything the source owned.
        const CFunction1D source = NormalDensity(7.0, 5.0);
        f = source;
    }
    for (int i = 0; i <= 100; ++i)
    {
        const double x = -100.0 + 2.0 * i;
        EXPECT_NEAR(f(x), Normal(x, 7.0, 5.0), 1e-6) << x;
    }
}

TEST(Function1D, CopyConstructor)
{
    const CFunction1D source = NormalDensity(7.0, 5.0);
    const CFunction1D copy(source);
    for (int i = 0; i <= 100; ++i)
    {
        const double x = -100.0 + 2.0 * i;
        EXPECT_NEAR(copy(x), source(x), 1e-6) << x;
    }
}

TEST(Function1D, RegistrationAndUseOfCustomFunction)
{
    // The entry stays in the shared registry after the test, so the name must not clash with
    // another registration.
    CustomFunctionRegistry::get_mutable_instance()["Function1D_Tests_func001"] = &Step;
    const CFunction1D f("Function1D_Tests_func001(x)", 0.0, 10.0, "x", {},
                        {"Function1D_Tests_func001"});
    const std::vector<std::pair<double, double>> expected = {
        {0.9, 0},     {1.00001, 2}, {1.99999, 2}, {2.00001, 5}, {2.99999, 5}, {3.00001, 3},
        {3.99999, 3}, {4.00001, 1}, {4.99999, 1}, {5.00001, 1}, {5.99999, 1}, {6.00001, 0}};
    for (const auto& point : expected)
        EXPECT_NEAR(f(point.first), point.second, 1e-6) << point.first;
}

} // namespace
