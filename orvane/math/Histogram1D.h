// Histogram1D: a one-dimensional histogram of weighted values with statistics and integrals.
#pragma once

#include "orvane/Export.h"
#include "orvane/math/HistogramAxis.h"

#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Math
{

/// A histogram of weighted values over an Axis<X>: contents of type T in n + 2 entries (index 0
/// the underflow bin, 1..n the bins, n + 1 the overflow bin), the number of entries, the sums
/// Σw, Σw², Σw·x and Σw·x² of the fills, an optional list of per-bin squared errors, and a
/// normalised cumulative table for random values.
///
/// The sums are stale while Σw is 0 (every SetBinContent makes them so); the statistics then
/// come from the bin contents at the bin centres. A default histogram gets its entries on its
/// first write. Writes to a bin past n + 1 throw; reads of a bin past the end read the overflow
/// bin. For T = float every double result stored as content or returned as T is range-checked:
/// below -3.4028235e38 throws boost::numeric::negative_overflow, above +3.4028235e38
/// boost::numeric::positive_overflow; Scale leaves the histogram unchanged when it throws.
/// The library holds the instances Histogram1D<double, double, double> and
/// Histogram1D<float, double, double>; the float instance is written to and read from the Boost
/// XML archives (class version 3, loads versions 0 to 3).
/// Not thread-safe: const reads may rebuild the cumulative table, so one thread at a time per
/// object, also for reading.
template <class T, class X = double, class S = double>
class ORVANE_API Histogram1D
{
    static_assert(std::is_same_v<X, double> && std::is_same_v<S, double>,
                  "Histogram1D is held over double coordinates and sums");

public:
    /// One bin on [0, 1), no content entries, every number 0.
    Histogram1D();
    /// Fixed binning of n bins on [min, max) (n = 0 becomes 1), n + 2 zero contents.
    Histogram1D(std::size_t n, X min, X max);
    /// Variable binning over edges[0..n] (n = 0 becomes 1), or fixed binning of n bins on [0, 1]
    /// when edges is null; n + 2 zero contents.
    Histogram1D(std::size_t n, const X* edges);
    Histogram1D(const Histogram1D&) = default;
    Histogram1D& operator=(const Histogram1D&) = default;
    virtual ~Histogram1D() = default;

    /// Rebins to variable edges[0..n]: contents become n + 2 zeros, the squared-error list is
    /// emptied; the entry count, the sums and the norm factor stay.
    void SetBins(std::size_t n, const X* edges);
    /// Rebins to n fixed bins on [min, max), otherwise as SetBins(n, edges).
    void SetBins(std::size_t n, X min, X max);

    const Axis<X>& GetAxis() const { return m_axis; }
    std::size_t GetNumBins() const { return m_axis.GetNumBins(); }
    X GetXMin() const { return m_axis.GetMin(); }
    X GetXMax() const { return m_axis.GetMax(); }
    std::size_t FindBin(X x) const { return m_axis.FindBin(x); }
    X GetBinLowEdge(std::size_t b) const { return m_axis.GetBinLowEdge(b); }
    X GetBinWidth(std::size_t b) const { return m_axis.GetBinWidth(b); }
    X GetBinCenter(std::size_t b) const { return m_axis.GetBinCenter(b); }
    void GetLowEdge(X* out) const { m_axis.GetLowEdge(out); }
    bool IsVariableBinSize() const { return m_axis.IsVariableBinSize(); }

    /// Adds one entry of weight 1 at x to its bin (NaN to the overflow bin); returns the bin.
    std::size_t Fill(X x)
    {
        // Inline, as the axis search: filling is the histogram's hot path.
        EnsureContents();
        const std::size_t b = std::min(m_axis.FindBin(x), LastEntry());
        m_counts += 1;
        m_bins[b] += 1;
        m_totalSumWeights += 1;
        m_totalSumWeightsSquares += 1;
        m_totalSumWeightsSquaresX += x;
        m_totalSumWeightsSquaresX2 += x * x;
        m_integralValid = false;
        return b;
    }
    /// Adds one entry of weight w at x to its bin; returns the bin.
    std::size_t Fill(X x, T w)
    {
        EnsureContents();
        const std::size_t b = std::min(m_axis.FindBin(x), LastEntry());
        const S weight = w;
        m_counts += 1;
        m_bins[b] += w;
        m_totalSumWeights += weight;
        m_totalSumWeightsSquares += weight * weight;
        m_totalSumWeightsSquaresX += weight * x;
        m_totalSumWeightsSquaresX2 += weight * x * x;
        m_integralValid = false;
        return b;
    }
    /// Adds w (or 1) to the content of bin b; nothing else changes.
    /// Throws std::out_of_range "Histogram1D: bin number out of range" when b > n + 1.
    void AddBinContent(std::size_t b, T w);
    void AddBinContent(std::size_t b);
    /// Sets the content of bin b, counts one entry and marks the sums stale.
    /// Throws std::out_of_range "Histogram1D: bin number out of range" when b > n + 1.
    void SetBinContent(std::size_t b, T v);
    /// SetBinContent(i, values[i]) for i = 0..n+1; values holds n + 2 contents.
    void SetContent(const T* values);
    void SetCounts(S counts) { m_counts = counts; }
    S GetCounts() const { return m_counts; }
    void SetNormFactor(S factor) { m_normFactor = factor; }
    S GetNormFactor() const { return m_normFactor; }

    /// The content of bin b (the overflow bin for b past it); 0 without content entries.
    T GetBinContent(std::size_t b) const;
    /// The error of bin b (limited as GetBinContent): the root of its squared-error entry when
    /// the list is on, else the root of |content|; 0 without content entries.
    S GetBinError(std::size_t b) const;
    /// The sum of the contents of bins 1..n.
    S GetSumOfWeights() const;

    /// Switches the per-bin squared-error list on: one entry per content (|content| when entries
    /// were counted, else 0); nothing happens when it is on already.
    void Sumw2();
    /// Sets the error of bin b (switching the list on); a b past the list does nothing.
    void SetBinError(std::size_t b, S e);
    /// Sets the errors of the n + 2 entries from errors[0..n+1].
    void SetError(const S* errors);

    /// s becomes (Σw, Σw², Σw·x, Σw·x²); while the sums are stale and entries were counted they
    /// are rebuilt from the working range's contents at the bin centres.
    void GetStats(std::vector<S>& s) const;
    /// Sets the four sums from s[0..3].
    /// Throws std::invalid_argument "Histogram1D: PutStats needs four values" when s is shorter.
    void PutStats(const std::vector<S>& s);
    S GetMean() const;
    S GetVariance() const;
    S GetSigma() const;
    S GetEffectiveCounts() const;
    S GetMeanError() const;
    S GetSigmaError() const;

    /// The largest content of the working range strictly below ceiling (the lowest T when none).
    T GetMaximum(T ceiling) const;
    /// The smallest content of the working range strictly above floor (the largest T when none).
    T GetMinimum(T floor) const;
    /// The first bin of the working range holding the largest content; 0 when none exceeds the
    /// lowest T.
    std::size_t GetMaximumBin() const;
    /// As GetMaximumBin(); the argument is not written.
    std::size_t GetMaximumBin(std::size_t& unused) const;
    /// The first bin of the working range holding the smallest content; 0 when none is below
    /// the largest T.
    std::size_t GetMinimumBin() const;
    /// As GetMinimumBin(); the argument is not written.
    std::size_t GetMinimumBin(std::size_t& unused) const;

    /// The sum of the contents of bins first..last (each times its width when width is set); a
    /// last past n + 1 or below first means n + 1.
    S Integral(std::size_t first, std::size_t last, bool width = false) const;
    /// As Integral, and error becomes the root of the summed squared errors.
    S IntegralAndError(std::size_t first, std::size_t last, S& error, bool width = false) const;
    /// The integral over the working range.
    S Integral(bool width = false) const;

    /// Rebuilds the normalised cumulative table over bins 1..n; returns its last entry, 1.0, or 0
    /// when the bins sum to 0 (the table then keeps the running sums).
    S ComputeIntegral() const;
    /// Turns a uniform r in [0, 1) into a value distributed like bins 1..n (0 when they sum to
    /// 0); r below 0 or NaN counts as 0, r above 1 as 1. The table is rebuilt after every
    /// change of the contents.
    T GetRandom(T r) const;

    /// Linear interpolation of the contents between bin centres (clamped to bins 1 and n).
    T Interpolate(X x) const;
    /// Multiplies contents, errors and sums by c (Σw² by c²), with width dividing each bin by
    /// its width; the entry count stays. All or nothing: on a range failure nothing changes.
    void Scale(S c, bool width = false);

private:
    friend class boost::serialization::access;

    void EnsureContents()
    {
        if (m_bins.empty())
            CreateContents();
    }
    void CreateContents();
    void CheckWrite(std::size_t b);
    std::size_t LastEntry() const { return m_bins.size() - 1; }
    S DoIntegral(std::size_t first, std::size_t last, S& error, bool width, bool withError) const;
    void Add(const Histogram1D* h1, const Histogram1D* h2, S c1, S c2);

    /// Defined for boost::archive::xml_oarchive and xml_iarchive with T = float. Loading
    /// throws boost::archive::archive_exception on malformed input (element names, numbers, a
    /// content count other than n + 2, or 0 for one bin) and then leaves the histogram unchanged
    /// (the archive reads the histogram's own end tag after this, so a fault found there or
    /// later comes after a complete load). After a load the cumulative table is rebuilt on use
    /// and a squared-error list of another size than the contents is dropped.
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version)
    {
        static_assert(std::is_same_v<T, float>, "only Histogram1D<float> has an archive form");
        boost::serialization::split_member(archive, *this, version);
    }

    Axis<X> m_axis;
    S m_counts = 0;
    S m_totalSumWeights = 0;
    S m_totalSumWeightsSquares = 0;
    S m_totalSumWeightsSquaresX = 0;
    S m_totalSumWeightsSquaresX2 = 0;
    S m_normFactor = 0;
    std::vector<S> m_sumw2;
    std::vector<T> m_bins;
    mutable std::vector<S> m_integral;
    mutable bool m_integralValid = false;
};

extern template class Histogram1D<double, double, double>;
extern template class Histogram1D<float, double, double>;

} // namespace Orvane::Math

// Class version 3 of the archive form (BOOST_CLASS_VERSION spelled out: the type has commas).
namespace boost::serialization
{
template <>
struct version<Orvane::Math::Histogram1D<float, double, double>>
{
    typedef boost::mpl::int_<3> type;
    typedef boost::mpl::integral_c_tag tag;
    BOOST_STATIC_CONSTANT(int, value = version::type::value);
};
} // namespace boost::serialization
