// BrentMinimizer1D: a 100-point scan that brackets the minimum, refined by Brent's method.
#pragma once

#include <cmath>
#include <cstdint>

namespace Orvane::Math
{

/// Finds the minimum of a function of one variable on [xMin, xMax]: a scan of 100 evenly spaced
/// points brackets the smallest value (the leftmost of equal values wins), Brent's method
/// (parabolic steps with golden-section steps) refines it to 1e-10 * |x| + 1e-8, and scan and
/// refinement are repeated on the last bracket, up to 11 times, while Brent's method does not
/// converge within 100 steps.
///
/// The minimiser keeps a reference to the function, which must outlive it. Besides the position
/// of a successful search it records the best point evaluated in the last search (the smallest
/// value seen, clamped into [xMin, xMax]), for callers that want a point of the interval even
/// when the search fails.
/// Thread safety is that of the function; one minimiser is not thread-safe.
template <class F>
class BrentMinimizer1D
{
public:
    /// A minimiser of `function` on [xMin, xMax] whose minimum position starts as
    /// `initialPosition`.
    BrentMinimizer1D(const F& function, double xMin, double xMax, double initialPosition = 0.0)
        : m_function(function), m_xMin(xMin), m_xMax(xMax), m_minimumPosition(initialPosition),
          m_bestPosition(initialPosition)
    {
    }

    BrentMinimizer1D(const BrentMinimizer1D&) = default;
    BrentMinimizer1D& operator=(const BrentMinimizer1D&) = delete;
    virtual ~BrentMinimizer1D() = default;

    /// Runs the search. On success stores the position and the number of repeated scans it
    /// needed and answers true; after the last repeat answers false and leaves both as they
    /// were. Throws what the function throws.
    bool FindMinimum()
    {
        m_bestValid = false;
        double lo = m_xMin;
        double hi = m_xMax;
        double x0 = Scan(lo, hi);
        double x = 0.0;
        bool converged = Brent(lo, hi, x0, x);
        std::uint32_t repeats = 0;
        while (!converged)
        {
            if (repeats > 10)
                return false;
            x0 = Scan(lo, hi);
            converged = Brent(lo, hi, x0, x);
            ++repeats;
        }
        m_minimumPosition = x;
        m_searchCount = repeats;
        return true;
    }

    /// The position found by the last successful search, or the initial position before one.
    double GetMinimumPosition() const { return m_minimumPosition; }
    /// The number of repeated scans the last successful search needed; 0 before one.
    std::uint32_t GetSearchCount() const { return m_searchCount; }
    /// The number of scan points: 100.
    std::uint32_t GetScanPoints() const { return m_scanPoints; }
    double GetXMin() const { return m_xMin; }
    double GetXMax() const { return m_xMax; }
    /// The point of [xMin, xMax] with the smallest value evaluated by the last search (the
    /// first one evaluated when no value compared smaller, for instance when all are NaN), or
    /// the initial position before any search.
    double GetBestPosition() const { return m_bestPosition; }

private:
    double Evaluate(double x)
    {
        const double fx = m_function(x);
        if (!m_bestValid || fx < m_bestValue)
        {
            const double clamped = x < m_xMin ? m_xMin : (x > m_xMax ? m_xMax : x);
            m_bestPosition = clamped;
            m_bestValue = fx;
            m_bestValid = true;
        }
        return fx;
    }

    double Scan(double& lo, double& hi)
    {
        const double d = (hi - lo) / (m_scanPoints - 1);
        double best = lo;
        double fbest = Evaluate(lo);
        for (std::uint32_t i = 1; i < m_scanPoints; ++i)
        {
            const double x = i * d + lo;
            const double fx = Evaluate(x);
            if (fx < fbest)
            {
                best = x;
                fbest = fx;
            }
        }
        lo = lo > best - d ? lo : best - d;
        hi = hi < best + d ? hi : best + d;
        return best < hi ? best : hi;
    }

    static double WithSign(double magnitude, double sign)
    {
        return sign >= 0.0 ? magnitude : -magnitude;
    }

    // Brent's method on [a, b] from x0; answers whether it converged and leaves its last
    // bracket in a and b when it did not.
    bool Brent(double& lo, double& hi, double x0, double& result)
    {
        const double golden = (3.0 - std::sqrt(5.0)) * 0.5;
        double a = lo;
        double b = hi;
        double x = x0;
        double w = x0;
        double v = x0;
        double fx = Evaluate(x0);
        double fw = fx;
        double fv = fx;
        double d = 0.0;
        double e = 0.0;
        for (int iteration = 0; iteration < 100; ++iteration)
        {
            const double xm = (a + b) / 2;
            const double tol1 = 1e-10 * std::fabs(x) + 1e-8;
            const double tol2 = 2.0 * tol1;
            if (std::fabs(x - xm) <= tol2 - (b - a) / 2)
            {
                result = x;
                return true;
            }
            bool goldenStep = true;
            if (std::fabs(e) > tol1)
            {
                const double r = (x - w) * (fx - fv);
                double q = (x - v) * (fx - fw);
                double p = (x - v) * q - (x - w) * r;
                q = 2.0 * (q - r);
                if (q > 0.0)
                    p = -p;
                else
                    q = -q;
                const double etemp = e;
                e = d;
                if (std::fabs(p) < std::fabs(0.5 * q * etemp) || p < q * (a - x) || p < q * (b - x))
                {
                    goldenStep = false;
                    d = p / q;
                    const double u = x + d;
                    if (u - a < tol2 || b - u < tol2)
                        d = WithSign(tol1, xm - x);
                }
            }
            if (goldenStep)
            {
                e = x >= xm ? a - x : b - x;
                d = golden * e;
            }
            const double u = std::fabs(d) >= tol1 ? x + d : x + WithSign(tol1, d);
            const double fu = Evaluate(u);
            if (fu <= fx)
            {
                if (u >= x)
                    a = x;
                else
                    b = x;
                v = w;
                fv = fw;
                w = x;
                fw = fx;
                x = u;
                fx = fu;
            }
            else
            {
                if (u < x)
                    a = u;
                else
                    b = u;
                if (fu <= fw || w == x)
                {
                    v = w;
                    fv = fw;
                    w = u;
                    fw = fu;
                }
                else if (fu <= fv || v == x || v == w)
                {
                    v = u;
                    fv = fu;
                }
            }
        }
        lo = a;
        hi = b;
        result = x;
        return false;
    }

    const F& m_function;
    std::uint32_t m_searchCount = 0;
    std::uint32_t m_scanPoints = 100;
    double m_xMin;
    double m_xMax;
    double m_minimumPosition;
    double m_bestPosition;
    double m_bestValue = 0.0;
    bool m_bestValid = false;
};

} // namespace Orvane::Math
