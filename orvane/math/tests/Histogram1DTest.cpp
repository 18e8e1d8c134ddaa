// Tests of Histogram1D over double and float: filling, contents, errors, statistics, extrema,
// integrals, random values, interpolation and scaling, and a comparison with boost::histogram.
#include "orvane/math/Histogram1D.h"

#include <boost/histogram.hpp>
#include <boost/histogram/accumulators/weighted_mean.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{

using Orvane::Math::Histogram1D;

// The typed tests below run once per entry of Instances, with double and with float contents.
// Expected values therefore have to be representable in float or be compared with a tolerance.
template <class H>
class Histogram1DTyped : public ::testing::Test
{
};

using Instances =
    ::testing::Types<Histogram1D<double, double, double>, Histogram1D<float, double, double>>;
TYPED_TEST_SUITE(Histogram1DTyped, Instances);

// The type that GetBinContent returns, double or float here, used to cast weights and random
// numbers to what the histogram stores.
template <class H>
using Content = decltype(std::declval<H>().GetBinContent(0));

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Stats(const Histogram1D<double>& h)
{
    std::vector<double> s;
    h.GetStats(s);
    return s;
}

// The four sums come in the order weight, squared weight, weight times x, weight times x squared.
// One fill at 2.5 gives 1, 1, 2.5, 6.25.
template <class H>
std::vector<double> StatsOf(const H& h)
{
    std::vector<double> s;
    h.GetStats(s);
    return s;
}

TYPED_TEST(Histogram1DTyped, ConstructionAndGeometry)
{
    // Bins count from 1 to 10; entry 0 is the underflow and entry 11 the overflow.
    const TypeParam h(10, 0.0, 10.0);
    EXPECT_EQ(h.GetNumBins(), 10u);
    EXPECT_NEAR(h.GetBinLowEdge(1), 0.0, 1e-6);
    EXPECT_NEAR(h.GetBinWidth(1), 1.0, 1e-6);
    EXPECT_NEAR(h.GetBinLowEdge(10), 9.0, 1e-6);
    EXPECT_DOUBLE_EQ(h.GetXMin(), 0.0);
    EXPECT_DOUBLE_EQ(h.GetXMax(), 10.0);

    // A request for no bins is raised to one bin.
    TypeParam one(0, 0.0, 1.0);
    EXPECT_EQ(one.GetNumBins(), 1u);
    one.SetBinContent(2, 5); // three entries: 0, 1, 2
    EXPECT_THROW(one.SetBinContent(3, 5), std::out_of_range);

    // Without edges the four bins have equal width on [0, 1].
    const TypeParam unitRange(4, nullptr);
    EXPECT_FALSE(unitRange.IsVariableBinSize());
    EXPECT_DOUBLE_EQ(unitRange.GetXMax(), 1.0);
    const double edges[] = {0.0, 1.0, 3.0, 6.0};
    // Three bins need four edges; the last bin runs from 3 to 6.
    const TypeParam variable(3, edges);
    EXPECT_TRUE(variable.IsVariableBinSize());
    EXPECT_DOUBLE_EQ(variable.GetBinWidth(3), 3.0);
}

TYPED_TEST(Histogram1DTyped, IntegralIgnoresUnderflow)
{
    TypeParam h(10, 0.0, 10.0);
    h.SetBinContent(0, 100);
    for (std::size_t b = 1; b <= 10; ++b)
        h.SetBinContent(b, 1);
    EXPECT_DOUBLE_EQ(h.Integral(true), 10.0);
    EXPECT_DOUBLE_EQ(h.Integral(1, 10, true), h.Integral(true));
    // Each SetBinContent counts as one entry, the one for the underflow included, which makes 11.
    // The sum of weights leaves the underflow's 100 out.
    EXPECT_DOUBLE_EQ(h.GetCounts(), 11.0);
    EXPECT_DOUBLE_EQ(h.GetSumOfWeights(), 10.0);
}

