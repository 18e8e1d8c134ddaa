// Axis: the binning of a histogram, fixed-width or given by explicit bin edges.
#pragma once

#include "orvane/Export.h"

#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Math
{

/// Divides a range of coordinates into bins numbered 1 to n; bin 0 stands for values below the
/// range (underflow) and bin n + 1 for values at or above its upper end, and for NaN (overflow).
/// The bins are either of one width w = (max - min) / n (fixed binning) or given by n + 1
/// increasing edges (variable binning). The working range [GetFirstBin, GetLastBin] is 1..n after
/// every constructor and Set. Bin geometry is not checked: under variable binning bins 0 and
/// n + 1 are measured with the fixed-binning formulas from min, max and n.
/// The library holds the instance over double, which is also written to and read from the Boost
/// XML archives (class version 3).
/// Thread-compatible.
template <class T>
class ORVANE_API Axis
{
public:
    /// One bin on [0, 1).
    Axis();
    /// Fixed binning of n bins on [min, max); n = 0 is kept.
    Axis(std::size_t n, T min, T max);
    /// Variable binning: edges points to n + 1 increasing values (as Set(n, edges)).
    Axis(std::size_t n, const T* edges);
    Axis(const Axis&) = default;
    Axis& operator=(const Axis&) = default;
    virtual ~Axis() = default;

    /// Variable binning over a copy of edges[0..n]; min = edges[0], max = edges[n], working
    /// range 1..n.
    void Set(std::size_t n, const T* edges);
    /// Fixed binning of n bins on [min, max); an edge list held so far is dropped. Working range
    /// 1..n.
    void Set(std::size_t n, T min, T max);
    /// Sets min and max only.
    void SetLimits(T min, T max);

    std::size_t GetNumBins() const { return m_numBins; }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    std::size_t GetFirstBin() const { return m_first; }
    std::size_t GetLastBin() const { return m_last; }
    bool IsVariableBinSize() const { return !m_bins.empty(); }

    /// Lower edge of bin b.
    T GetBinLowEdge(std::size_t b) const;
    /// Upper edge of bin b.
    T GetBinUpEdge(std::size_t b) const;
    /// Width of bin b; 0 when n = 0.
    T GetBinWidth(std::size_t b) const;
    /// Centre of bin b.
    T GetBinCenter(std::size_t b) const;
    /// Geometric centre sqrt(low * up) of bin b when its low edge is positive, else GetBinCenter.
    T GetBinCenterLog(std::size_t b) const;
    /// Writes the low edges of bins 1..n into out[0..n-1].
    void GetLowEdge(T* out) const;
    /// Writes the centres of bins 1..n into out[0..n-1].
    void GetCenter(T* out) const;

    /// The bin of x: 0 below the range, n + 1 at or above its upper end and for NaN; an edge
    /// belongs to the bin above it. Never throws.
    std::size_t FindBin(T x) const
    {
        // Inline: it is the inner step of every fill.
        const std::size_t overflow = static_cast<std::size_t>(m_numBins) + 1;
        if (std::isnan(x))
            return overflow;
        if (!m_bins.empty())
            return static_cast<std::size_t>(std::upper_bound(m_bins.begin(), m_bins.end(), x) -
                                            m_bins.begin());
        if (x < m_min)
            return 0;
        if (x >= m_max || m_numBins == 0)
            return overflow;
        const T q = (x - m_min) * static_cast<T>(m_numBins) / (m_max - m_min);
        // Rounding can put q on n for x just below max, or below 0 for x at min.
        if (!(q >= 0))
            return 1;
        if (q >= static_cast<T>(m_numBins))
            return static_cast<std::size_t>(m_numBins);
        return static_cast<std::size_t>(q) + 1;
    }

private:
    friend class boost::serialization::access;

    T FixedWidth() const;

    /// Defined for boost::archive::xml_oarchive and xml_iarchive. Loading throws
    /// boost::archive::archive_exception on malformed input (element names, numbers, an edge
    /// count other than 0 or n + 1, edges out of order, a working range past n + 1) and then
    /// leaves the axis unchanged.
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    std::uint64_t m_numBins = 1;
    T m_min = 0;
    T m_max = 1;
    std::vector<T> m_bins;
    std::uint64_t m_first = 1;
    std::uint64_t m_last = 1;
};

extern template class Axis<double>;

} // namespace Orvane::Math

BOOST_CLASS_VERSION(Orvane::Math::Axis<double>, 3)
