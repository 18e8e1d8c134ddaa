// A separate transcription of the random functions' formulas over std::mt19937, for golden tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Orvane::Test::RandomReference
{

/// The reseeding source: rand48 (x' = 0x5DEECE66D·x + 11 mod 2^48, output the top 31 bits) with
/// two outputs combined into one 32-bit value, x1 + (x2 >> 30)·2^31, as an integer distribution
/// over 0 to 2^32 − 1 does with a 31-bit engine.
class SeedSource
{
public:
    // The seed fills bits 16 to 47 above the fixed low word, as srand48 does; seed 1 gives the
    // state 0x1330E.
    explicit SeedSource(std::uint32_t seed)
        : m_state(((static_cast<std::uint64_t>(seed) << 16) | 0x330Eu) & kMask)
    {
    }

    std::uint32_t NextRaw()
    {
        // The product may wrap at 2^64, which is harmless because the mask keeps the low 48 bits.
        m_state = (0x5DEECE66Dull * m_state + 0xBull) & kMask;
        return static_cast<std::uint32_t>(m_state >> 17);
    }

    std::uint32_t Next()
    {
        // The draws need separate statements: the first supplies the low 31 bits, the second the
        // top bit. Swapping them changes the seeds.
        const std::uint32_t low = NextRaw();
        const std::uint32_t high = NextRaw() >> 30;
        return low + (high << 31);
    }

    /// The first n seeds.
    static std::vector<std::uint32_t> First(std::uint32_t seed, std::size_t n)
    {
        SeedSource source(seed);
        std::vector<std::uint32_t> seeds;
        for (std::size_t i = 0; i < n; ++i)
            seeds.push_back(source.Next());
        return seeds;
    }

private:
    static constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;
    std::uint64_t m_state;
};

/// The formulas, drawing from one std::mt19937 like one thread's generator.
class Formulas
{
public:
    explicit Formulas(std::mt19937& engine) : m_engine(engine) {}

    std::uint32_t U() { return static_cast<std::uint32_t>(m_engine()); }
    double R() { return static_cast<double>(U()) / 4294967296.0; }

    double Random(double max) { return R() * max; }
    double Random(double min, double max)
    {
        // Adding 1 to both numerator and denominator keeps the fraction strictly between 0 and 1,
        // before rounding.
        return (static_cast<double>(U()) + 1.0) / 4294967297.0 * (max - min) + min;
    }
    int Index(int n)
    {
        // Truncation maps the draw to 0 to n - 1: with n = 6, R() = 0.5 gives 3. For n of zero or
        // less the result is 0, but a draw is still used.
        long long t = static_cast<long long>(R() * n);
        if (t >= static_cast<long long>(n) - 1)
            t = static_cast<long long>(n) - 1;
        return t <= 0 ? 0 : static_cast<int>(t);
    }

    // Polar method: an accepted pair yields two normal values, and the second is held for the next
    // call. The held value lives here and not in the engine, so reseeding the engine does not
    // discard it.
    double Gauss()
    {
        if (m_held)
        {
            m_held = false;
            return m_heldValue;
        }
        for (;;)
        {
            const double a = R();
            const double w1 = 2.0 * a - 1.0;
            const double b = R();
            const double w2 = 2.0 * b - 1.0;
            const double s = w1 * w1 + w2 * w2;
            // Points outside the unit circle are redrawn, and s = 0 would make the logarithm and
            // the division fail.
            if (s < 1.0 && s != 0.0)
            {
                const double f = std::sqrt(-2.0 * std::log(s) / s);
                m_held = true;
                m_heldValue = f * w1;
                return f * w2;
            }
        }
    }
    double Gauss(double mean, double sigma) { return Gauss() * sigma + mean; }
    // Redraws until a value fits, so min must not exceed max; a narrow interval far from the mean
    // takes many draws.
    double Gauss(double mean, double sigma, double min, double max)
    {
        for (;;)
        {
            const double x = Gauss() * sigma + mean;
            if (x >= min && x <= max)
                return x;
        }
    }

    // Inverts the cumulative area of a density running in a straight line from a at min to b at
    // max. With a = 1, b = 0 on [0, 1], a draw of 0.75 gives w = 0.75 and the result 0.5.
    double Linear(double a, double b, double min, double max)
    {
        const double range = max - min;
        if (a == b)
            return R() * range + min;
        const double w = (R() * ((a + b) * range)) / range;
        if (a > b)
            return (std::sqrt(w * (b - a) + a * a) - a) * (range / (b - a)) + min;
        // For a rising density the area is measured back from max, so w = 0 gives max.
        return max - (std::sqrt(b * b + w * (a - b)) - b) * (range / (a - b));
    }

    double Boltzman(double lambda, double min, double max)
    {
        if (min >= max)
            return min;
        // With almost no spread the value is the end where the density peaks, and no draw is used.
        if (std::fabs(lambda) <= 1e-30)
            return lambda >= 0.0 ? min : max;
        const double range = max - min;
        // The share of an unbounded exponential that falls inside the interval. It rounds to 0
        // when lambda is huge against the range, and the law is then uniform.
        const double p = 1.0 - std::exp(-(range / std::fabs(lambda)));
        if (p <= 0.0)
            return R() * range + min;
        const double q = std::max(1.0 - R() * p, 1e-30);
        return (lambda >= 0.0 ? min : max) - std::log(q) * lambda;
    }
    double Boltzman(double a, double b, double min, double max)
    {
        if (min >= max)
            return min;
        if (a == b)
            return R() * (max - min) + min;
        if (a <= 0.0 || b <= 0.0)
            return max;
        // This lambda makes the density ratio between min and max a / b: 4 to 1 over a range of 2
        // gives about 1.44. If a < b it is negative, and the density rises towards max.
        return Boltzman((max - min) / std::log(a / b), min, max);
    }

    // Lanczos approximation of the logarithm of the gamma function for positive x; LnGamma(k + 1)
    // is ln(k!).
    static double LnGamma(double x)
    {
        static const double c[6] = {76.18009172947146,  -86.50532032941678,   24.01409824083091,
                                    -1.231739572450155, 0.001208650973866179, -5.395239384953e-06};
        const double tmp = (x + 5.5) - (x + 0.5) * std::log(x + 5.5);
        double ser = 1.000000000190015;
        double y = x;
        for (const double ci : c)
            ser += ci / ++y;
        return std::log(ser * 2.5066282746310007 / x) - tmp;
    }

    int Poisson(double mean)
    {
        if (mean < 12.0)
        {
            // Multiplies draws until the product is at most exp(-mean). For mean 1 the limit is
            // 0.368, so draws 0.8, 0.6, 0.5 give 0.8, 0.48, 0.24 and the result 2.
            const double g = std::exp(-mean);
            int k = -1;
            double t = 1.0;
            do
            {
                ++k;
                t *= R();
            } while (t > g);
            return k;
        }
        const double sq = std::sqrt(2.0 * mean);
        const double al = std::log(mean);
        const double g = mean * al - LnGamma(mean + 1.0);
        for (;;)
        {
            double y = 0.0;
            double k = 0.0;
            do
            {
                // Larger means use rejection: candidates come from a Lorentzian curve around the
                // mean, and negative ones are redrawn before the acceptance test.
                y = std::tan(3.14159265358979323846 * R());
                k = sq * y + mean;
            } while (k < 0.0);
            k = std::floor(k);
            // Ratio of the Poisson probability to the curve; the factor 0.9 keeps it from
            // exceeding 1.
            const double t = 0.9 * (1.0 + y * y) * std::exp(k * al - LnGamma(k + 1.0) - g);
            if (R() <= t)
                return static_cast<int>(k);
        }
    }

    /// Newton's method for the lambda of a wanted mean, in the original coordinates (valid for
    /// intervals near 0).
    static double BoltzmanLambda(double mean, double min, double max)
    {
        const double hi = std::max(min, max);
        double m = std::min(std::max(mean, min), hi);
        const double d = min - hi;
        if (d * d == 0.0)
            return m;
        const double mid = 0.5 * (min + hi);
        // A mean at the midpoint belongs to a uniform law, which a huge lambda stands for.
        if (std::fabs(mid) * 1e-10 >= std::fabs(mid - m))
            return hi * 1e20;
        // Solves for a mean below the midpoint, where lambda is positive, and restores the sign at
        // the end: on [0, 1] a mean of 0.7 is solved as 0.3 and negated.
        const bool reflect = mid <= m;
        if (reflect)
            m = min + hi - m;
        const double tol = std::min(std::fabs(hi) * 1e-10, 1e-10);
        double lambda = m;
        for (int pass = 0; pass < 11; ++pass)
        {
            if (lambda <= 0.0 || min * 1e-20 > std::exp(d / lambda) * hi)
            {
                // Restarts from the lambda that fits when the upper end has no effect, where the
                // mean is min + lambda. The restart uses up a pass.
                lambda = m - min;
                continue;
            }
            const double A = std::exp(-min / lambda);
            const double B = std::exp(-hi / lambda);
            const double Z = A - B;
            // f is the truncated law's mean at this lambda minus the wanted one, and g below is
            // its derivative.
            const double f = (A * min - B * hi) / Z + lambda - m;
            const double C = std::exp(-(min + hi) / lambda);
            const double D = std::exp(-2.0 * min / lambda);
            const double E = std::exp(-2.0 * hi / lambda);
            double g =
                ((D - 2.0 * C + E) * lambda * lambda - C * d * d) / (Z * Z * lambda * lambda);
            if (g == 0.0)
                g = 1e-30;
            const double step = f / g;
            lambda = std::max(lambda - step, 0.0);
            if (tol >= std::fabs(step))
                break;
        }
        // The floor keeps the sign meaningful: Boltzman maps 1e-30 to min and -1e-30 to max.
        lambda = std::max(lambda, 1e-30);
        return reflect ? -lambda : lambda;
    }

private:
    std::mt19937& m_engine;
    bool m_held = false;
    double m_heldValue = 0.0;
};

/// The mean of the exponential law with scale lambda truncated to [min, max], measured from min.
inline double TruncatedExponentialMean(double lambda, double min, double max)
{
    const double width = max - min;
    // A negative lambda mirrors the law about the midpoint, so the mean is mirrored too.
    if (lambda < 0.0)
        return max + min - TruncatedExponentialMean(-lambda, min, max);
    const double b = std::exp(-width / lambda);
    // For lambda 1 on [0, 1], b is 0.368 and the mean about 0.418.
    return min + lambda - width * b / (1.0 - b);
}

} // namespace Orvane::Test::RandomReference
