// Random values of a histogram distribution with a 1,000-entry rank table against the baseline, a
// hand-written inverse-CDF lookup (std::mt19937, bisection and linear interpolation) on a copy of
// the same table; and building a histogram distribution from 10,000 and 100,000 bins, whose time
// per bin must stay flat (linear time). Prints the ratio of the medians of the draws (target
// <= 1.5) and the ratio of the times per bin (target near 1).
#include "orvane/math/DistributionHistogram1D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

constexpr int kDraws = 4096;
constexpr int kRepetitions = 9;

const char* const kOurs = "BM_GetRandomValue";
const char* const kBaseline = "BM_BaselineInverseCdf";
const char* const kBuildSmall = "BM_Build/10000Bins";
const char* const kBuildLarge = "BM_Build/100000Bins";

// A skewed source: decaying counts, so most draws land far from the cell n × rank.
CDistributionHistogram1D::Histogram Source(std::size_t bins)
{
    CDistributionHistogram1D::Histogram h(bins, 0.0, 100.0);
    for (std::size_t b = 1; b <= bins; ++b)
        h.SetBinContent(b, static_cast<float>(std::exp(-6.0 * b / bins) + 1e-3));
    return h;
}

const CDistributionHistogram1D& Distribution()
{
    static const CDistributionHistogram1D distribution("bench", "", Source(1000));
    return distribution;
}

void BM_BaselineInverseCdf(benchmark::State& state)
{
    const CDistributionHistogram1D& d = Distribution();
    const std::vector<double> table = std::as_const(d).GetRankArray();
    const double lo = d.LowerBound();
    const double w = (d.UpperBound() - lo) / static_cast<double>(table.size());
    std::mt19937 engine(42);
    double checksum = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < kDraws; ++k)
        {
            const double r = static_cast<std::uint32_t>(engine()) * (1.0 / 4294967296.0);
            const std::size_t i = std::min<std::size_t>(
                std::lower_bound(table.begin(), table.end(), r) - table.begin(), table.size() - 1);
            const double prev = i == 0 ? 0.0 : table[i - 1];
            const double left = lo + static_cast<double>(i) * w;
            checksum += left + w * (r - prev) / (table[i] - prev);
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_BaselineInverseCdf)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_GetRandomValue(benchmark::State& state)
{
    const CDistributionHistogram1D& d = Distribution();
    double checksum = d.GetRandomValue(); // the thread's first draw registers it
    for (auto _ : state)
    {
        for (int k = 0; k < kDraws; ++k)
            checksum += d.GetRandomValue();
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_GetRandomValue)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_Build(benchmark::State& state, std::size_t bins)
{
    const CDistributionHistogram1D::Histogram source = Source(bins);
    for (auto _ : state)
    {
        CDistributionHistogram1D d("bench", "", source);
        benchmark::DoNotOptimize(std::as_const(d).GetRankArray().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bins));
}
BENCHMARK_CAPTURE(BM_Build, 10000Bins, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Build, 100000Bins, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter;
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double ours = reporter.Median(kOurs);
    const double baseline = reporter.Median(kBaseline);
    if (ours > 0.0 && baseline > 0.0)
        std::printf("ratio GetRandomValue / hand-written inverse CDF, 1000 entries (medians of "
                    "%d): %.2f (target <= 1.5)\n",
                    kRepetitions, ours / baseline);
    const double small = reporter.Median(kBuildSmall);
    const double large = reporter.Median(kBuildLarge);
    if (small > 0.0 && large > 0.0)
        std::printf("build of 100000 bins: %.3f ms; time per bin 100000 / 10000 bins (medians of "
                    "%d): %.2f (linear near 1, quadratic near 10)\n",
                    large, kRepetitions, (large / 100000) / (small / 10000));
    benchmark::Shutdown();
    return 0;
}
