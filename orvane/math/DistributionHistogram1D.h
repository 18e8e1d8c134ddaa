// CDistributionHistogram1D: a profile distribution given by the counts of a histogram.
#pragma once

#include "orvane/Export.h"
#include "orvane/math/Distribution1D.h"
#include "orvane/math/Histogram1D.h"

#include <cstddef>
#include <string>

/// A distribution given by measured counts. It keeps a pruned, normalised copy of the last
/// histogram given: the empty bins (content 0 or below) at both ends are dropped, the kept
/// bins become equal bins over the kept range holding the same contents (bins 0 or below
/// between kept bins stay), and the contents are scaled so that the width-weighted integral is
/// 1. The rank table has one entry per bin, the share of the weight up to the end of that bin.
/// The statistics are those of the held histogram.
///
/// A histogram without a bin above 0 leaves one empty bin; its weight is 0, so the rank-table
/// operations and GetRandomValue throw std::logic_error "Integral over range is zero." (see
/// CDistribution1D).
/// Thread-compatible: const calls may run on several threads at once (GetRandomValue draws
/// from the calling thread's generator); SetHistogram and assignment need the only thread
/// using the distribution.
class ORVANE_API CDistributionHistogram1D : public CDistribution1D
{
public:
    using Histogram = Orvane::Math::Histogram1D<float, double, double>;

    /// Empty name, key from an empty key text, a default histogram, empty rank table.
    CDistributionHistogram1D();
    /// Prunes, normalises and tabulates `histogram` (see SetHistogram).
    CDistributionHistogram1D(const std::string& name, const std::string& keyString,
                             const Histogram& histogram);
    CDistributionHistogram1D(const CDistributionHistogram1D&) = default;
    CDistributionHistogram1D& operator=(const CDistributionHistogram1D&) = default;
    ~CDistributionHistogram1D() override;

    /// Replaces the held histogram by the pruned, normalised copy of `histogram` and rebuilds
    /// the rank table; the source is not changed. The held copy keeps the source's entry count
    /// and starts without per-bin errors.
    /// Throws boost::numeric::positive_overflow (negative_overflow) for a content of +infinity
    /// (-infinity) in the kept range; the distribution is then unchanged.
    void SetHistogram(const Histogram& histogram);
    /// The pruned, normalised histogram.
    const Histogram& GetHistogram() const { return m_histogram; }

    /// The held histogram's axis range and bin count.
    double LowerBound() const override;
    double UpperBound() const override;
    std::size_t GetNumBins() const override;
    /// GetXOfRank(GetRandomRank()).
    double GetRandomValue() const override;
    /// GetMean().
    double GetCentroid() const override;
    /// The same value as GetRMS().
    double GetSigma() const override;
    /// The square root of the held histogram's variance.
    double GetRMS() const override;
    /// The held histogram's mean.
    double GetMean() const override;
    /// The content of the bin holding x: 0 below LowerBound() and from UpperBound() on.
    double Eval(double x) const override;
    /// The largest content of the bins, and the centre of the first bin holding it.
    double GetMaximumValue() const override;
    double GetMaximumValueX() const override;
    /// The sum of content × width over the bins from the one holding a to the one holding b; a
    /// b on a bin's lower edge (within 1e-6) ends the range at the bin before. a = b gives 0
    /// and b < a the negative of the integral from b to a.
    double Integral(double a, double b) const override;
    /// Integral(LowerBound(), UpperBound()): 1 after normalisation (0 without weight).
    double Integral() const;
    boost::shared_ptr<CDistribution1D> Clone() const override;

private:
    /// The source without its empty end bins, as equal bins in single precision.
    static Histogram PruneHistogram(const Histogram& source);
    void Initialize(const Histogram& source);

    Histogram m_histogram;
};
