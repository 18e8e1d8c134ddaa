// Tests of AdaptiveGaussIntegral: its rules against Boost.Math's, exact and closed-form integrals,
// reversed bounds, the integrands, and the calls that must end at once or within bounds.
#include "orvane/math/Integration.h"

#include <boost/math/quadrature/gauss.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>

namespace
{

using Orvane::Math::AdaptiveGaussIntegral;
using Orvane::Math::GaussLegendre16;
using Orvane::Math::GaussLegendre8;

constexpr double pi = 3.14159265358979323846;

// Counts its calls; the value comes from `f`.
template <class F>
struct Counting
{
    F f;
    mutable std::size_t calls = 0;
    double operator()(double x) const
    {
        ++calls;
        return f(x);
    }
};
template <class F>
Counting<F> MakeCounting(F f)
{
    return Counting<F>{f};
}

TEST(GaussLegendreRules, EqualBoostMathNodesAndWeights)
{
    const auto& a8 = boost::math::quadrature::gauss<double, 8>::abscissa();
    const auto& w8 = boost::math::quadrature::gauss<double, 8>::weights();
    ASSERT_EQ(a8.size(), GaussLegendre8::size);
    double sum8 = 0.0;
    for (std::size_t i = 0; i < GaussLegendre8::size; ++i)
    {
        EXPECT_NEAR(GaussLegendre8::nodes[i], a8[i], 1e-15) << i;
        EXPECT_NEAR(GaussLegendre8::weights[i], w8[i], 1e-15) << i;
        sum8 += GaussLegendre8::weights[i];
    }
    EXPECT_NEAR(sum8, 1.0, 1e-15);

    const auto& a16 = boost::math::quadrature::gauss<double, 16>::abscissa();
    const auto& w16 = boost::math::quadrature::gauss<double, 16>::weights();
    ASSERT_EQ(a16.size(), GaussLegendre16::size);
    double sum16 = 0.0;
    for (std::size_t i = 0; i < GaussLegendre16::size; ++i)
    {
        EXPECT_NEAR(GaussLegendre16::nodes[i], a16[i], 1e-15) << i;
        EXPECT_NEAR(GaussLegendre16::weights[i], w16[i], 1e-15) << i;
        sum16 += GaussLegendre16::weights[i];
    }
    EXPECT_NEAR(sum16, 1.0, 1e-15);
}

TEST(AdaptiveGaussIntegral, ClosedFormIntegrals)
{
    struct Case
    {
        const char* name;
        double (*f)(double);
        double a;
        double b;
        double tolerance;
        double expected;
        double within;
    };
    const Case cases[] = {
        {"constant 1 over [0, 10]", [](double) { return 1.0; }, 0.0, 10.0, 1e-12, 10.0, 1e-12},
        {"normal density (7, 5) over [-100, 100]",
         [](double x) { return std::exp(-(x - 7) * (x - 7) / 50.0) / std::sqrt(2 * pi * 25.0); },
         -100.0, 100.0, 1e-12, 1.0, 1e-12},
        {"sin over [0, pi]", [](double x) { return std::sin(x); }, 0.0, pi, 1e-12, 2.0, 1e-12},
        {"exp over [0, 1]", [](double x) { return std::exp(x); }, 0.0, 1.0, 1e-12,
         std::exp(1.0) - 1, 1e-12},
        {"1/x over [1, 1000]", [](double x) { return 1.0 / x; }, 1.0, 1000.0, 1e-12,
         std::log(1000.0), 1e-10},
        {"sqrt over [0, 1] (singular derivative)", [](double x) { return std::sqrt(x); }, 0.0, 1.0,
         1e-10, 2.0 / 3.0, 1e-9},
        {"equal bounds", [](double x) { return x; }, 3.0, 3.0, 1e-12, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AdaptiveGaussIntegral(c.a, c.b, c.f, c.tolerance), c.expected, c.within);
    }
}

TEST(AdaptiveGaussIntegral, DegreeFifteenPolynomialIsExactInOneAttempt)
{
    // p(x) = sum of (k + 1) x^k for k = 0..15; its integral over [a, b] is sum of x^(k+1).
    const auto p = MakeCounting(
        [](double x)
        {
            double value = 0.0;
            for (int k = 15; k >= 0; --k)
                value = value * x + (k + 1);
            return value;
        });
    const double a = -1.5;
    const double b = 1.25;
    double expected = 0.0;
    for (int k = 1; k <= 16; ++k)
        expected += std::pow(b, k) - std::pow(a, k);
    const double result = AdaptiveGaussIntegral(a, b, p, 1e-12);
    EXPECT_NEAR(result, expected, 1e-12 * std::fabs(expected));
    EXPECT_EQ(p.calls, 24u);
}

TEST(AdaptiveGaussIntegral, ReversedBoundsGiveTheNegative)
{
    const auto f = [](double x) { return std::exp(-x) * std::cos(3 * x) + x * x; };
    const double forward = AdaptiveGaussIntegral(-2.0, 5.0, f, 1e-12);
    const double backward = AdaptiveGaussIntegral(5.0, -2.0, f, 1e-12);
    EXPECT_NEAR(backward, -forward, 1e-12 * std::fabs(forward));
    // Closed form of the forward integral.
    const auto antiderivative = [](double x)
    { return std::exp(-x) * (3 * std::sin(3 * x) - std::cos(3 * x)) / 10.0 + x * x * x / 3.0; };
    EXPECT_NEAR(forward, antiderivative(5.0) - antiderivative(-2.0), 1e-10);
}

TEST(AdaptiveGaussIntegral, MomentIntegrands)
{
    const auto density = [](double x)
    { return std::exp(-(x - 7) * (x - 7) / 50.0) / std::sqrt(2 * pi * 25.0); };
    using F = decltype(density);
    const double mean = AdaptiveGaussIntegral(
        -100.0, 100.0, Orvane::Math::FirstMomentIntegrand<F>{density, 1.0}, 1e-12);
    EXPECT_NEAR(mean, 7.0, 1e-10);
    const double powerMean = AdaptiveGaussIntegral(
        -100.0, 100.0, Orvane::Math::PowerMomentIntegrand<F>{density, 1.0, 2.0}, 1e-12);
    EXPECT_NEAR(powerMean, 3.5, 1e-10);
    const double variance = AdaptiveGaussIntegral(
        -100.0, 100.0, Orvane::Math::CentralMomentIntegrand<F>{density, 2.0, 7.0, 1.0}, 1e-12);
    EXPECT_NEAR(variance, 25.0, 1e-9);
    const double total =
        AdaptiveGaussIntegral(-100.0, 100.0, Orvane::Math::Integrand<F>{density}, 1e-12);
    EXPECT_NEAR(total, 1.0, 1e-12);
}

TEST(AdaptiveGaussIntegral, NonFiniteArgumentsAnswerNaNAtOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double a;
        double b;
        double tolerance;
    };
    const Case cases[] = {
        {"NaN lower bound", nan, 1.0, 1e-12},      {"NaN upper bound", 0.0, nan, 1e-12},
        {"infinite upper bound", 0.0, inf, 1e-12}, {"infinite lower bound", -inf, 0.0, 1e-12},
        {"NaN tolerance", 0.0, 1.0, nan},          {"infinite tolerance", 0.0, 1.0, inf},
        {"negative tolerance", 0.0, 1.0, -1e-12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto f = MakeCounting([](double x) { return x; });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(std::isnan(AdaptiveGaussIntegral(c.a, c.b, f, c.tolerance)));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(10));
        EXPECT_EQ(f.calls, 0u);
    }
}

