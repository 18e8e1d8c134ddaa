// Checked UnsignedInteger addition against the hand-written baseline, a raw 64-bit add with
// __builtin_add_overflow that maps overflow to the all-ones value; prints the ratio of the
// medians. Target: ratio <= 1.2.
#include "orvane/core/UnsignedInteger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/MedianRatio.h"
#include "support/OutOfLine.h"

namespace
{

using Index = Orvane::Math::UnsignedInteger<std::uint64_t>;
constexpr std::size_t kCount = 4096;
constexpr std::uint64_t kInvalid = std::numeric_limits<std::uint64_t>::max();
constexpr int kRepetitions = 9;

const char* const kChecked = "BM_CheckedUnsignedIntegerAdd";
const char* const kBaseline = "BM_BaselineBuiltinAddOverflow";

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

ORVANE_BENCH_OUT_OF_LINE std::uint64_t BaselineSum(const std::uint64_t* values,
                                                   const std::uint64_t* addends, std::size_t n)
{
    std::uint64_t checksum = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Same rule as the checked type: an all-ones input or a sum reaching all ones is invalid.
        // An all-ones input plus any addend carries or stays all ones, so the carry alone decides.
        // Written without a jump: a jump on the carry would be learnt by the branch predictor
        // over the repeated inputs, and the ratio would measure that instead of the checked type.
        std::uint64_t r = 0;
        const bool carry = __builtin_add_overflow(values[i], addends[i], &r);
        r |= std::uint64_t{0} - static_cast<std::uint64_t>(carry);
        checksum += r;
    }
    return checksum;
}

ORVANE_BENCH_OUT_OF_LINE std::uint64_t CheckedSum(const std::uint64_t* values,
                                                  const std::uint64_t* addends, std::size_t n)
{
    std::uint64_t checksum = 0;
    for (std::size_t i = 0; i < n; ++i)
        checksum += static_cast<std::uint64_t>(Index::FromRaw(values[i]) + addends[i]);
    return checksum;
}

// Runs one of the two loops; the pointers pass through DoNotOptimize on every round, so the
// compiler must assume new data each time and cannot hoist the call.
template <std::uint64_t (*Sum)(const std::uint64_t*, const std::uint64_t*, std::size_t)>
void RunSum(benchmark::State& state)
{
    const Data& d = Inputs();
    for (auto _ : state)
    {
        const std::uint64_t* values = d.values.data();
        const std::uint64_t* addends = d.addends.data();
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(addends);
        benchmark::DoNotOptimize(Sum(values, addends, kCount));
    }
    if (BaselineSum(d.values.data(), d.addends.data(), kCount) !=
        CheckedSum(d.values.data(), d.addends.data(), kCount))
        state.SkipWithError("the checked add and the baseline disagree");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_BaselineBuiltinAddOverflow(benchmark::State& state)
{
    RunSum<BaselineSum>(state);
}
BENCHMARK(BM_BaselineBuiltinAddOverflow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_CheckedUnsignedIntegerAdd(benchmark::State& state)
{
    RunSum<CheckedSum>(state);
}
BENCHMARK(BM_CheckedUnsignedIntegerAdd)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatio(argc, argv, kChecked, kBaseline,
                                                 "checked UnsignedInteger / builtin baseline",
                                                 kRepetitions, 1.2);
}
