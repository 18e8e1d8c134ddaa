// Checked UnsignedInteger addition against the hand-written baseline, a raw 64-bit add with
// __builtin_add_overflow that maps overflow to the all-ones value. Target: ratio <= 1.2.
#include "orvane/core/UnsignedInteger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Index = Orvane::Math::UnsignedInteger<std::uint64_t>;
constexpr std::size_t kCount = 4096;
constexpr std::uint64_t kInvalid = std::numeric_limits<std::uint64_t>::max();

struct Data
{
    std::vector<std::uint64_t> values;
    std::vector<std::uint64_t> addends;
};

const Data& Inputs()
{
    static const Data data = []
    {
        std::mt19937_64 random(42);
        Data d;
        for (std::size_t i = 0; i < kCount; ++i)
        {
            // Mostly small values, with some near the top so both outcomes occur.
            const bool high = random() % 16 == 0;
            d.values.push_back(high ? kInvalid - (random() % 1000) : random() % 1000000);
            d.addends.push_back(random() % 2000);
        }
        return d;
    }();
    return data;
}

std::uint64_t BaselineSum(const Data& d)
{
    std::uint64_t checksum = 0;
    for (std::size_t i = 0; i < kCount; ++i)
    {
        std::uint64_t r = 0;
        // Same rule as the checked type: an all-ones input or a sum reaching all ones is invalid.
        if (d.values[i] == kInvalid || __builtin_add_overflow(d.values[i], d.addends[i], &r) ||
            r == kInvalid)
            r = kInvalid;
        checksum += r;
    }
    return checksum;
}

std::uint64_t CheckedSum(const Data& d)
{
    std::uint64_t checksum = 0;
    for (std::size_t i = 0; i < kCount; ++i)
        checksum += static_cast<std::uint64_t>(Index::FromRaw(d.values[i]) + d.addends[i]);
    return checksum;
}

void BM_BaselineBuiltinAddOverflow(benchmark::State& state)
{
    const Data& d = Inputs();
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineSum(d));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_BaselineBuiltinAddOverflow);

void BM_CheckedUnsignedIntegerAdd(benchmark::State& state)
{
    const Data& d = Inputs();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckedSum(d));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_CheckedUnsignedIntegerAdd);

// Both loops timed alternately in one run, reported as the ratio checked / baseline.
void BM_RatioCheckedToBaseline(benchmark::State& state)
{
    const Data& d = Inputs();
    std::chrono::nanoseconds baseline{0};
    std::chrono::nanoseconds checked{0};
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BaselineSum(d));
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CheckedSum(d));
        auto end = std::chrono::steady_clock::now();
        baseline += middle - start;
        checked += end - middle;
    }
    if (BaselineSum(d) != CheckedSum(d))
        state.SkipWithError("the checked add and the baseline disagree");
    state.counters["ratio"] =
        baseline.count() > 0 ? static_cast<double>(checked.count()) / baseline.count() : 0.0;
}
BENCHMARK(BM_RatioCheckedToBaseline);

} // namespace
