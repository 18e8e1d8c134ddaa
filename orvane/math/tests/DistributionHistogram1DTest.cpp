// Tests of CDistributionHistogram1D: pruning, normalisation, rank table, integrals and errors.
#include "orvane/math/DistributionHistogram1D.h"

#include "orvane/math/MathRandom.h"

#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DistributionTestSupport.h"

namespace
{

using Histogram = CDistributionHistogram1D::Histogram;

// Histogram bins are numbered from 1, so element b of the list goes to bin b + 1. Bins beyond the
// end of a shorter list are not set.
Histogram FixedSource(std::size_t n, double min, double max, const std::vector<float>& bins)
{
    Histogram h(n, min, max);
    for (std::size_t b = 0; b < bins.size(); ++b)
        h.SetBinContent(b + 1, bins[b]);
    return h;
}

// 10 bins on [0, 10], bins 3 to 8 holding 1, 2, 3, 3, 2, 1.
Histogram Example()
{
    // The contents add up to 12, which is why the expected values in the tests below are written
    // as twelfths.
    return FixedSource(10, 0.0, 10.0, {0, 0, 1, 2, 3, 3, 2, 1, 0, 0});
}

// Reads bins 1 to GetNumBins() inclusive, so element 0 of the result is bin 1.
std::vector<double> Contents(const Histogram& h)
{
    std::vector<double> contents;
    for (std::size_t b = 1; b <= h.GetNumBins(); ++b)
        contents.push_back(h.GetBinContent(b));
    return contents;
}

using DistributionTestSupport::LogicErrorText;

TEST(DistributionHistogram1D, PrunesNormalisesAndTabulates)
{
    const Histogram source = Example();
    const CDistributionHistogram1D d("h", "a,b,c,f,g,sc,clearance-noise", source);
    EXPECT_STREQ(d.GetName(), "h");
    EXPECT_EQ(d.GetFunction(), "clearance-noise");
    // Two empty bins are dropped at either end, which leaves 10 - 4 = 6 bins and moves the bounds
    // from [0, 10] to [2, 8].
    EXPECT_EQ(d.GetNumBins(), 6u);
    EXPECT_EQ(d.LowerBound(), 2.0);
    EXPECT_EQ(d.UpperBound(), 8.0);
    const double twelfths[] = {1, 2, 3, 3, 2, 1};
    // Running sums of the contents: 1, 1 + 2 = 3, 3 + 3 = 6 and so on up to 12, each divided by
    // the total.
    const double ranks[] = {1, 3, 6, 9, 11, 12};
    ASSERT_EQ(std::as_const(d).GetRankArray().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(d.GetHistogram().GetBinContent(i + 1), twelfths[i] / 12, 1e-7);
        EXPECT_NEAR(std::as_const(d).GetRankArray()[i], ranks[i] / 12, 1e-7);
    }
    EXPECT_EQ(std::as_const(d).GetRankArray().back(), 1.0);
    // Pruning and scaling change the contents but not the number of counts.
    EXPECT_EQ(d.GetHistogram().GetCounts(), source.GetCounts());
    // The source stays as it was.
    EXPECT_EQ(Contents(source), Contents(Example()));
    EXPECT_EQ(source.GetNumBins(), 10u);
}

TEST(DistributionHistogram1D, Integrals)
{
    const CDistributionHistogram1D d("h", "", Example());
    struct Case
    {
        double a;
        double b;
        double twelfths;
    };
    // A limit inside a bin takes in the whole bin, with no interpolation: 2.5 to 4.5 touches the
    // bins holding 1, 2 and 3 and gives 6, where a proportional share would be 4. An upper limit
    // on an edge leaves out the bin starting there, so 2 to 4 gives 1 + 2 = 3, and ending 1e-7
    // past the edge at 3 still adds nothing. Equal limits give 0, parts outside the range add
    // nothing, and swapped limits change the sign.
    const Case cases[] = {
        {2, 8, 12},    {2, 4, 3},    {4, 4, 0},     {4.5, 4.5, 0}, {4, 2, -3},
        {2.5, 4.5, 6}, {0, 100, 12}, {-5, 2.5, 1},  {7.5, 20, 1},  {3, 3.0000001, 0},
        {8, 9, 0},     {2, 2.5, 1},  {100, 0, -12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(d.Integral(c.a, c.b), c.twelfths / 12, 1e-7) << c.a << " to " << c.b;
    EXPECT_NEAR(d.Integral(), 1.0, 1e-7);
}

TEST(DistributionHistogram1D, EvalAndStatistics)
{
    const CDistributionHistogram1D d("h", "", Example());
    // Outside the range the value is 0. The lower bound belongs to the first bin, but the upper
    // bound is already outside: 2.0 gives 1 / 12 and 8.0 gives 0.
    EXPECT_EQ(d.Eval(d.LowerBound() - 100), 0.0);
    EXPECT_EQ(d.Eval(1.999), 0.0);
    EXPECT_EQ(d.Eval(8.0), 0.0);
    EXPECT_EQ(d.Eval(1e9), 0.0);
    EXPECT_NEAR(d.Eval(2.0), 1.0 / 12, 1e-7);
    // The value is constant across a bin, so 5.99 still reads the bin from 5 to 6.
    EXPECT_NEAR(d.Eval(5.99), 3.0 / 12, 1e-7);
    // The bin centres 2.5 .. 7.5 weighted 1, 2, 3, 3, 2, 1.
    EXPECT_NEAR(d.GetMean(), 5.0, 1e-6);
    // The weighted squares of the centres add up to 323, so the variance is 323 / 12 - 25, about
    // 1.917.
    EXPECT_NEAR(d.GetRMS(), std::sqrt(323.0 / 12 - 25), 1e-6);
    // For a histogram the sigma is the RMS and the centroid is the mean, hence the exact
    // comparisons.
    EXPECT_EQ(d.GetSigma(), d.GetRMS());
    EXPECT_EQ(d.GetCentroid(), d.GetMean());
    EXPECT_NEAR(d.GetMaximumValue(), 3.0 / 12, 1e-7);
    EXPECT_EQ(d.GetMaximumValueX(), 4.5); // the first of the two largest bins
}

TEST(DistributionHistogram1D, EmptyBinsInsideTheRangeStay)
{
    // Non-positive bins are pruned only at the ends: -1, 0 in front and -2 at the back go, while
    // -1 and 0 between the positive bins stay. The remaining 2, -1, 0, 3 add up to 4, by which
    // they are divided.
    const CDistributionHistogram1D d("h", "", FixedSource(7, 0, 7, {-1, 0, 2, -1, 0, 3, -2}));
    EXPECT_EQ(d.GetNumBins(), 4u);
    EXPECT_EQ(d.LowerBound(), 2.0);
    EXPECT_EQ(d.UpperBound(), 6.0);
    const std::vector<double> contents = Contents(d.GetHistogram());
    const double expected[] = {0.5, -0.25, 0, 0.75};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(contents[i], expected[i], 1e-7);
    // The negative bin makes the running sum fall from 0.5 to 0.25, so the table is not sorted and
    // a plain binary search could not be relied on.
    const std::vector<double> table = {0.5, 0.25, 0.25, 1.0};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(std::as_const(d).GetRankArray()[i], table[i], 1e-7);
    // The dip is found by the stepwise search from cell 4 × rank.
    EXPECT_NEAR(d.GetXOfRank(0.4), 2.8, 1e-6);
    // The search starts at cell 4 * 0.6 = 2.4, thus cell 2, whose entry 0.25 is too small, and
    // moves on to cell 3. Interpolating there from 0.25 to 1 gives about 5.467.
    EXPECT_NEAR(d.GetXOfRank(0.6), 5.0 + (0.6 - 0.25) / 0.75, 1e-6);
}

TEST(DistributionHistogram1D, VariableBinsBecomeEqualBins)
{
    // The bins are 1, 2, 3 and 4 wide. Only the middle two have content, so the range becomes [1,
    // 6] with two equal bins of width 2.5.
    const double edges[] = {0, 1, 3, 6, 10};
    Histogram source(4, edges);
    source.SetBinContent(2, 2);
    source.SetBinContent(3, 4);
    const CDistributionHistogram1D d("h", "", source);
    EXPECT_EQ(d.GetNumBins(), 2u);
    EXPECT_EQ(d.LowerBound(), 1.0);
    EXPECT_EQ(d.UpperBound(), 6.0);
    EXPECT_FALSE(d.GetHistogram().IsVariableBinSize());
    // Contents move over bin by bin and are not spread again by their old widths. The total is (2
    // + 4) * 2.5 = 15, so the bins become 2 / 15 and 4 / 15, and the first one carries 2.5 * 2 /
    // 15 = 1 / 3 of the weight.
    EXPECT_NEAR(d.GetHistogram().GetBinContent(1), 2.0 / 15, 1e-7);
    EXPECT_NEAR(d.GetHistogram().GetBinContent(2), 4.0 / 15, 1e-7);
    EXPECT_NEAR(std::as_const(d).GetRankArray()[0], 1.0 / 3, 1e-7);
    EXPECT_NEAR(d.Integral(), 1.0, 1e-7);
}

TEST(DistributionHistogram1D, RankTableMatchesTheHistogramsIntegralsExactly)
{
    // A fixed seed gives the same contents on each run. The loop below counts on 1000 bins
    // remaining, so the first and last must be positive and escape pruning.
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> uniform(0.0f, 5.0f);
    std::vector<float> bins(1000);
    for (float& b : bins)
        b = uniform(engine);
    const CDistributionHistogram1D d("h", "", FixedSource(1000, -3.0, 17.0, bins));
    const Histogram& h = d.GetHistogram();
    // After normalisation the total is 1 only up to rounding, so the expected entries are still
    // divided by it. The comparison is exact, which means the table has to be summed in a way that
    // rounds just like Integral.
    const double total = h.Integral(1, 1000, true);
    for (std::size_t i = 1; i <= 1000; ++i)
        ASSERT_EQ(std::as_const(d).GetRankArray()[i - 1], h.Integral(1, i, true) / total)
            << "entry " << i;
}

TEST(DistributionHistogram1D, DrawsFollowTheBins)
{
    MATH_RandomResetEverything(77);
    const CDistributionHistogram1D d("h", "", Example());
    constexpr int kDraws = 200000;
    int perBin[6] = {};
    for (int k = 0; k < kDraws; ++k)
    {
        const double x = d.GetRandomValue();
        ASSERT_GE(x, 2.0);
        ASSERT_LT(x, 8.0);
        // Bins are 1 wide from 2.0 on, so cutting off the fraction of x - 2 gives the index. The
        // two assertions above end the test before a value outside [2, 8) could index past the
        // array.
        ++perBin[static_cast<int>(x - 2.0)];
    }
    const double twelfths[] = {1, 2, 3, 3, 2, 1};
    // For a share of 0.25 the standard deviation over 200000 draws is about 0.001, so the
    // tolerance is roughly four of them.
    for (int b = 0; b < 6; ++b)
        EXPECT_NEAR(perBin[b] / double(kDraws), twelfths[b] / 12, 0.004) << "bin " << b;
}

// With no positive bin to keep, the result is a single bin rather than none. The integral is 0,
// and drawing or converting between ranks and positions fails with the same text as for a zero
// function.
TEST(DistributionHistogram1D, SourceWithoutWeight)
{
    for (const std::vector<float>& bins :
         {std::vector<float>{0, 0, 0, 0}, std::vector<float>{-1, 0, -2, 0}})
    {
        const CDistributionHistogram1D d("h", "", FixedSource(4, 0, 4, bins));
        EXPECT_EQ(d.GetNumBins(), 1u);
        EXPECT_EQ(d.Integral(), 0.0);
        EXPECT_EQ(std::as_const(d).GetRankArray().size(), 1u);
        const std::string zero = "Integral over range is zero.";
        EXPECT_EQ(LogicErrorText([&] { d.GetRandomValue(); }), zero);
        EXPECT_EQ(LogicErrorText([&] { d.GetXOfRank(0.5); }), zero);
        EXPECT_EQ(LogicErrorText([&] { d.GetRankOfX(1.0); }), zero);
    }

    CDistributionHistogram1D replaced("h", "", Example());
    // A source without weight is accepted and replaces the old contents, so drawing fails until a
    // histogram with weight is set again.
    replaced.SetHistogram(FixedSource(3, 0, 3, {0, 0, 0}));
    EXPECT_EQ(LogicErrorText([&] { replaced.GetRandomValue(); }), "Integral over range is zero.");
    replaced.SetHistogram(Example());
    EXPECT_NO_THROW(replaced.GetRandomValue());
}

TEST(DistributionHistogram1D, InfiniteBinLeavesTheDistributionUnchanged)
{
    const float inf = std::numeric_limits<float>::infinity();
    CDistributionHistogram1D d("h", "", Example());
    const std::vector<double> table = std::as_const(d).GetRankArray();
    const std::vector<double> contents = Contents(d.GetHistogram());

    // The infinite bin stands between positive ones, so pruning cannot remove it and the
    // conversion throws. The sign decides which of the two exceptions it is.
    EXPECT_THROW(d.SetHistogram(FixedSource(4, 0, 4, {1, inf, 2, 0})),
                 boost::numeric::positive_overflow);
    EXPECT_THROW(d.SetHistogram(FixedSource(4, 0, 4, {1, -inf, 2, 0})),
                 boost::numeric::negative_overflow);
    // Table, contents, bin count and bounds are all compared with the state before the failed
    // calls, so a partial update would be noticed.
    EXPECT_EQ(std::as_const(d).GetRankArray(), table);
    EXPECT_EQ(Contents(d.GetHistogram()), contents);
    EXPECT_EQ(d.GetNumBins(), 6u);
    EXPECT_EQ(d.LowerBound(), 2.0);
    EXPECT_EQ(d.UpperBound(), 8.0);
    EXPECT_NEAR(d.Integral(), 1.0, 1e-7);

    // An infinite bin among the empty ends is pruned like any other non-positive one.
    EXPECT_NO_THROW(d.SetHistogram(FixedSource(4, 0, 4, {-inf, 1, 1, 0})));
    EXPECT_EQ(d.GetNumBins(), 2u);
    // Positive infinity in an end bin is not pruned, because it is greater than 0; the constructor
    // throws just as SetHistogram does.
    EXPECT_THROW(CDistributionHistogram1D("h", "", FixedSource(2, 0, 2, {inf, 1})),
                 boost::numeric::positive_overflow);
}

TEST(DistributionHistogram1D, SetHistogramReplacesEverything)
{
    CDistributionHistogram1D d("h", "", Example());
    d.SetHistogram(FixedSource(4, 10, 14, {0, 1, 1, 0}));
    EXPECT_EQ(d.GetNumBins(), 2u);
    EXPECT_EQ(d.LowerBound(), 11.0);
    EXPECT_EQ(d.UpperBound(), 13.0);
    // Exact comparison works because 1 / 2 and 2 / 2 have no rounding error.
    EXPECT_EQ(std::as_const(d).GetRankArray(), (std::vector<double>{0.5, 1.0}));
    EXPECT_NEAR(d.GetMean(), 12.0, 1e-9);
    // Rank 0.75 lies halfway between the entries 0.5 and 1, hence in the middle of the second bin,
    // [12, 13].
    EXPECT_NEAR(d.GetXOfRank(0.75), 12.5, 1e-9);
}

TEST(DistributionHistogram1D, DefaultHasNoRankTable)
{
    const CDistributionHistogram1D d;
    EXPECT_STREQ(d.GetName(), "");
    EXPECT_TRUE(std::as_const(d).GetRankArray().empty());
    EXPECT_EQ(LogicErrorText([&] { d.GetRandomValue(); }), "Distribution has no rank table.");
    // Eval on a default histogram distribution returns 0, whereas a default function distribution
    // throws.
    EXPECT_EQ(d.Eval(0.5), 0.0);
}

TEST(DistributionHistogram1D, CopiesAreIndependent)
{
    CDistributionHistogram1D d("h", "", Example());
    // Clone, copy constructor and assignment are all exercised before d is given another
    // histogram, so sharing data with d would make the checks in the loop fail.
    const boost::shared_ptr<CDistribution1D> clone = d.Clone();
    const CDistributionHistogram1D copy(d);
    CDistributionHistogram1D assigned;
    assigned = d;
    d.SetHistogram(FixedSource(2, 0, 2, {1, 3}));
    // The casts give the elements one common type, without which the braced list could not be used
    // in the loop.
    for (const CDistribution1D* other : {static_cast<const CDistribution1D*>(clone.get()),
                                         static_cast<const CDistribution1D*>(&copy),
                                         static_cast<const CDistribution1D*>(&assigned)})
    {
        EXPECT_EQ(other->GetNumBins(), 6u);
        EXPECT_NEAR(other->Integral(2, 4), 0.25, 1e-7);
        EXPECT_NEAR(std::as_const(*other).GetRankArray()[1], 0.25, 1e-7);
        // The third entry is 6 / 12, so rank 0.5 falls on the end of the third bin, at 2 + 3 = 5.
        EXPECT_NEAR(other->GetXOfRank(0.5), 5.0, 1e-6);
    }
    EXPECT_NE(dynamic_cast<const CDistributionHistogram1D*>(clone.get()), nullptr);
    EXPECT_EQ(d.GetNumBins(), 2u);
}

} // namespace
