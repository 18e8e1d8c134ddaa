// AdaptiveGaussIntegral: adaptive 8- against 16-point Gauss-Legendre integration, and its
// integrands.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

namespace Orvane::Math
{

/// The 8-point Gauss-Legendre rule on [-1, 1]: its four positive nodes, ascending, and their
/// weights (each node is used at +x and -x; the four weights add up to 1).
/// Thread-safe.
struct GaussLegendre8
{
    static constexpr std::size_t size = 4;
    static constexpr double nodes[size] = {0.1834346424956498049394761, 0.5255324099163289858177390,
                                           0.7966664774136267395915539,
                                           0.9602898564975362316835609};
    static constexpr double weights[size] = {
        0.3626837833783619829651504, 0.3137066458778872873379622, 0.2223810344533744705443560,
        0.1012285362903762591525314};
};

/// The 16-point Gauss-Legendre rule on [-1, 1]: its eight positive nodes, ascending, and their
/// weights (each node is used at +x and -x; the eight weights add up to 1).
/// Thread-safe.
struct GaussLegendre16
{
    static constexpr std::size_t size = 8;
    static constexpr double nodes[size] = {
        0.0950125098376374401853193, 0.2816035507792589132304605, 0.4580167776572273863424194,
        0.6178762444026437484466718, 0.7554044083550030338951012, 0.8656312023878317438804679,
        0.9445750230732325760779884, 0.9894009349916499325961542};
    static constexpr double weights[size] = {
        0.1894506104550684962853967, 0.1826034150449235888667637, 0.1691565193950025381893121,
        0.1495959888165767320815017, 0.1246289712555338720524763, 0.0951585116824927848099251,
        0.0622535239386478928628438, 0.0271524594117540948517806};
};

/// The integrand f(x) itself.
/// Thread safety is that of the function it calls.
template <class F>
struct Integrand
{
    const F& function;
    double operator()(double x) const { return function(x); }
};

/// The power moment f(x) * x^power / normaliser (the power through std::pow).
/// Thread safety is that of the function it calls.
template <class F>
struct PowerMomentIntegrand
{
    const F& function;
    double power;
    double normaliser;
    double operator()(double x) const { return function(x) * std::pow(x, power) / normaliser; }
};

/// The first moment f(x) * x / normaliser.
/// Thread safety is that of the function it calls.
template <class F>
struct FirstMomentIntegrand
{
    const F& function;
    double normaliser;
    double operator()(double x) const { return function(x) * x / normaliser; }
};

/// The central moment f(x) * (x - centre)^power / normaliser (the power through std::pow).
/// Thread safety is that of the function it calls.
template <class F>
struct CentralMomentIntegrand
{
    const F& function;
    double power;
    double centre;
    double normaliser;
    double operator()(double x) const
    {
        return function(x) * std::pow(x - centre, power) / normaliser;
    }
};

/// The integral of `integrand` from a to b. The interval is taken in pieces from a towards b,
/// each as long as the tolerance allows: a piece is accepted when its 8-point and 16-point
/// Gauss-Legendre sums agree to `tolerance` * (1 + |16-point sum|), and halved otherwise (each
/// attempt costs 24 evaluations). b < a gives minus the integral from b to a; a = b gives 0.
/// A piece too short to be halved usefully any more is taken with its 16-point sum; after
/// about 100000 attempts (2.4 million evaluations, far more than any smooth integrand needs) the
/// rest of the interval is taken with one 16-point sum, so every call ends. Answers NaN at once
/// when a, b or the tolerance is not finite or the tolerance is negative, and NaN when the
/// integrand is NaN on a piece that cannot be halved any more; other NaN values of the integrand
/// propagate into the result. Throws what the integrand throws. Thread safety is that of the
/// integrand.
template <class I>
double AdaptiveGaussIntegral(double a, double b, const I& integrand, double tolerance)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(tolerance) || tolerance < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (b == a)
        return 0.0;

    // The 8-point sum is left unscaled by the half-width, as the acceptance test compares it
    // against the scaled 16-point sum times that half-width.
    const auto sums = [&integrand](double c1, double c2, double& s8, double& s16)
    {
        s8 = 0.0;
        for (std::size_t i = 0; i < GaussLegendre8::size; ++i)
        {
            const double u = c2 * GaussLegendre8::nodes[i];
            s8 += GaussLegendre8::weights[i] * (integrand(c1 + u) + integrand(c1 - u));
        }
        double sum = 0.0;
        for (std::size_t i = 0; i < GaussLegendre16::size; ++i)
        {
            const double u = c2 * GaussLegendre16::nodes[i];
            sum += GaussLegendre16::weights[i] * (integrand(c1 + u) + integrand(c1 - u));
        }
        s16 = c2 * sum;
    };

    constexpr long maxAttempts = 100000;
    const double k = 0.005 / std::fabs(b - a);
    double total = 0.0;
    double end = a;
    long attempts = 0;
    for (;;)
    {
        const double start = end;
        double pieceEnd = b;
        double s16 = 0.0;
        for (;;)
        {
            const double c1 = (start + pieceEnd) / 2;
            const double c2 = (pieceEnd - start) / 2;
            double s8 = 0.0;
            sums(c1, c2, s8, s16);
            ++attempts;
            if (std::fabs(s16 - c2 * s8) <= tolerance * (1.0 + std::fabs(s16)))
                break;
            // A piece this short cannot be halved usefully: its 16-point sum is the best
            // estimate there is.
            if (1.0 + k * std::fabs(c2) == 1.0)
            {
                if (std::isnan(s16))
                    return s16;
                break;
            }
            pieceEnd = c1;
        }
        total += s16;
        end = pieceEnd;
        if (end == b)
            return total;
        if (attempts >= maxAttempts)
        {
            // The integrand keeps the rules apart on ever shorter pieces (noise against a tiny
            // tolerance): one 16-point sum over the rest keeps the call bounded.
            double s8 = 0.0;
            sums((end + b) / 2, (b - end) / 2, s8, s16);
            return total + s16;
        }
    }
}

} // namespace Orvane::Math
