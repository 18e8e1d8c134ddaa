// Run-time fixed point from a double plus a comparison (the entity-filter numeric test), against
// the same work done by hand with std::nearbyint and an integer compare; prints the ratio.
#include "orvane/core/FixedPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Policy = geometrix::generic_run_time_scale_policy<100>;
using FixedRT =
    geometrix::fixed_point<geometrix::fixed_point_traits<geometrix::decimal_format_traits<int>,
                                                         Policy, geometrix::round_half_to_even>>;

const char* const kFixedPoint = "BM_FixedPointFromDoubleAndCompare";
const char* const kBaseline = "BM_NearbyintAndIntegerCompare";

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

void BM_FixedPointFromDoubleAndCompare(benchmark::State& state)
{
    const std::vector<double>& values = Values();
    const FixedRT constant(12.5, Policy(2));
    for (auto _ : state)
    {
        int less = 0;
        for (const double v : values)
        {
            const FixedRT entity(v, constant.get_scale_policy());
            less += entity < constant;
        }
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_FixedPointFromDoubleAndCompare);

// The baseline: round half to even by the FPU's default mode, the same range test, int compare.
void BM_NearbyintAndIntegerCompare(benchmark::State& state)
{
    const std::vector<double>& values = Values();
    const double scale = 10000.0;
    const int constant = 125000;
    for (auto _ : state)
    {
        int less = 0;
        for (const double v : values)
        {
            const double y = std::nearbyint(v * scale);
            if (!(y > -2147483649.0 && y < 2147483648.0))
                throw std::overflow_error("out of range");
            less += static_cast<int>(y) < constant;
        }
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_NearbyintAndIntegerCompare);

// Remembers each benchmark's CPU time so that the ratio can be printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark; otherwise its single run.
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                m_times[name] = run.GetAdjustedCPUTime();
                m_median[name] = true;
            }
            else if (run.run_type == Run::RT_Iteration && !m_median[name])
                m_times[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_median;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Time(kFixedPoint);
    const double baseline = reporter.Time(kBaseline);
    if (ours > 0.0 && baseline > 0.0)
        std::printf("ratio fixed_point / nearbyint baseline: %.2f (target <= 1.5)\n",
                    ours / baseline);
    benchmark::Shutdown();
    return 0;
}
