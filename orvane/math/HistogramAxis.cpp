// Axis: bin geometry and the search for the bin of a value.
#include "orvane/math/HistogramAxis.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Math
{

template <class T>
Axis<T>::Axis() = default;

// The edge list stays empty, which is what marks the binning as fixed in every formula below. With
// n = 0 the working range becomes 1..0, which is empty.
template <class T>
Axis<T>::Axis(std::size_t n, T min, T max)
    : m_numBins(n), m_min(min), m_max(max), m_first(1), m_last(n)
{
}

template <class T>
Axis<T>::Axis(std::size_t n, const T* edges)
{
    Set(n, edges);
}

template <class T>
void Axis<T>::Set(std::size_t n, const T* edges)
{
    // The copy is complete before any member changes, so edges may point into this axis's own
    // list, and a failed allocation leaves the axis as it was.
    std::vector<T> copy(edges, edges + n + 1);
    m_bins.swap(copy);
    m_numBins = n;
    m_min = m_bins.front();
    m_max = m_bins.back();
    m_first = 1;
    m_last = n;
}

template <class T>
void Axis<T>::Set(std::size_t n, T min, T max)
{
    // The caller asks for fixed binning; old edges would no longer match n, min or max.
    m_bins.clear();
    m_numBins = n;
    m_min = min;
    m_max = max;
    m_first = 1;
    m_last = n;
}

template <class T>
void Axis<T>::SetLimits(T min, T max)
{
    m_min = min;
    m_max = max;
}

template <class T>
T Axis<T>::FixedWidth() const
{
    // With n = 0 this divides by zero, so GetBinWidth tests for that case before calling it.
    return (m_max - m_min) / static_cast<T>(m_numBins);
}

template <class T>
T Axis<T>::GetBinLowEdge(std::size_t b) const
{
    if (!m_bins.empty() && b >= 1 && b <= m_numBins)
        return m_bins[b - 1];
    // b becomes a T before 1 is subtracted; in unsigned arithmetic bin 0 would wrap around. Four
    // bins on [0, 8) have width 2: bin 0 starts at -2, bin 3 at 4 and bin 5 at 8.
    return FixedWidth() * (static_cast<T>(b) - 1) + m_min;
}

template <class T>
T Axis<T>::GetBinUpEdge(std::size_t b) const
{
    if (!m_bins.empty() && b >= 1 && b <= m_numBins)
        return (m_bins[b] - m_bins[b - 1]) + m_bins[b - 1];
    return ((m_max - m_min) / static_cast<T>(m_numBins)) * static_cast<T>(b) + m_min;
}

template <class T>
T Axis<T>::GetBinWidth(std::size_t b) const
{
    if (m_numBins == 0)
        return 0;
    if (!m_bins.empty() && b >= 1 && b <= m_numBins)
        return m_bins[b] - m_bins[b - 1];
    return FixedWidth();
}

template <class T>
T Axis<T>::GetBinCenter(std::size_t b) const
{
    if (!m_bins.empty() && b >= 1 && b <= m_numBins)
        return (m_bins[b] - m_bins[b - 1]) * 0.5 + m_bins[b - 1];
    const T w = FixedWidth();
    return (static_cast<T>(b) - 1) * w + m_min + w * 0.5;
}

template <class T>
T Axis<T>::GetBinCenterLog(std::size_t b) const
{
    const T lo = GetBinLowEdge(b);
    const T hi = GetBinUpEdge(b);
    // A geometric mean needs a positive low edge: a bin from 1 to 100 gives 10, while one from 0
    // to 100 falls back to the midpoint 50.
    if (lo > 0)
        return std::sqrt(hi * lo);
    return GetBinCenter(b);
}

template <class T>
void Axis<T>::GetLowEdge(T* out) const
{
    for (std::size_t b = 1; b <= m_numBins; ++b)
        out[b - 1] = GetBinLowEdge(b);
}

template <class T>
void Axis<T>::GetCenter(T* out) const
{
    for (std::size_t b = 1; b <= m_numBins; ++b)
        out[b - 1] = GetBinCenter(b);
}

template class Axis<double>;

} // namespace Orvane::Math
