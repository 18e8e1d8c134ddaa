// Scoped timers nested three deep against the hand-written baseline, two steady_clock::now()
// calls per timer (the clock reads a timer cannot avoid); prints the ratio of the medians and
// the time per timer. Target: at most 150 ns per timer's construction and destruction.
#include "orvane/core/ScopedTimer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

constexpr int kRepetitions = 9;
constexpr std::size_t kNames = 100;
constexpr int kDepth = 3;

const char* const kTimers = "BM_ScopedTimerNested3";
const char* const kBaseline = "BM_BaselineTwoNowCallsNested3";

// 100 distinct names of 20 characters, longer than the string's inline buffer.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> v;
        for (std::size_t i = 0; i < kNames; ++i)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "Module::Function%04zu", i);
            v.emplace_back(buffer);
        }
        return v;
    }();
    return names;
}

void BM_ScopedTimerNested3(benchmark::State& state)
{
    const auto& names = Names();
    std::size_t i = 0;
    for (auto _ : state)
    {
        Orvane::Utility::CScopedTimer outer(names[i]);
        {
            Orvane::Utility::CScopedTimer middle(names[(i + 1) % kNames]);
            {
                Orvane::Utility::CScopedTimer inner(names[(i + 2) % kNames]);
                benchmark::ClobberMemory();
            }
        }
        i = (i + 3) % kNames;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDepth);
}
BENCHMARK(BM_ScopedTimerNested3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_BaselineTwoNowCallsNested3(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        const auto outerStart = Clock::now();
        {
            const auto middleStart = Clock::now();
            {
                const auto innerStart = Clock::now();
                benchmark::ClobberMemory();
                benchmark::DoNotOptimize(Clock::now() - innerStart);
            }
            benchmark::DoNotOptimize(Clock::now() - middleStart);
        }
        benchmark::DoNotOptimize(Clock::now() - outerStart);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDepth);
}
BENCHMARK(BM_BaselineTwoNowCallsNested3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatio(argc, argv, kTimers, kBaseline,
                                                 "scoped timers / two now() calls, per timer",
                                                 kRepetitions, 150.0 / 40.0);
}
