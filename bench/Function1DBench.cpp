// CFunction1D evaluation against its baseline, a mu::Parser of the same expression with the same
// variables evaluated directly; prints the ratio of the medians. Target: ratio <= 1.1.
#include "orvane/math/Function1D.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

constexpr int kRepetitions = 9;
constexpr std::size_t kCount = 1024;
// Both names must match the benchmark functions below, as they select the medians to compare.
const char* const kOurs = "BM_Function1DEval";
const char* const kBaseline = "BM_BaselineMuParserEval";
// With the values used here, x = 7 gives 1 / sqrt(50 * pi) + 14 - 3, about 11.08.
const char* const kExpression = "exp(- (x-m)^2 / (2*s^2) ) / sqrt(2*pi*s^2) + 2*x + p1";

const std::vector<double>& Points()
{
    static const std::vector<double> points = []
    {
        std::vector<double> p;
        // Steps of 20 / 1024 from -10: index 512 gives 0 and the last gives 9.98046875, so every
        // point stays inside the range passed to CFunction1D.
        for (std::size_t i = 0; i < kCount; ++i)
            p.push_back(-10.0 + 20.0 * static_cast<double>(i) / kCount);
        return p;
    }();
    return points;
}

void BM_BaselineMuParserEval(benchmark::State& state)
{
    double x = 0.0;
    double m = 7.0;
    double s = 5.0;
    double pi = 3.14159265359;
    double p1 = -3.0;
    mu::Parser parser;
    // muParser keeps the addresses, so assigning x below is enough to change the next Eval without
    // parsing again. The variables are declared before the parser and so outlive it.
    parser.DefineVar("x", &x);
    parser.DefineVar("m", &m);
    parser.DefineVar("s", &s);
    parser.DefineVar("pi", &pi);
    parser.DefineVar("p1", &p1);
    parser.SetExpr(kExpression);
    const std::vector<double>& points = Points();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (double point : points)
        {
            x = point;
            sum += parser.Eval();
        }
        // Using the sum keeps the evaluations from being dropped as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_BaselineMuParserEval)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_Function1DEval(benchmark::State& state)
{
    // The constants must equal the baseline's variables, or the two sides would compute different
    // functions. Construction stays outside the timed loop.
    const Orvane::Math::CFunction1D f(
        kExpression, -10.0, 10.0, "x",
        {{"m", 7.0}, {"s", 5.0}, {"pi", 3.14159265359}, {"p1", -3.0}});
    const std::vector<double>& points = Points();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (double point : points)
            sum += f(point);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_Function1DEval)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatio(argc, argv, kOurs, kBaseline,
                                                 "CFunction1D / raw mu::Parser", kRepetitions, 1.1);
}