TEST(AdaptiveGaussIntegral, NaNIntegrandAnswersNaNWithinBoundedWork)
{
    const auto f = MakeCounting([](double) { return std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_TRUE(std::isnan(AdaptiveGaussIntegral(0.0, 1.0, f, 1e-12)));
    // One halving per bit of the interval at most, 24 evaluations each.
    EXPECT_LT(f.calls, 24u * 64u);
}

TEST(AdaptiveGaussIntegral, IntegrandTheRulesNeverAgreeOnEndsWithAFiniteCloseValue)
{
    // Noise of amplitude 1e-3 around 1 against a tolerance of 1e-15: the rules agree only on
    // pieces of about 1e-12, which would take 10^12 pieces; the call still ends with a finite
    // value close to the integral of 1.
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> noise(-1e-3, 1e-3);
    std::size_t calls = 0;
    const auto f = [&](double) -> double
    {
        ++calls;
        return 1.0 + noise(engine);
    };
    const double result = AdaptiveGaussIntegral(0.0, 2.0, f, 1e-15);
    EXPECT_TRUE(std::isfinite(result));
    EXPECT_NEAR(result, 2.0, 1e-2);
    // The budget is checked between pieces, so one piece of at most 64 halvings may follow it.
    EXPECT_LE(calls, (100000u + 64u) * 24u + 24u);
}

TEST(AdaptiveGaussIntegral, PieceAtTheHalvingLimitKeepsTheTotalSoFar)
{
    // A jump at x = 1 defeats both rules on every piece that straddles it, down to the halving
    // limit; the total must still hold the pieces before the jump and those after it.
    const auto step = [](double x) { return x < 1.0 ? 1.0 : 3.0; };
    const double result = AdaptiveGaussIntegral(0.0, 2.0, step, 1e-12);
    EXPECT_NEAR(result, 4.0, 1e-9);
}

} // namespace
