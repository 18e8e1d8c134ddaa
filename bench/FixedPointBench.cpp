// Run-time fixed point from a double plus a comparison (the entity-filter numeric test), against
// the same work done by hand with std::nearbyint and an integer compare; prints the ratio of the
// medians.
#include "orvane/core/FixedPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/MedianRatio.h"
#include "support/OutOfLine.h"

namespace
{

using Policy = geometrix::generic_run_time_scale_policy<100>;
using FixedRT =
    geometrix::fixed_point<geometrix::fixed_point_traits<geometrix::decimal_format_traits<int>,
                                                         Policy, geometrix::round_half_to_even>>;

const char* const kFixedPoint = "BM_FixedPointFromDoubleAndCompare";
const char* const kBaseline = "BM_NearbyintAndIntegerCompare";
constexpr int kRepetitions = 9;

// Entity values such as speeds and densities, with a share of exact ties.
const std::vector<double>& Values()
{
    static const std::vector<double> values = []
    {
        std::mt19937_64 random(2024);
        std::uniform_real_distribution<double> uniform(-100.0, 100.0);
        std::vector<double> v(4096);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = i % 8 == 0 ? std::floor(uniform(random) * 8.0) / 8.0 : uniform(random);
        return v;
    }();
    return values;
}

// The work under test: each entity value becomes a run-time fixed point with the constant's scale
// and is compared with it.
ORVANE_BENCH_OUT_OF_LINE int CountBelowFixedPoint(const double* values, std::size_t n,
                                                  const FixedRT& constant)
{
    int less = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const FixedRT entity(values[i], constant.get_scale_policy());
        less += entity < constant;
    }
    return less;
}

// The baseline: round half to even by the FPU's default mode, the same range test, int compare.
ORVANE_BENCH_OUT_OF_LINE int CountBelowNearbyint(const double* values, std::size_t n, double scale,
                                                 int constant)
{
    int less = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double y = std::nearbyint(values[i] * scale);
        if (!(y > -2147483649.0 && y < 2147483648.0))
            throw std::overflow_error("out of range");
        less += static_cast<int>(y) < constant;
    }
    return less;
}

int ExpectedCount()
{
    const FixedRT constant(12.5, Policy(2));
    return CountBelowFixedPoint(Values().data(), Values().size(), constant);
}

void BM_FixedPointFromDoubleAndCompare(benchmark::State& state)
{
    const std::vector<double>& values = Values();
    const FixedRT constant(12.5, Policy(2));
    for (auto _ : state)
    {
        // The data pointer passes through DoNotOptimize on every round, so the call is not hoisted.
        const double* data = values.data();
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(CountBelowFixedPoint(data, values.size(), constant));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_FixedPointFromDoubleAndCompare)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_NearbyintAndIntegerCompare(benchmark::State& state)
{
    const std::vector<double>& values = Values();
    // Read through volatile so that neither is a constant inside the loop (DoNotOptimize on a
    // double lvalue is unreliable with g++ in this Google Benchmark version).
    volatile double scaleSource = 10000.0;
    volatile int constantSource = 125000;
    const double scale = scaleSource;
    const int constant = constantSource;
    for (auto _ : state)
    {
        const double* data = values.data();
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(CountBelowNearbyint(data, values.size(), scale, constant));
    }
    if (CountBelowNearbyint(values.data(), values.size(), scale, constant) != ExpectedCount())
        state.SkipWithError("the fixed point and the baseline disagree");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_NearbyintAndIntegerCompare)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatio(
        argc, argv, kFixedPoint, kBaseline, "fixed_point / nearbyint baseline", kRepetitions, 1.5);
}
