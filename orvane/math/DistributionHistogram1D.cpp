// CDistributionHistogram1D: pruning, normalisation and the rank table of a histogram.
#include "orvane/math/DistributionHistogram1D.h"

#include <boost/make_shared.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// Turns measured counts into a distribution in one pass: end bins without weight are cut off, the
// rest is scaled, and running sums become the rank table. Histogram and table are replaced
// together, so the bounds, the statistics and the random draws describe the same data. This
// constructor skips that pass and leaves both at their defaults.
CDistributionHistogram1D::CDistributionHistogram1D() : CDistribution1D(std::string(), std::string())
{
}

CDistributionHistogram1D::CDistributionHistogram1D(const std::string& name,
                                                   const std::string& keyString,
                                                   const Histogram& histogram)
    : CDistribution1D(name, keyString)
{
    Initialize(histogram);
}

CDistributionHistogram1D::~CDistributionHistogram1D() = default;

void CDistributionHistogram1D::SetHistogram(const Histogram& histogram)
{
    Initialize(histogram);
}

CDistributionHistogram1D::Histogram
CDistributionHistogram1D::PruneHistogram(const Histogram& source)
{
    const std::size_t n = source.GetNumBins();
    // Bins count from 1. With contents 0, 0, 3, 0, 5, 0 on [0, 6], the two loops end at i = 3 and
    // j = 5, which leaves 3 bins on [2, 5] holding 3, 0, 5.
    std::size_t i = 1;
    std::size_t kept = n;
    double xLow = source.GetXMin();
    // Written as a negated "greater than" so that a NaN content counts as empty too.
    while (i <= n && !(source.GetBinContent(i) > 0))
    {
        xLow += source.GetBinWidth(i);
        ++i;
        --kept;
    }
    std::size_t j = n;
    double xHigh = source.GetXMax();
    // If no bin is above 0, i is already n + 1 and this loop does not run. As i is at least 1, the
    // test also stops the unsigned j from passing below 0.
    while (j >= i && !(source.GetBinContent(j) > 0))
    {
        xHigh -= source.GetBinWidth(j);
        --j;
        --kept;
    }
    // Only the outer edges carry over: two kept bins of widths 1 and 3 become two bins of width 2
    // with their contents unchanged.
    Histogram pruned(kept, xLow, xHigh);
    for (std::size_t k = i; k <= j; ++k)
    {
        // The range test throws for an infinite content.
        pruned.SetBinContent(
            k - i + 1, boost::numeric_cast<float>(static_cast<double>(source.GetBinContent(k))));
    }
    // Set after the filling loop, so the source's count is the last one written.
    pruned.SetCounts(source.GetCounts());
    return pruned;
}

void CDistributionHistogram1D::Initialize(const Histogram& source)
{
    // Everything is built aside and committed at the end, so a failure changes nothing.
    Histogram pruned = PruneHistogram(source);
    const std::size_t n = pruned.GetNumBins();
    const double total = pruned.Integral(true);
    // Without a usable total the contents stay unscaled. Otherwise 3, 0, 5 in bins of width 1 have
    // a total of 8 and become 0.375, 0, 0.625.
    if (total != 0 && std::isfinite(total))
        pruned.Scale(1.0 / total, false);

    // A running sum adds the same terms in the same order as an integral over bins 1..i.
    std::vector<double> table(n);
    // Summed in double although the contents are floats. The example gives the table 0.375, 0.375,
    // 1.
    double sum = 0;
    for (std::size_t b = 1; b <= n; ++b)
    {
        sum += static_cast<double>(pruned.GetBinContent(b)) * pruned.GetBinWidth(b);
        table[b - 1] = sum;
    }

    m_histogram = std::move(pruned);
    GetRankArray() = std::move(table);
    FinishRankTable();
}

double CDistributionHistogram1D::LowerBound() const
{
    return m_histogram.GetXMin();
}

double CDistributionHistogram1D::UpperBound() const
{
    return m_histogram.GetXMax();
}

std::size_t CDistributionHistogram1D::GetNumBins() const
{
    return m_histogram.GetNumBins();
}

double CDistributionHistogram1D::GetRandomValue() const
{
    return GetXOfRank(GetRandomRank());
}

double CDistributionHistogram1D::GetCentroid() const
{
    // A virtual call: a derived class that overrides GetMean moves the centroid with it.
    return GetMean();
}

double CDistributionHistogram1D::GetSigma() const
{
    // The qualified name ties this to this class's GetRMS, even if a derived class overrides that
    // method.
    return CDistributionHistogram1D::GetRMS();
}

double CDistributionHistogram1D::GetRMS() const
{
    return std::sqrt(m_histogram.GetVariance());
}

double CDistributionHistogram1D::GetMean() const
{
    return m_histogram.GetMean();
}

double CDistributionHistogram1D::Eval(double x) const
{
    // An x outside the axis falls in bin 0 or n + 1, which pruning never fills.
    return m_histogram.GetBinContent(m_histogram.FindBin(x));
}

double CDistributionHistogram1D::GetMaximumValue() const
{
    return m_histogram.GetMaximum(std::numeric_limits<float>::max());
}

double CDistributionHistogram1D::GetMaximumValueX() const
{
    return m_histogram.GetBinCenter(m_histogram.GetMaximumBin());
}

// Takes whole bins and never a part of one. With bins of width 1 on [2, 5], the range from 2.5 to
// 4 gives all of bins 1 and 2.
double CDistributionHistogram1D::Integral(double a, double b) const
{
    if (a == b)
        return 0.0;
    if (b < a)
        return -Integral(b, a);
    const std::size_t n = m_histogram.GetNumBins();
    const std::size_t first = m_histogram.FindBin(a);
    std::size_t last = m_histogram.FindBin(b);
    // A range that ends on a bin's lower edge does not take that bin.
    constexpr float kEdgeTolerance = 1e-6f;
    // The upper bound of the axis falls in bin n + 1, whose lower edge it is, so this step brings
    // the full range back to bins 1 to n.
    if (last != 1 && std::fabs(b - m_histogram.GetBinLowEdge(last)) < kEdgeTolerance)
        --last;
    if (last > n + 1)
        last = n + 1;
    // Happens when both ends lie just above the same edge: from 4 to 4.0000005 the last bin has
    // stepped back below the first.
    if (last < first)
        return 0.0;
    return m_histogram.Integral(first, last, true);
}

double CDistributionHistogram1D::Integral() const
{
    return Integral(LowerBound(), UpperBound());
}

boost::shared_ptr<CDistribution1D> CDistributionHistogram1D::Clone() const
{
    return boost::make_shared<CDistributionHistogram1D>(*this);
}
