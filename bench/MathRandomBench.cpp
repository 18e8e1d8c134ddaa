// One uniform draw through the per-thread RandomInteger against the baseline, a raw std::mt19937
// held by the drawing thread; at 1 and 8 threads. Prints the ratio of the medians at one thread
// (target <= 1.5) and each side's speed-up from 1 to 8 threads (target >= 7 for ours).
#include "orvane/math/MathRandom.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "support/MedianRatio.h"

namespace
{

constexpr int kDraws = 4096;
constexpr int kRepetitions = 9;

const char* const kOurs = "BM_RandomInteger";
const char* const kBaseline = "BM_BaselineStdMt19937";

void BM_BaselineStdMt19937(benchmark::State& state)
{
    std::mt19937 engine(42);
    std::uint64_t checksum = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            checksum += static_cast<std::uint32_t>(engine());
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_BaselineStdMt19937)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_RandomInteger(benchmark::State& state)
{
    std::uint64_t checksum = RandomInteger(); // the thread's first draw registers it
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            checksum += RandomInteger();
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_RandomInteger)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Real time: with 8 threads, time at 1 thread / time at 8 threads is the speed-up.
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double ours = reporter.Median(kOurs, 1);
    const double baseline = reporter.Median(kBaseline, 1);
    if (ours > 0.0 && baseline > 0.0)
        std::printf("ratio RandomInteger / std::mt19937 at 1 thread (medians of %d): %.2f "
                    "(target <= 1.5)\n",
                    kRepetitions, ours / baseline);
    for (const char* name : {kOurs, kBaseline})
    {
        const double one = reporter.Median(name, 1);
        const double eight = reporter.Median(name, 8);
        if (one > 0.0 && eight > 0.0)
            std::printf("speed-up of %s from 1 to 8 threads: %.2fx%s\n", name, one / eight,
                        name == kOurs ? " (target >= 7)" : "");
    }
    benchmark::Shutdown();
    return 0;
}
