// Histogram1D::Fill(x, w) against boost::histogram's weighted fill of the same data into the same
// binning (a regular axis, or a variable axis of the same edges, each with under- and overflow,
// into weight storage: Σw and Σw² per bin); prints the ratio of the medians for both binnings.
// Target: ratio <= 1.5.
#include "orvane/math/Histogram1D.h"

#include <benchmark/benchmark.h>
#include <boost/histogram.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

namespace bh = boost::histogram;
using Histogram = Orvane::Math::Histogram1D<double, double, double>;

constexpr std::size_t kCount = 1 << 16;
constexpr std::size_t kBins = 100;
constexpr int kRepetitions = 9;

struct Data
{
    std::vector<double> x;
    std::vector<double> w;
    std::vector<double> edges;
};

const Data& Inputs()
{
    static const Data data = []
    {
        std::mt19937_64 random(42);
        // A few percent of the values fall outside [-5, 5).
        std::normal_distribution<double> value(0.0, 2.0);
        std::uniform_real_distribution<double> weight(0.5, 2.0);
        Data d;
        for (std::size_t i = 0; i < kCount; ++i)
        {
            d.x.push_back(value(random));
            d.w.push_back(weight(random));
        }
        for (std::size_t i = 0; i <= kBins; ++i)
        {
            const double t = -1.0 + 2.0 * static_cast<double>(i) / kBins;
            d.edges.push_back(5.0 * t * (0.5 + 0.5 * t * t));
        }
        return d;
    }();
    return data;
}

template <class H>
void FillOurs(benchmark::State& state, H& h)
{
    const Data& d = Inputs();
    for (auto _ : state)
    {
        const double* x = d.x.data();
        const double* w = d.w.data();
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(w);
        // The returned bins are summed, not each passed through DoNotOptimize: its memory clobber
        // would force a reload of everything per fill, which the baseline loop does not pay.
        std::size_t bins = 0;
        for (std::size_t i = 0; i < kCount; ++i)
            bins += h.Fill(x[i], w[i]);
        benchmark::DoNotOptimize(bins);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(h.GetBinContent(kBins / 2));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

template <class H>
void FillBoost(benchmark::State& state, H& h)
{
    const Data& d = Inputs();
    for (auto _ : state)
    {
        const double* x = d.x.data();
        const double* w = d.w.data();
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(w);
        for (std::size_t i = 0; i < kCount; ++i)
            h(x[i], bh::weight(w[i]));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(h.at(static_cast<int>(kBins / 2)).value());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_Histogram1DFillFixed(benchmark::State& state)
{
    Histogram h(kBins, -5.0, 5.0);
    FillOurs(state, h);
}
BENCHMARK(BM_Histogram1DFillFixed)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_BoostHistogramFillRegular(benchmark::State& state)
{
    auto h = bh::make_weighted_histogram(bh::axis::regular<>(kBins, -5.0, 5.0));
    FillBoost(state, h);
}
BENCHMARK(BM_BoostHistogramFillRegular)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_Histogram1DFillVariable(benchmark::State& state)
{
    Histogram h(kBins, Inputs().edges.data());
    FillOurs(state, h);
}
BENCHMARK(BM_Histogram1DFillVariable)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_BoostHistogramFillVariable(benchmark::State& state)
{
    auto h = bh::make_weighted_histogram(bh::axis::variable<>(Inputs().edges));
    FillBoost(state, h);
}
BENCHMARK(BM_BoostHistogramFillVariable)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatios(
        argc, argv,
        {{"BM_Histogram1DFillFixed", "BM_BoostHistogramFillRegular",
          "Histogram1D::Fill / boost::histogram fill, fixed binning", 1.5},
         {"BM_Histogram1DFillVariable", "BM_BoostHistogramFillVariable",
          "Histogram1D::Fill / boost::histogram fill, variable binning", 1.5}},
        kRepetitions);
}
