// Histogram1D: filling, statistics, integrals, random values, interpolation and scaling.
#include "orvane/math/Histogram1D.h"

#include <boost/numeric/conversion/converter_policies.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orvane::Math
{

namespace
{

// A double stored as content or returned as T: range-checked for float, as is for double.
template <class T>
T Narrow(double v)
{
    // Doubles pass through even when infinite or NaN. For float, an infinity or a value such as
    // 1e39 throws, while NaN fails both comparisons and is converted.
    if constexpr (std::is_same_v<T, double>)
        return v;
    else
    {
        constexpr double limit = static_cast<double>(std::numeric_limits<T>::max());
        if (v < -limit)
            throw boost::numeric::negative_overflow();
        if (v > limit)
            throw boost::numeric::positive_overflow();
        return static_cast<T>(v);
    }
}

} // namespace

template <class T, class X, class S>
Histogram1D<T, X, S>::Histogram1D() = default;

// Storage has two entries more than the axis has bins: entry 0 is the underflow, 1 to n are the
// regular bins and n + 1 is the overflow. Zero bins become one. The entry count is read from
// m_axis, so the axis must be initialized before m_bins.
template <class T, class X, class S>
Histogram1D<T, X, S>::Histogram1D(std::size_t n, X min, X max)
    : m_axis(n == 0 ? 1 : n, min, max), m_bins(m_axis.GetNumBins() + 2, T(0))
{
}

template <class T, class X, class S>
Histogram1D<T, X, S>::Histogram1D(std::size_t n, const X* edges)
{
    if (n == 0)
        n = 1;
    // Without edges the axis runs from 0 to 1. Otherwise the caller's array has to describe all n
    // bins.
    if (edges == nullptr)
        m_axis.Set(n, 0.0, 1.0);
    else
        m_axis.Set(n, edges);
    m_bins.assign(n + 2, T(0));
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::SetBins(std::size_t n, const X* edges)
{
    m_axis.Set(n, edges);
    m_bins.assign(n + 2, T(0));
    m_sumw2.clear();
    // GetRandom compares only the size of the cached sums, so new edges with the same bin count
    // would otherwise keep using the old ones.
    m_integralValid = false;
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::SetBins(std::size_t n, X min, X max)
{
    m_axis.Set(n, min, max);
    m_bins.assign(n + 2, T(0));
    m_sumw2.clear();
    m_integralValid = false;
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::CreateContents()
{
    m_bins.assign(m_axis.GetNumBins() + 2, T(0));
}

// Shared guard for the content writers: storage is ensured first, then the number is checked.
// Writing past the last entry throws, whereas GetBinContent clamps such a number to the last
// entry.
template <class T, class X, class S>
void Histogram1D<T, X, S>::CheckWrite(std::size_t b)
{
    EnsureContents();
    if (b > LastEntry())
        throw std::out_of_range("Histogram1D: bin number out of range");
}

// Changes the bin alone. The entry count, the statistics sums and the stored squared errors stay
// as they were.
template <class T, class X, class S>
void Histogram1D<T, X, S>::AddBinContent(std::size_t b, T w)
{
    CheckWrite(b);
    m_bins[b] += w;
    m_integralValid = false;
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::AddBinContent(std::size_t b)
{
    AddBinContent(b, T(1));
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::SetBinContent(std::size_t b, T v)
{
    CheckWrite(b);
    m_counts += 1;
    // A zero weight sum together with a positive count makes GetStats recompute its sums from the
    // bins, so the statistics follow the value stored here.
    m_totalSumWeights = 0;
    m_bins[b] = v;
    m_integralValid = false;
}

// Reads one value for each entry, underflow and overflow included, so a histogram of 3 bins needs
// 5 values. Each value also raises the entry count by one through SetBinContent.
template <class T, class X, class S>
void Histogram1D<T, X, S>::SetContent(const T* values)
{
    EnsureContents();
    for (std::size_t i = 0; i <= LastEntry(); ++i)
        SetBinContent(i, values[i]);
}

template <class T, class X, class S>
T Histogram1D<T, X, S>::GetBinContent(std::size_t b) const
{
    if (m_bins.empty())
        return T(0);
    return m_bins[std::min(b, LastEntry())];
}

// Stored squared errors take precedence. Without them the error is the square root of the absolute
// content, so a content of 9 has the error 3.
template <class T, class X, class S>
S Histogram1D<T, X, S>::GetBinError(std::size_t b) const
{
    if (m_bins.empty())
        return 0;
    b = std::min(b, LastEntry());
    if (!m_sumw2.empty())
        return std::sqrt(m_sumw2[std::min(b, m_sumw2.size() - 1)]);
    return std::sqrt(std::fabs(static_cast<S>(m_bins[b])));
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::GetSumOfWeights() const
{
    S sum = 0;
    if (m_bins.size() < 3)
        return sum;
    // Skips underflow and overflow. Writing the bound as b + 1 avoids subtracting from an unsigned
    // size.
    for (std::size_t b = 1; b + 1 < m_bins.size(); ++b)
        sum += m_bins[b];
    return sum;
}

// Starts tracking squared errors. When entries have been counted, each begins as the absolute
// content, so GetBinError gives the same result before and after the switch. An array that already
// has the right size is kept.
template <class T, class X, class S>
void Histogram1D<T, X, S>::Sumw2()
{
    if (m_sumw2.size() == m_bins.size())
        return;
    m_sumw2.resize(m_bins.size(), 0.0);
    if (m_counts > 0)
        for (std::size_t i = 0; i < m_bins.size(); ++i)
            m_sumw2[i] = std::fabs(static_cast<S>(m_bins[i]));
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::SetBinError(std::size_t b, S e)
{
    EnsureContents();
    // Seeding first gives the other bins their content-based errors when entries were counted. A
    // number beyond the array is ignored here rather than reported.
    if (m_sumw2.empty())
        Sumw2();
    if (b < m_sumw2.size())
        m_sumw2[b] = e * e;
}

// The array must hold one error for every entry, underflow and overflow included.
template <class T, class X, class S>
void Histogram1D<T, X, S>::SetError(const S* errors)
{
    EnsureContents();
    if (m_sumw2.empty())
        Sumw2();
    for (std::size_t i = 0; i < m_sumw2.size(); ++i)
        m_sumw2[i] = errors[i] * errors[i];
}

// Returns four sums in order: w, w squared, w*x and w*x*x. Normally they are the stored totals;
// when the weight total is zero despite counted entries, they are rebuilt from the bin centers.
// Contents of 2 at centers 1 and 3, without stored errors, give 4, 4, 8 and 20, hence mean 2 and
// variance 5 - 4 = 1.
template <class T, class X, class S>
void Histogram1D<T, X, S>::GetStats(std::vector<S>& s) const
{
    s.assign(4, 0.0);
    if (m_totalSumWeights == 0 && m_counts > 0 && !m_bins.empty())
    {
        for (std::size_t b = m_axis.GetFirstBin(); b <= m_axis.GetLastBin(); ++b)
        {
            const S x = m_axis.GetBinCenter(b);
            // Absolute values keep a negative bin from cancelling the weight of the others.
            const S w = std::fabs(static_cast<S>(GetBinContent(b)));
            const S e = std::fabs(GetBinError(b));
            s[0] += w;
            s[1] += e * e;
            s[2] += w * x;
            s[3] += w * x * x;
        }
        return;
    }
    s[0] = m_totalSumWeights;
    s[1] = m_totalSumWeightsSquares;
    s[2] = m_totalSumWeightsSquaresX;
    s[3] = m_totalSumWeightsSquaresX2;
}

// Replaces the stored totals in the order GetStats returns them. A zero first value sends GetStats
// back to the bins if entries were counted.
template <class T, class X, class S>
void Histogram1D<T, X, S>::PutStats(const std::vector<S>& s)
{
    if (s.size() < 4)
        throw std::invalid_argument("Histogram1D: PutStats needs four values");
    m_totalSumWeights = s[0];
    m_totalSumWeightsSquares = s[1];
    m_totalSumWeightsSquaresX = s[2];
    m_totalSumWeightsSquaresX2 = s[3];
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::GetMean() const
{
    std::vector<S> s;
    GetStats(s);
    return s[0] == 0 ? 0 : s[2] / s[0];
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::GetVariance() const
{
    std::vector<S> s;
    GetStats(s);
    if (s[0] == 0)
        return 0;
    const S mean = s[2] / s[0];
    // Rounding can push the difference slightly below zero, which would make the square root in
    // GetSigma NaN.
    return std::fabs(s[3] / s[0] - mean * mean);
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::GetSigma() const
{
    return std::sqrt(GetVariance());
}

// Squared weight sum over the sum of squared weights: two entries of weight 2 give 16 / 8 = 2.
// Without squared weights the absolute weight sum stands in.
template <class T, class X, class S>
S Histogram1D<T, X, S>::GetEffectiveCounts() const
{
    std::vector<S> s;
    GetStats(s);
    if (s[1] == 0)
        return std::fabs(s[0]);
    return s[0] * s[0] / s[1];
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::GetMeanError() const
{
    const S neff = GetEffectiveCounts();
    // The negated comparison also catches NaN, which a plain test for neff <= 0 would let through.
    if (!(neff > 0))
        return 0;
    return std::sqrt(GetVariance()) / std::sqrt(neff);
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::GetSigmaError() const
{
    const S neff = GetEffectiveCounts();
    if (!(neff > 0))
        return 0;
    // A variance of 4 with 8 effective entries gives sqrt(4 / 16) = 0.5.
    return std::sqrt(GetVariance() / (2 * neff));
}

// Considers only contents strictly below the ceiling, over the axis's first to last bin: 2, 5 and
// 9 with ceiling 9 give 5. If none qualifies, the lowest value of T is returned.
template <class T, class X, class S>
T Histogram1D<T, X, S>::GetMaximum(T ceiling) const
{
    T maximum = std::numeric_limits<T>::lowest();
    for (std::size_t b = m_axis.GetFirstBin(); b <= m_axis.GetLastBin(); ++b)
    {
        const T v = GetBinContent(b);
        if (v > maximum && v < ceiling)
            maximum = v;
    }
    return maximum;
}

template <class T, class X, class S>
T Histogram1D<T, X, S>::GetMinimum(T floor) const
{
    T minimum = std::numeric_limits<T>::max();
    for (std::size_t b = m_axis.GetFirstBin(); b <= m_axis.GetLastBin(); ++b)
    {
        const T v = GetBinContent(b);
        if (v < minimum && v > floor)
            minimum = v;
    }
    return minimum;
}

// The strict comparison gives ties to the lowest bin number. The result 0 means that no bin in the
// range exceeded the lowest value of T.
template <class T, class X, class S>
std::size_t Histogram1D<T, X, S>::GetMaximumBin() const
{
    std::size_t bin = 0;
    T maximum = std::numeric_limits<T>::lowest();
    for (std::size_t b = m_axis.GetFirstBin(); b <= m_axis.GetLastBin(); ++b)
    {
        const T v = GetBinContent(b);
        if (v > maximum)
        {
            maximum = v;
            bin = b;
        }
    }
    return bin;
}

template <class T, class X, class S>
std::size_t Histogram1D<T, X, S>::GetMaximumBin(std::size_t& /*unused*/) const
{
    return GetMaximumBin();
}

template <class T, class X, class S>
std::size_t Histogram1D<T, X, S>::GetMinimumBin() const
{
    std::size_t bin = 0;
    T minimum = std::numeric_limits<T>::max();
    for (std::size_t b = m_axis.GetFirstBin(); b <= m_axis.GetLastBin(); ++b)
    {
        const T v = GetBinContent(b);
        if (v < minimum)
        {
            minimum = v;
            bin = b;
        }
    }
    return bin;
}

template <class T, class X, class S>
std::size_t Histogram1D<T, X, S>::GetMinimumBin(std::size_t& /*unused*/) const
{
    return GetMinimumBin();
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::DoIntegral(std::size_t first, std::size_t last, S& error, bool width,
                                   bool withError) const
{
    const std::size_t overflow = m_axis.GetNumBins() + 1;
    // A last bin before the first means through the overflow: with 10 bins, 3 to 2 becomes 3 to
    // 11. A first bin beyond the overflow leaves the loop empty and the sum 0.
    if (last > overflow || last < first)
        last = overflow;
    S sum = 0;
    S err2 = 0;
    for (std::size_t b = first; b <= last; ++b)
    {
        const S w = width ? m_axis.GetBinWidth(b) : 1.0;
        sum += static_cast<S>(GetBinContent(b)) * w;
        if (withError)
        {
            const S e = GetBinError(b);
            // Bin errors add in quadrature, each scaled by the same width as its content: errors 3
            // and 4 at width 1 give 5.
            err2 += e * e * w * w;
        }
    }
    if (withError)
        error = std::sqrt(err2);
    return sum;
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::Integral(std::size_t first, std::size_t last, bool width) const
{
    S unused = 0;
    return DoIntegral(first, last, unused, width, false);
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::IntegralAndError(std::size_t first, std::size_t last, S& error,
                                         bool width) const
{
    return DoIntegral(first, last, error, width, true);
}

template <class T, class X, class S>
S Histogram1D<T, X, S>::Integral(bool width) const
{
    return Integral(m_axis.GetFirstBin(), m_axis.GetLastBin(), width);
}

// Caches the normalized running sums for GetRandom. Contents 1, 3 and 4 become 0, 0.125, 0.5 and
// 1, so the return value is 1, or 0 when the total is zero. Underflow and overflow take no part.
template <class T, class X, class S>
S Histogram1D<T, X, S>::ComputeIntegral() const
{
    const std::size_t n = m_axis.GetNumBins();
    m_integral.assign(n + 2, 0.0);
    m_integralValid = true;
    for (std::size_t b = 1; b <= n; ++b)
        m_integral[b] = m_integral[b - 1] + static_cast<S>(GetBinContent(b));
    if (m_integral[n] == 0)
        return 0;
    const S total = m_integral[n];
    for (std::size_t b = 1; b <= n; ++b)
        m_integral[b] /= total;
    m_integral[n + 1] = m_counts;
    return m_integral[n];
}

// Inverts the running sums, which must not decrease for the binary search to work. With unit bins
// from 0 and the sums 0, 0.125, 0.5 and 1, r = 0.25 falls in bin 2, a third of the way through it,
// giving about 1.333.
template <class T, class X, class S>
T Histogram1D<T, X, S>::GetRandom(T r) const
{
    const std::size_t n = m_axis.GetNumBins();
    S total = 0;
    if (!m_integralValid || m_integral.size() != n + 2)
        total = ComputeIntegral();
    else
        total = m_integral[n];
    if (total == 0 || n == 0)
        return T(0);
    S u = r;
    // NaN fails this comparison too and is treated as 0.
    if (!(u >= 0))
        u = 0;
    else if (u > 1)
        u = 1;
    // Only the running sums of bins 0..n take part; entry n + 1 is the entry count.
    const auto begin = m_integral.begin();
    const auto found = std::lower_bound(begin, begin + n + 1, u);
    std::size_t i = static_cast<std::size_t>(found - begin);
    // Without an exact match the search lands on the sum at the bin's upper end, so one step back
    // gives its lower end.
    if (i == n + 1 || *found != u)
        i = i == 0 ? 0 : i - 1;
    // For u = 1 the match is entry n. Stepping back to n - 1 keeps bin i + 1 regular and lets the
    // result reach the upper edge.
    i = std::min(i, n - 1);
    S x = m_axis.GetBinLowEdge(i + 1);
    const S step = m_integral[i + 1] - m_integral[i];
    if (m_integral[i] < u && step > 0)
        x += (u - m_integral[i]) * m_axis.GetBinWidth(i + 1) / step;
    return Narrow<T>(x);
}

template <class T, class X, class S>
T Histogram1D<T, X, S>::Interpolate(X x) const
{
    const std::size_t n = m_axis.GetNumBins();
    const std::size_t b = m_axis.FindBin(x);
    // Beyond the outermost centers the content is held constant. For the rest x lies strictly
    // between the first and last centers, so both neighbours chosen below are regular bins.
    if (x <= m_axis.GetBinCenter(1))
        return GetBinContent(1);
    if (x >= m_axis.GetBinCenter(n))
        return GetBinContent(n);
    std::size_t b0 = b - 1;
    std::size_t b1 = b;
    if (x > m_axis.GetBinCenter(b))
    {
        b0 = b;
        b1 = b + 1;
    }
    const S x0 = m_axis.GetBinCenter(b0);
    const S x1 = m_axis.GetBinCenter(b1);
    const T y0 = GetBinContent(b0);
    const T y1 = GetBinContent(b1);
    const S dy = static_cast<T>(y1 - y0);
    // With centers 1 and 3 and contents 10 and 20, x = 1.5 gives 5 * 0.5 + 10 = 12.5.
    return Narrow<T>(dy / (x1 - x0) * (x - x0) + static_cast<S>(y0));
}

template <class T, class X, class S>
void Histogram1D<T, X, S>::Scale(S c, bool width)
{
    const S counts = m_counts;
    // Passing this histogram twice with a negative second factor is Add's signal to divide by bin
    // width as well. Add also scales the entry count, hence the saved value put back afterwards.
    Add(this, this, c, width ? -1.0 : 0.0);
    m_counts = counts;
}

// Replaces this histogram with c1 * h1 + c2 * h2; its old contents count only if it is also an
// operand. Operands are read by this histogram's bin numbers, so their binning has to match.
// Squared errors are carried over only if this histogram already stores them.
template <class T, class X, class S>
void Histogram1D<T, X, S>::Add(const Histogram1D* h1, const Histogram1D* h2, S c1, S c2)
{
    if (h1 == nullptr || h2 == nullptr)
        return;
    bool widthMode = false;
    if (h1 == h2 && c2 < 0)
    {
        // With the factor zeroed, the shared operand enters the statistics and the count only
        // once.
        c2 = 0;
        widthMode = true;
    }
    EnsureContents();
    // Everything is computed aside and committed at the end, so a range failure changes nothing.
    std::vector<S> sumw2 = m_sumw2;
    if (!sumw2.empty() && (!h1->m_sumw2.empty() || !h2->m_sumw2.empty()) &&
        sumw2.size() != m_bins.size())
    {
        Histogram1D probe(*this);
        probe.Sumw2();
        sumw2 = probe.m_sumw2;
    }
    const S n1 = h1->m_counts;
    const S n2 = h2->m_counts;
    std::vector<S> s1;
    std::vector<S> s2;
    h1->GetStats(s1);
    h2->GetStats(s2);
    std::vector<S> s0(4, 0.0);
    // Squared weights scale with the square of the factor, the other sums with its absolute value:
    // a factor of -2 gives 4 times slot 1 and twice the rest.
    s0[1] = c1 * c1 * s1[1] + c2 * c2 * s2[1];
    for (std::size_t i : {0u, 2u, 3u})
        s0[i] = std::fabs(c1) * s1[i] + std::fabs(c2) * s2[i];

    std::vector<T> bins(m_bins.size());
    for (std::size_t b = 0; b < bins.size(); ++b)
    {
        const S y1 = h1->GetBinContent(b);
        const S y2 = h2->GetBinContent(b);
        const S e1 = h1->GetBinError(b);
        const S e2 = h2->GetBinError(b);
        if (widthMode)
        {
            const S wb = h1->GetBinWidth(b);
            // A content of 6 in a bin of width 2 becomes 3 for c1 = 1, and its error is divided by
            // the same width.
            bins[b] = Narrow<T>(y1 * c1 / wb);
            if (!sumw2.empty())
                sumw2[b] = c1 * c1 * (e1 / wb) * (e1 / wb);
        }
        else
        {
            bins[b] = Narrow<T>(c1 * y1 + c2 * y2);
            if (!sumw2.empty())
                sumw2[b] = c2 * c2 * e2 * e2 + c1 * c1 * e1 * e1;
        }
    }
    m_bins.swap(bins);
    m_sumw2.swap(sumw2);
    PutStats(s0);
    m_counts = std::fabs(n1 * c1 + n2 * c2);
    m_integralValid = false;
}

template class Histogram1D<double, double, double>;
template class Histogram1D<float, double, double>;

} // namespace Orvane::Math
