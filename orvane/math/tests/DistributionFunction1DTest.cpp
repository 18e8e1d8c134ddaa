// Tests of CDistributionFunction1D: rank table, statistics, caches, copies and random values.
#include "orvane/math/DistributionFunction1D.h"

#include "orvane/core/StandardException.h"
#include "orvane/math/MathRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DistributionTestSupport.h"

namespace
{

using Orvane::Math::CFunction1D;

// Counted raises this on each call and nothing here resets it, so a test takes a snapshot and
// looks at the difference. It is atomic so that calls from several threads would not lose counts.
std::atomic<long> g_evaluations{0};

// The result is 1 for each finite x, which makes the density flat while the side effect reveals
// how often it is evaluated.
double Counted(double x)
{
    ++g_evaluations;
    return 1.0 + 0.0 * x;
}

const char* const kCounted = "DistributionFunction1DTest_counted";

// Puts Counted into the shared registry under kCounted. This has to happen before a CFunction1D
// that names it is used; storing the same pointer under the same key again changes nothing.
void RegisterCounted()
{
    Orvane::Math::CustomFunctionRegistry::get_mutable_instance()[kCounted] = &Counted;
}

// The density is normalised over the whole real line but cut at ±100. Its integral is 1 to the
// tolerances used here only while m lies many s inside the range: with m = 7 and s = 5 the nearer
// bound is 18.6 s away.
CFunction1D Normal(double m, double s)
{
    return CFunction1D("exp(- (x-m)^2 / (2*s^2) ) / sqrt(2*pi*s^2)", -100.0, 100.0, "x",
                       {{"m", m}, {"s", s}, {"pi", 3.14159265359}});
}

// Reference law for the rank table. Using erfc instead of 1 + erf avoids cancellation in the lower
// tail; at x = m it gives 0.5 * erfc(0) = 0.5.
double NormalCdf(double x, double m, double s)
{
    return 0.5 * std::erfc(-(x - m) / (s * std::sqrt(2.0)));
}

using DistributionTestSupport::LogicErrorText;

TEST(DistributionFunction1D, UniformDensity)
{
    // The key text has seven fields, the last of which is what GetFunction returns. With 100 bins
    // on [0, 10] each cell is 0.1 wide.
    const CDistributionFunction1D d("uniform", "a,b,c,m,s,n,acceleration",
                                    CFunction1D("1", 0.0, 10.0));
    EXPECT_STREQ(d.GetName(), "uniform");
    EXPECT_EQ(d.GetFunction(), "acceleration");
    EXPECT_EQ(d.GetNumBins(), 100u);
    // Entry i holds the share of the integral up to the end of cell i, so the first entry is 0.01
    // and not 0.
    ASSERT_EQ(std::as_const(d).GetRankArray().size(), 100u);
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_NEAR(std::as_const(d).GetRankArray()[i], (i + 1) / 100.0, 1e-14) << "entry " << i;
    // The last entry is compared exactly, unlike those in the loop: if rounding left it a little
    // below 1, ranks just under 1 would fall beyond the table.
    EXPECT_EQ(std::as_const(d).GetRankArray().back(), 1.0);
    EXPECT_DOUBLE_EQ(d.LowerBound(), 0.0);
    EXPECT_DOUBLE_EQ(d.UpperBound(), 10.0);
    EXPECT_NEAR(d.GetMean(), 5.0, 1e-12);
    EXPECT_NEAR(d.GetSigma(), 10.0 / std::sqrt(12.0), 1e-12);
    EXPECT_NEAR(d.Integral(), 10.0, 1e-12);
    EXPECT_NEAR(d.Integral(2.0, 4.0), 2.0, 1e-12);
    // Swapped limits negate the result, and equal limits give exactly 0.
    EXPECT_NEAR(d.Integral(4.0, 2.0), -2.0, 1e-12);
    EXPECT_EQ(d.Integral(3.0, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(d.Eval(3.7), 1.0);
    // GetXOfRank and GetRankOfX are inverse to each other: a quarter of the weight lies below 2.5,
    // and 7.5 has three quarters below it.
    EXPECT_NEAR(d.GetXOfRank(0.25), 2.5, 1e-12);
    EXPECT_NEAR(d.GetRankOfX(7.5), 0.75, 1e-12);
    // 100 bin centres of width 0.1 weighted equally: variance 0.1² (100² - 1) / 12.
    EXPECT_NEAR(d.GetRMS(), std::sqrt(0.01 * 9999.0 / 12.0), 1e-12);
    // GetRMS sums over bin centres while GetSigma integrates the density, so they differ slightly:
    // about 2.88661 against 2.88675.
    EXPECT_NE(d.GetRMS(), d.GetSigma());
}

TEST(DistributionFunction1D, NormalDensityMomentsAndDraws)
{
    const CDistributionFunction1D d("normal", "", Normal(7.0, 5.0));
    EXPECT_NEAR(d.GetMean(), 7.0, 1e-8);
    EXPECT_NEAR(d.GetSigma(), 5.0, 1e-8);
    EXPECT_NEAR(d.Integral(), 1.0, 1e-10);
    // The position gets a looser tolerance than the value because the density is flat at its peak:
    // a shift of 1e-4 in x lowers it by a relative 1e-8 / 50 = 2e-10 only.
    EXPECT_NEAR(d.GetMaximumValueX(), 7.0, 1e-4);
    EXPECT_NEAR(d.GetMaximumValue(), 1.0 / std::sqrt(2 * 3.14159265359 * 25.0), 1e-8);
    // The table holds the normal distribution at the cell ends.
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_NEAR(std::as_const(d).GetRankArray()[i], NormalCdf(-100.0 + 2.0 * (i + 1), 7.0, 5.0),
                    1e-10);

    // A fixed seed before the first draw keeps the statistical limits below from failing at random
    // from run to run.
    MATH_RandomResetEverything(20240601);
    constexpr std::size_t kDraws = 1000000;
    std::vector<double> draws(kDraws);
    for (double& x : draws)
        x = d.GetRandomValue();
    // The sorted draws serve as the empirical distribution: the position of a value divided by
    // kDraws is the share of draws below it.
    std::sort(draws.begin(), draws.end());
    ASSERT_GE(draws.front(), -100.0);
    ASSERT_LT(draws.back(), 100.0);

    // Kolmogorov-Smirnov at the 0.1 % level: against the normal law at the cell ends (where
    // the table is exact; within a cell the draws follow the straight line between them), and
    // against the distribution's own piecewise-linear law everywhere.
    const double critical = 1.95 / std::sqrt(static_cast<double>(kDraws));
    // Largest distance over all 101 cell edges, both range ends included. The limit it must stay
    // under is 1.95 / 1000 = 0.00195.
    double atCellEnds = 0;
    for (int i = 0; i <= 100; ++i)
    {
        const double edge = -100.0 + 2.0 * i;
        const double empirical =
            static_cast<double>(std::lower_bound(draws.begin(), draws.end(), edge) -
                                draws.begin()) /
            kDraws;
        atCellEnds = std::max(atCellEnds, std::fabs(empirical - NormalCdf(edge, 7.0, 5.0)));
    }
    EXPECT_LT(atCellEnds, critical);
    double everywhere = 0;
    for (std::size_t k = 0; k < kDraws; ++k)
    {
        // The empirical distribution jumps from k / kDraws to (k + 1) / kDraws at draw k, so the
        // largest distance can sit on either side of the jump and both are compared.
        const double f = d.GetRankOfX(draws[k]);
        everywhere = std::max({everywhere, std::fabs(f - static_cast<double>(k) / kDraws),
                               std::fabs(f - static_cast<double>(k + 1) / kDraws)});
    }
    EXPECT_LT(everywhere, critical);
    // And between the cell ends the straight line stays close to the normal law.
    for (double x = -20.0; x <= 30.0; x += 0.37)
        EXPECT_NEAR(d.GetRankOfX(x), NormalCdf(x, 7.0, 5.0), 0.005) << "x " << x;
}

// Construction must accept a density without weight. Whatever divides by the total fails on use
// with the same text, whereas the plain integral just returns 0.
TEST(DistributionFunction1D, ZeroDensityConstructsButHasNoWeight)
{
    const CDistributionFunction1D d("zero", "", CFunction1D("0", 0.0, 10.0));
    const std::string zero = "Integral over range is zero.";
    EXPECT_EQ(LogicErrorText([&] { d.GetMean(); }), zero);
    EXPECT_EQ(LogicErrorText([&] { d.GetSigma(); }), zero);
    EXPECT_EQ(LogicErrorText([&] { d.GetRandomValue(); }), zero);
    EXPECT_EQ(LogicErrorText([&] { d.GetXOfRank(0.5); }), zero);
    EXPECT_EQ(LogicErrorText([&] { d.GetRankOfX(5.0); }), zero);
    EXPECT_EQ(d.Integral(), 0.0);
}

// Without a function, bounds and fit parameters are 0 and the table is empty although the bin
// count is already 100. Drawing reports the lack of a table, while Eval throws a
// StandardException.
TEST(DistributionFunction1D, DefaultIsEmptyUntilAFunctionIsSet)
{
    CDistributionFunction1D d;
    EXPECT_STREQ(d.GetName(), "");
    EXPECT_EQ(d.GetNumBins(), 100u);
    EXPECT_TRUE(std::as_const(d).GetRankArray().empty());
    EXPECT_EQ(d.GetFitParameters().centroid, 0.0);
    EXPECT_EQ(d.GetChiSquared(), 0.0);
    EXPECT_EQ(d.LowerBound(), 0.0);
    EXPECT_EQ(d.UpperBound(), 0.0);
    EXPECT_EQ(LogicErrorText([&] { d.GetRandomValue(); }), "Distribution has no rank table.");
    EXPECT_THROW(d.Eval(1.0), Orvane::Exception::StandardException);

    d.SetFunction(CFunction1D("x", 0.0, 2.0));
    ASSERT_EQ(std::as_const(d).GetRankArray().size(), 100u);
    // For the density x on [0, 2] the rank is x² / 4. Cell 49 ends at 50 * 0.02 = 1, which gives
    // 0.25, and the inverse lookup below returns to that same cell end.
    EXPECT_NEAR(std::as_const(d).GetRankArray()[49], 0.25, 1e-14);
    EXPECT_NEAR(d.GetXOfRank(0.25), 1.0, 1e-12);
}

TEST(DistributionFunction1D, SetFunctionReplacesTableAndCaches)
{
    CDistributionFunction1D d("d", "", CFunction1D("1", 0.0, 10.0));
    EXPECT_NEAR(d.Integral(), 10.0, 1e-12);
    // Reading both the integral and the RMS here fills the caches, so a value surviving
    // SetFunction would show up below.
    const double oldRms = d.GetRMS();

    d.SetFunction(CFunction1D("3", 0.0, 4.0));
    const CDistributionFunction1D fresh("fresh", "", CFunction1D("3", 0.0, 4.0));
    EXPECT_NEAR(d.Integral(), 12.0, 1e-12);
    // Exact equality with a newly built distribution shows that nothing of the old function enters
    // the result. The name, by contrast, is kept.
    EXPECT_EQ(d.GetRMS(), fresh.GetRMS());
    EXPECT_NE(d.GetRMS(), oldRms);
    EXPECT_EQ(std::as_const(d).GetRankArray(), std::as_const(fresh).GetRankArray());
    EXPECT_EQ(d.UpperBound(), 4.0);
    EXPECT_STREQ(d.GetName(), "d");
}

TEST(DistributionFunction1D, FailedSetFunctionLeavesTheDistribution)
{
    CDistributionFunction1D d("d", "", CFunction1D("1", 0.0, 10.0));
    EXPECT_NEAR(d.Integral(), 10.0, 1e-12);
    const std::vector<double> table = std::as_const(d).GetRankArray();
    // The expression cannot be parsed. Whether building the argument or setting it throws, the old
    // table, bounds, function and integral have to remain in place.
    EXPECT_THROW(d.SetFunction(CFunction1D("2*+", 0.0, 4.0)), Orvane::Exception::StandardException);
    EXPECT_EQ(std::as_const(d).GetRankArray(), table);
    EXPECT_EQ(d.UpperBound(), 10.0);
    EXPECT_DOUBLE_EQ(d.Eval(1.0), 1.0);
    EXPECT_NEAR(d.Integral(), 10.0, 1e-12);
}

TEST(DistributionFunction1D, CopiesComputeTheirOwnCaches)
{
    RegisterCounted();
    // The expression calls the registered function by name, and the last argument lists the custom
    // names it uses.
    const CFunction1D counted(std::string(kCounted) + "(x)", 0.0, 10.0, "x", {}, {kCounted});
    CDistributionFunction1D d("d", "a,b,c,m,s,n,f", counted);
    d.SetFitParameters({3.5, 0.25});
    // These two calls fill the caches of d before it is copied; the checks that follow depend on
    // that.
    const double integral = d.Integral();
    const double rms = d.GetRMS();

    // The original answers from its caches.
    long before = g_evaluations;
    EXPECT_EQ(d.Integral(), integral);
    EXPECT_EQ(d.GetRMS(), rms);
    EXPECT_EQ(g_evaluations, before);

    const CDistributionFunction1D copy(d);
    // The snapshot is taken after the copy is made, so evaluations during copying do not count.
    // Any increase then comes from the copy working out its own integral.
    before = g_evaluations;
    EXPECT_EQ(copy.Integral(), integral);
    EXPECT_GT(g_evaluations, before);
    before = g_evaluations;
    EXPECT_EQ(copy.GetRMS(), rms);
    // The RMS costs one evaluation per bin, hence exactly 100. For the integral only an increase
    // is required, as its number of evaluations is not fixed here.
    EXPECT_EQ(g_evaluations - before, 100);
    EXPECT_EQ(std::as_const(copy).GetRankArray(), std::as_const(d).GetRankArray());
    EXPECT_EQ(copy.GetCentroid(), 3.5);
    EXPECT_EQ(copy.GetChiSquared(), 0.25);
    EXPECT_EQ(copy.GetKey().ToString(), d.GetKey().ToString());

    // The target starts with filled caches of another density, whose integral is 2 / 3. Assignment
    // must drop them, or Integral would still return that old value.
    CDistributionFunction1D assigned("other", "", CFunction1D("x*x", -1.0, 1.0));
    assigned.Integral();
    assigned.GetRMS();
    assigned = d;
    before = g_evaluations;
    EXPECT_EQ(assigned.Integral(), integral);
    EXPECT_EQ(assigned.GetRMS(), rms);
    EXPECT_GT(g_evaluations, before);
    EXPECT_STREQ(assigned.GetName(), "d");
    EXPECT_EQ(assigned.GetCentroid(), 3.5);
    EXPECT_EQ(std::as_const(assigned).GetRankArray(), std::as_const(d).GetRankArray());
    EXPECT_EQ(assigned.UpperBound(), 10.0);
}

// The source is destroyed at the end of the inner block, so the assigned object and the clone can
// only answer if they hold everything they need themselves.
TEST(DistributionFunction1D, CopiesOutliveTheirSource)
{
    CDistributionFunction1D assigned;
    boost::shared_ptr<CDistribution1D> clone;
    {
        const CDistributionFunction1D source("s", "", CFunction1D("2*x", 0.0, 1.0));
        assigned = source;
        clone = source.Clone();
    }
    EXPECT_DOUBLE_EQ(assigned.Eval(0.25), 0.5);
    EXPECT_DOUBLE_EQ(clone->Eval(0.25), 0.5);
    EXPECT_NEAR(clone->GetMean(), 2.0 / 3.0, 1e-12);
    // Clone returns a base pointer but has to keep the derived type.
    EXPECT_NE(dynamic_cast<CDistributionFunction1D*>(clone.get()), nullptr);
    EXPECT_NEAR(assigned.GetXOfRank(0.25), 0.5, 1e-3);
}

// The centroid is the first fit parameter as set by the caller, not something computed from the
// density: it is 0 at first although the mean is 7.
TEST(DistributionFunction1D, CentroidIsTheFitParameter)
{
    CDistributionFunction1D d("d", "", Normal(7.0, 5.0));
    EXPECT_EQ(d.GetCentroid(), 0.0);
    d.SetFitParameters({-2.0, 11.0});
    EXPECT_EQ(d.GetCentroid(), -2.0);
    EXPECT_EQ(d.GetChiSquared(), 11.0);
    EXPECT_EQ(d.GetFitParameters().chiSquared, 11.0);
}

TEST(DistributionFunction1D, RandomValuesOnFourThreads)
{
    // One const distribution is shared by all threads, so drawing must tolerate concurrent calls.
    const CDistributionFunction1D d("d", "", CFunction1D("x", 0.0, 2.0));
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    // Each thread writes only to its own element of these vectors, which is why no lock is needed.
    std::vector<double> means(kThreads, 0.0);
    std::vector<int> outside(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The index t is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back(
            [&, t]
            {
                double sum = 0;
                for (int k = 0; k < kDraws; ++k)
                {
                    const double x = d.GetRandomValue();
                    sum += x;
                    // Written as a negated condition so that a NaN is counted as outside too.
                    if (!(x >= 0.0 && x < 2.0))
                        ++outside[t];
                }
                means[t] = sum / kDraws;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(outside[t], 0);
        // The standard deviation is sqrt(2 / 9), about 0.47, so the mean of 20000 draws has a
        // standard error near 0.0033 and the tolerance is about six of those.
        EXPECT_NEAR(means[t], 4.0 / 3.0, 0.02); // the density x / 2 on [0, 2]
    }
}

} // namespace