TYPED_TEST(Histogram1DTyped, FillKeepsTheSums)
{
    TypeParam h(10, 0.0, 10.0);
    EXPECT_EQ(h.Fill(2.5), 3u);
    EXPECT_DOUBLE_EQ(h.GetCounts(), 1.0);
    EXPECT_EQ(StatsOf(h), (std::vector<double>{1, 1, 2.5, 6.25}));
    EXPECT_DOUBLE_EQ(h.GetMean(), 2.5);
    EXPECT_DOUBLE_EQ(h.GetVariance(), 0.0);

    TypeParam w(10, 0.0, 10.0);
    w.Fill(1.0, 2);
    w.Fill(3.0, 2);
    EXPECT_EQ(StatsOf(w)[0], 4.0);
    EXPECT_EQ(StatsOf(w)[1], 8.0);
    // Sums of 4, 8, 8 and 20 give an effective count of 4 * 4 / 8 = 2, a mean of 8 / 4 = 2 and a
    // variance of 20 / 4 - 2 * 2 = 1. The error of the mean is then sqrt(1 / 2), and that of sigma
    // sqrt(1 / (2 * 2)) = 0.5.
    EXPECT_DOUBLE_EQ(w.GetEffectiveCounts(), 2.0);
    EXPECT_DOUBLE_EQ(w.GetMean(), 2.0);
    EXPECT_DOUBLE_EQ(w.GetVariance(), 1.0);
    EXPECT_DOUBLE_EQ(w.GetSigma(), 1.0);
    EXPECT_DOUBLE_EQ(w.GetMeanError(), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(w.GetSigmaError(), 0.5);
}

TYPED_TEST(Histogram1DTyped, FillOutsideTheRange)
{
    TypeParam h(10, 0.0, 10.0);
    struct Case
    {
        double x;
        std::size_t bin;
    };
    // The upper edge 10 does not belong to the last bin and goes to the overflow, as does NaN.
    const Case cases[] = {{25.0, 11}, {10.0, 11}, {kNaN, 11}, {-0.5, 0}, {-1.0, 0}, {-50.0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(h.Fill(c.x), c.bin);
    }
    EXPECT_EQ(h.GetBinContent(11), 3);
    EXPECT_EQ(h.GetBinContent(0), 3);
    // Values outside the range count as entries but do not enter the sum of weights.
    EXPECT_DOUBLE_EQ(h.GetCounts(), 6.0);
    EXPECT_DOUBLE_EQ(h.GetSumOfWeights(), 0.0);
}

TYPED_TEST(Histogram1DTyped, SetBinContentMakesTheSumsStale)
{
    TypeParam h(10, 0.0, 10.0);
    h.Fill(7.5);
    h.SetBinContent(3, 4);
    // After a direct write the sums are rebuilt from contents and bin centres: bin 3 counts 4
    // times at 2.5 and bin 8 once at 7.5, which gives 17.5 / 5 = 3.5.
    EXPECT_DOUBLE_EQ(h.GetMean(), (4 * 2.5 + 1 * 7.5) / 5);
    TypeParam fresh(10, 0.0, 10.0);
    fresh.SetBinContent(3, 4);
    EXPECT_DOUBLE_EQ(fresh.GetMean(), 2.5);
    EXPECT_EQ(StatsOf(fresh), (std::vector<double>{4, 4, 10, 25}));
    // Sums put back are used again.
    fresh.PutStats({2, 3, 4, 10});
    // The mean now comes from the given sums, 4 / 2, and no longer from the bins, which would give
    // 2.5.
    EXPECT_DOUBLE_EQ(fresh.GetMean(), 2.0);
    EXPECT_THROW(fresh.PutStats({1, 2, 3}), std::invalid_argument);
    std::vector<double> s; // GetStats sizes its output
    fresh.GetStats(s);
    EXPECT_EQ(s.size(), 4u);
}

TYPED_TEST(Histogram1DTyped, Errors)
{
    TypeParam h(10, 0.0, 10.0);
    h.SetBinContent(1, 9);
    h.SetBinContent(2, -4);
    // Until errors are stored, the error is the square root of the absolute content: 3 for 9 and 2
    // for -4.
    EXPECT_DOUBLE_EQ(h.GetBinError(1), 3.0);
    EXPECT_DOUBLE_EQ(h.GetBinError(2), 2.0);
    // The first explicit error creates a list for all bins, filled from the contents at that
    // moment. Later SetBinContent calls do not update it, so bin 1 keeps 3 although its content
    // becomes 16.
    h.SetBinError(2, 0.5);
    EXPECT_DOUBLE_EQ(h.GetBinError(2), 0.5);
    EXPECT_DOUBLE_EQ(h.GetBinError(1), 3.0); // kept as of that moment
    h.SetBinContent(1, 16);
    EXPECT_DOUBLE_EQ(h.GetBinError(1), 3.0);
    // An error written past the end is ignored, whereas a content written there throws.
    h.SetBinError(500, 1.0); // past the list: nothing
    EXPECT_DOUBLE_EQ(h.GetBinError(1000), 0.0);

    TypeParam uncounted(3, 0.0, 3.0);
    // AddBinContent with a weight does not raise the entry count. With no entries counted, the new
    // error list starts from zeros, so bin 1 reads 0 and not the 2 that its content of 4 would
    // suggest.
    uncounted.AddBinContent(1, 4);
    uncounted.SetBinError(2, 0.5);
    EXPECT_DOUBLE_EQ(uncounted.GetBinError(1), 0.0);

    TypeParam all(2, 0.0, 2.0);
    // Two bins take four errors, since underflow and overflow have one each.
    const double errors[] = {1, 2, 3, 4};
    all.SetError(errors);
    EXPECT_DOUBLE_EQ(all.GetBinError(3), 4.0);
    double error = 0;
    EXPECT_DOUBLE_EQ(all.IntegralAndError(1, 2, error), 0.0);
    // Bins 1 and 2 carry the errors 2 and 3, which add in quadrature. Weighting by width changes
    // nothing below because the bins are 1 wide.
    EXPECT_DOUBLE_EQ(error, std::sqrt(4.0 + 9.0));
    all.IntegralAndError(1, 2, error, true);
    EXPECT_DOUBLE_EQ(error, std::sqrt(4.0 + 9.0));
    // New binning discards the stored errors.
    all.SetBins(3, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(all.GetBinError(1), 0.0);
}

TYPED_TEST(Histogram1DTyped, ReadsPastTheEndAndDefaultHistogram)
{
    TypeParam h(10, 0.0, 10.0);
    h.SetBinContent(11, 7);
    // Reading past the end yields the overflow entry, while writing past it throws and must leave
    // that entry unchanged.
    EXPECT_EQ(h.GetBinContent(1000), 7);
    EXPECT_THROW(h.SetBinContent(12, 1), std::out_of_range);
    EXPECT_THROW(h.AddBinContent(12), std::out_of_range);
    EXPECT_EQ(h.GetBinContent(11), 7);

    TypeParam byDefault;
    EXPECT_EQ(byDefault.GetBinContent(1000), 0);
    EXPECT_DOUBLE_EQ(byDefault.GetBinError(1), 0.0);
    EXPECT_DOUBLE_EQ(byDefault.GetSumOfWeights(), 0.0);
    EXPECT_EQ(byDefault.GetMaximumBin(), 1u); // its one bin reads 0
    EXPECT_EQ(byDefault.GetRandom(0.5), 0);
    // The first write creates the entries of the one default bin.
    EXPECT_EQ(byDefault.Fill(0.25), 1u);
    EXPECT_EQ(byDefault.GetBinContent(1), 1);
    TypeParam setFirst;
    setFirst.SetBinContent(2, 3);
    EXPECT_EQ(setFirst.GetBinContent(2), 3);
    // The default bin has the entries 0, 1 and 2, so 3 is already out of range even on the first
    // write.
    EXPECT_THROW(TypeParam().SetBinContent(3, 1), std::out_of_range);
    TypeParam addFirst;
    addFirst.AddBinContent(0);
    EXPECT_EQ(addFirst.GetBinContent(0), 1);
}

TYPED_TEST(Histogram1DTyped, IntegralRanges)
{
    TypeParam h(10, 0.0, 10.0);
    for (std::size_t b = 0; b <= 11; ++b)
        h.SetBinContent(b, static_cast<Content<TypeParam>>(b));
    // A last bin below the first means up to the end, overflow included, which sums to 56.
    EXPECT_DOUBLE_EQ(h.Integral(5, 3, false), 5 + 6 + 7 + 8 + 9 + 10 + 11);
    // A first bin beyond the overflow gives 0, while a last bin beyond it is cut back: 10 + 11 =
    // 21 for the range 10 to 50.
    EXPECT_DOUBLE_EQ(h.Integral(12, 20, false), 0.0);
    EXPECT_DOUBLE_EQ(h.Integral(2, 4, false), 9.0);
    EXPECT_DOUBLE_EQ(h.Integral(10, 50, false), 21.0);

    // Variable binning: the flow bins take the regular width.
    const double edges[] = {0.0, 1.0, 3.0, 6.0};
    TypeParam v(3, edges);
    for (std::size_t b = 0; b <= 4; ++b)
        v.SetBinContent(b, 1);
    // The regular width is (6 - 0) / 3 = 2, used for entries 0 and 4; the bins between them count
    // with their own widths 1, 2 and 3.
    EXPECT_DOUBLE_EQ(v.Integral(0, 4, true), 2.0 + 1.0 + 2.0 + 3.0 + 2.0);
}

TYPED_TEST(Histogram1DTyped, CumulativeTableAndRandomValues)
{
    TypeParam h(2, 0.0, 2.0);
    h.SetBinContent(1, 1);
    h.SetBinContent(2, 1);
    // The table is normalised, so its end value is 1 and not the total content of 2. It runs 0,
    // 0.5, 1, and r = 0.25 falls halfway into the first bin, at x = 0.5.
    EXPECT_DOUBLE_EQ(h.ComputeIntegral(), 1.0);
    struct Case
    {
        double r;
        double x;
    };
    // Inside [0, 1) as documented; outside it clamped to the range.
    const Case cases[] = {{0.0, 0.0},  {0.25, 0.5}, {0.5, 1.0}, {0.75, 1.5}, {0.999999, 1.999998},
                          {-0.1, 0.0}, {1.0, 2.0},  {1.5, 2.0}, {kNaN, 0.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.r);
        // For float contents the cast rounds 0.999999 slightly, by far less than the tolerance
        // below.
        const auto r = static_cast<Content<TypeParam>>(c.r);
        EXPECT_NEAR(h.GetRandom(r), c.x, 1e-6);
    }

    TypeParam zero(5, 0.0, 5.0);
    // An empty histogram cannot be normalised; the integral is 0 and a random value is 0 whatever
    // r is.
    EXPECT_DOUBLE_EQ(zero.ComputeIntegral(), 0.0);
    EXPECT_EQ(zero.GetRandom(0.3f), 0);
}

TYPED_TEST(Histogram1DTyped, RandomValuesFollowEveryChange)
{
    TypeParam h(2, 0.0, 2.0);
    h.AddBinContent(1);
    EXPECT_NEAR(h.GetRandom(0.5f), 0.5, 1e-6); // only bin 1
    h.AddBinContent(2, 3);                     // no change of the entry count
    // Contents 1 and 3 put the end of bin 1 at 0.25, so r = 0.5 lies (0.5 - 0.25) / 0.75 = 1/3
    // into bin 2. A table kept because the entry count is unchanged would still return 0.5.
    EXPECT_NEAR(h.GetRandom(0.5f), 1.0 + 1.0 / 3.0, 1e-6);
    h.Scale(-1.0);
    h.AddBinContent(1, 2); // contents -1+2, -3
    h.SetBins(20, 0.0, 20.0);
    h.AddBinContent(20, 5);
    // SetBins must have dropped the old contents 1 and -3. Bin 20 then holds the whole total, and
    // its middle is 19.5; leftovers would shift the result.
    EXPECT_NEAR(h.GetRandom(0.5f), 19.5, 1e-6);
    // A leading run of empty bins: r = 0 stays at the low edge.
    TypeParam gap(4, 0.0, 4.0);
    gap.AddBinContent(3, 2);
    EXPECT_NEAR(gap.GetRandom(0.5f), 2.5, 1e-6);
    EXPECT_NEAR(gap.GetRandom(0.0f), 0.0, 1e-6);
}

TYPED_TEST(Histogram1DTyped, Interpolate)
{
    TypeParam h(4, 0.0, 4.0);
    const Content<TypeParam> contents[] = {0, 10, 20, 30, 40, 0};
    h.SetContent(contents);
    // SetContent reads six values for four bins, underflow first and overflow last, and counts six
    // entries.
    EXPECT_DOUBLE_EQ(h.GetCounts(), 6.0);
    // Outside the first and last bin centres, 0.5 and 3.5, the content of that end bin is
    // returned, so the zeros in the flow bins have no effect. Between centres it is linear: 1.0
    // lies midway between 0.5 and 1.5 and gives (10 + 20) / 2 = 15.
    EXPECT_NEAR(h.Interpolate(0.2), 10, 1e-6);
    EXPECT_NEAR(h.Interpolate(3.9), 40, 1e-6);
    EXPECT_NEAR(h.Interpolate(1.0), 15, 1e-6);
    EXPECT_NEAR(h.Interpolate(2.0), 25, 1e-6);
    EXPECT_NEAR(h.Interpolate(-100.0), 10, 1e-6);
    EXPECT_NEAR(h.Interpolate(100.0), 40, 1e-6);
}

TYPED_TEST(Histogram1DTyped, Scale)
{
    TypeParam h(10, 0.0, 10.0);
    h.Fill(-3.0, 1);
    h.Fill(2.5, 2);
    h.Fill(4.5, 3);
    h.Fill(30.0, 1);
    const std::vector<double> before = StatsOf(h);
    h.Scale(2.0);
    // Underflow and overflow are scaled like the other bins.
    EXPECT_EQ(h.GetBinContent(0), 2);
    EXPECT_EQ(h.GetBinContent(3), 4);
    EXPECT_EQ(h.GetBinContent(5), 6);
    EXPECT_EQ(h.GetBinContent(11), 2);
    EXPECT_DOUBLE_EQ(h.GetCounts(), 4.0);
    const std::vector<double> after = StatsOf(h);
    EXPECT_DOUBLE_EQ(after[0], 2 * before[0]);
    // The second sum holds squared weights and so grows with the square of the factor, while the
    // entry count stays at 4.
    EXPECT_DOUBLE_EQ(after[1], 4 * before[1]);
    EXPECT_DOUBLE_EQ(after[2], 2 * before[2]);
    EXPECT_DOUBLE_EQ(after[3], 2 * before[3]);

    TypeParam half(4, 0.0, 2.0);
    for (std::size_t b = 0; b <= 5; ++b)
        half.SetBinContent(b, 1);
    // Stores the errors first, each sqrt(1) = 1, so that Scale has a list to adjust.
    half.Sumw2();
    half.Scale(2.0, true);
    for (std::size_t b = 0; b <= 5; ++b)
    {
        // With the width option the factor is divided by the bin width: 1 * 2 / 0.5 = 4, for
        // contents and errors alike. The flow bins use the width 0.5 too.
        EXPECT_EQ(half.GetBinContent(b), 4) << b;
        EXPECT_DOUBLE_EQ(half.GetBinError(b), 4.0) << b;
    }
    EXPECT_DOUBLE_EQ(half.GetCounts(), 6.0);
}

TYPED_TEST(Histogram1DTyped, Extrema)
{
    TypeParam h(3, 0.0, 3.0);
    h.SetBinContent(1, 5);
    h.SetBinContent(2, 7);
    h.SetBinContent(3, 7);
    h.SetBinContent(4, 100); // overflow: outside the working range
    std::size_t untouched = 77;
    // Bins 2 and 3 tie at 7 and the first one wins.
    EXPECT_EQ(h.GetMaximumBin(), 2u);
    EXPECT_EQ(h.GetMaximumBin(untouched), 2u);
    // The overload with an argument returns the same bin here and leaves the variable alone when
    // there is no tie to report beyond the first bin.
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(h.GetMinimumBin(), 1u);
    EXPECT_EQ(h.GetMinimumBin(untouched), 1u);
    // The argument is an exclusive limit: the largest content below 7 is 5, and the smallest above
    // 5 is 7. When nothing qualifies, the lowest or highest value of the content type comes back.
    EXPECT_EQ(h.GetMaximum(7), 5);
    EXPECT_EQ(h.GetMinimum(5), 7);
    EXPECT_EQ(h.GetMaximum(5), std::numeric_limits<Content<TypeParam>>::lowest());
    EXPECT_EQ(h.GetMinimum(7), std::numeric_limits<Content<TypeParam>>::max());
}

TYPED_TEST(Histogram1DTyped, CopiesAreIndependent)
{
    TypeParam h(3, 0.0, 3.0);
    h.Fill(1.5);
    // Creates the error list, so the copy has to duplicate the list as well as the contents.
    h.Sumw2();
    TypeParam copy(h);
    h.Fill(1.5);
    h.SetBinError(2, 9.0);
    EXPECT_EQ(copy.GetBinContent(2), 1);
    EXPECT_DOUBLE_EQ(copy.GetBinError(2), 1.0);
    copy = h;
    EXPECT_EQ(copy.GetBinContent(2), 2);
    EXPECT_DOUBLE_EQ(copy.GetBinError(2), 9.0);
}

TEST(Histogram1DFloat, ScaleOutOfRangeLeavesTheHistogramUnchanged)
{
    Histogram1D<float, double, double> h(3, 0.0, 3.0);
    h.Fill(0.5, 1.0f);
    h.SetBinContent(2, 1e10f);
    h.Sumw2();
    // 1e10 * 1e30 exceeds the float range, but bin 1 alone would fit with 1e30. The overflow must
    // therefore be found before any bin is written, or bin 1 would already be changed.
    EXPECT_THROW(h.Scale(1e30), boost::numeric::positive_overflow);
    EXPECT_THROW(h.Scale(-1e30), boost::numeric::negative_overflow);
    EXPECT_EQ(h.GetBinContent(1), 1.0f);
    EXPECT_EQ(h.GetBinContent(2), 1e10f);
    EXPECT_DOUBLE_EQ(h.GetCounts(), 2.0);
    EXPECT_DOUBLE_EQ(h.GetBinError(2), 1e5);
    // A float holds 1e10 exactly, so the sums can be compared exactly: weights 1 and 1e10 at the
    // bin centres 0.5 and 1.5.
    EXPECT_EQ(StatsOf(h), (std::vector<double>{1e10 + 1, 1e10 + 1, 1.5e10 + 0.5, 2.25e10 + 0.25}));
}

TEST(Histogram1DDouble, ScaleByHugeFactorIsStoredAsIs)
{
    Histogram1D<double> h(3, 0.0, 3.0);
    h.SetBinContent(2, 1e10);
    h.Scale(1e30);
    EXPECT_DOUBLE_EQ(h.GetBinContent(2), 1e40);
    EXPECT_EQ(Stats(h)[0], 1e40);
}

// 10^6 weighted fills against boost::histogram with the same binning, values outside the range
// and NaN included.
template <class H, class Axis>
void CompareWithBoostHistogram(H& ours, const Axis& axis)
{
    using T = Content<H>;
    namespace bh = boost::histogram;
    // Uses the content type of our histogram, so that both round alike when they add the same
    // weights in the same order. This is what allows the exact comparison of bins below.
    auto contents = bh::make_histogram_with(std::vector<T>(), axis);
    auto sums = bh::make_weighted_histogram(axis);
    // The fixed seed repeats the same fills in each run.
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> value(-6.0, 6.0);
    std::uniform_real_distribution<double> weight(0.25, 3.0);
    for (int i = 0; i < 1000000; ++i)
    {
        double x = value(random);
        if (i % 1000 == 0)
            x = kNaN;
        else if (i % 1001 == 0)
            x = i % 2 ? ours.GetXMin() : ours.GetXMax();
        // Rounded to the content type once, so that the three histograms receive the same weight.
        const T w = static_cast<T>(weight(random));
        ours.Fill(x, w);
        contents(x, bh::weight(w));
        sums(x, bh::weight(static_cast<double>(w)));
    }
    const std::size_t n = ours.GetNumBins();
    ASSERT_EQ(static_cast<std::size_t>(contents.axis().size()), n);
    for (auto&& cell : bh::indexed(contents, bh::coverage::all))
    {
        // boost numbers the underflow -1 and the first bin 0; adding 1 gives our numbering.
        const std::size_t b = static_cast<std::size_t>(cell.index() + 1);
        ASSERT_EQ(ours.GetBinContent(b), *cell) << b;
    }
    double sumW = 0;
    double sumW2 = 0;
    // The flow bins are included because the sums kept by Fill also take in values outside the
    // range, unlike GetSumOfWeights.
    for (auto&& cell : bh::indexed(sums, bh::coverage::all))
    {
        sumW += cell->value();
        sumW2 += cell->variance();
    }
    std::vector<double> s;
    ours.GetStats(s);
    EXPECT_NEAR(s[0], sumW, 1e-12 * sumW);
    EXPECT_NEAR(s[1], sumW2, 1e-12 * sumW2);
    // A NaN value makes the moments NaN; CompareMoments checks them on finite values.
    EXPECT_TRUE(std::isnan(ours.GetMean()));
}

template <class H>
void CompareMoments(H ours)
{
    namespace bh = boost::histogram;
    // Accumulates the unbinned values, so agreement shows that Fill adds up x itself and not bin
    // centres.
    boost::histogram::accumulators::weighted_mean<double> moments;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-6.0, 6.0);
    std::uniform_real_distribution<double> weight(0.25, 3.0);
    for (int i = 0; i < 1000000; ++i)
    {
        const double x = value(random);
        const auto w = static_cast<Content<H>>(weight(random));
        ours.Fill(x, w);
        moments(bh::weight(static_cast<double>(w)), x);
    }
    // boost's variance is the unbiased weighted one; ours is the plain second central moment.
    const double sw = moments.sum_of_weights();
    const double sw2 = moments.sum_of_weights_squared();
    // boost divides the weighted sum of squared deviations by sw - sw2 / sw; multiplying by that
    // and dividing by sw gives the plain form. For the values 1 and 3 with weight 2 each, sw = 4
    // and sw2 = 8, so boost's variance 2 becomes 2 * (4 - 2) / 4 = 1.
    const double plainVariance = moments.variance() * (sw - sw2 / sw) / sw;
    // The mean lies near 0, so its tolerance is absolute, while that of the variance is relative.
    EXPECT_NEAR(ours.GetMean(), moments.value(), 1e-9);
    EXPECT_NEAR(ours.GetVariance(), plainVariance, 1e-9 * plainVariance);
    EXPECT_NEAR(ours.GetEffectiveCounts(), sw * sw / sw2, 1e-6);
}

TYPED_TEST(Histogram1DTyped, AgreesWithBoostHistogramFixedBinning)
{
    TypeParam ours(100, -5.0, 5.0);
    CompareWithBoostHistogram(ours, boost::histogram::axis::regular<>(100, -5.0, 5.0));
    CompareMoments(TypeParam(100, -5.0, 5.0));
}

TYPED_TEST(Histogram1DTyped, AgreesWithBoostHistogramVariableBinning)
{
    std::vector<double> edges;
    // Steps from -5 to 4.99 give 28 edges. The signed square keeps them in increasing order and
    // makes the bins narrow near 0 and wide at the ends.
    for (double e = -5.0; e <= 5.0; e += 0.37)
        edges.push_back(e * std::fabs(e) / 5.0);
    // There is one bin fewer than edges. Both histograms get the identical edge values, so no
    // rounding of edges can put a fill into different bins.
    TypeParam ours(edges.size() - 1, edges.data());
    CompareWithBoostHistogram(ours, boost::histogram::axis::variable<>(edges));
    CompareMoments(TypeParam(edges.size() - 1, edges.data()));
}

} // namespace
