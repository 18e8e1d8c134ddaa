// Boolean expressions over a data registry against hand-written code doing the same work:
// evaluation of "[a + b - c < d] AND [e > 5]" against the same double arithmetic written out
// (target <= 10 ns per clause, no heap allocation per evaluation), an update through a statistic
// subject against a std::map assignment, and the compile of 1,000 expressions against 10,000
// names against the same compile against only the names they use. Prints the ratios of medians.
#include "orvane/host/IConditionalExpressionDataRegistry.h"
#include "orvane/host/ISubject.h"
#include "orvane/logic/BooleanExpression.h"
#include "orvane/logic/DataRegistry.h"
#include "orvane/logic/Observer.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

namespace
{
std::size_t g_allocations = 0;
} // namespace

// Counts every allocation of the process (the library's too: it calls this operator new).
// Not inlined, so the compiler never pairs a visible malloc with a visible free across them.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

using Orvane::Utility::Delegation::CAnalysisStatisticSubject;
using Orvane::Utility::Delegation::IObserver;
using Orvane::Utility::Logic::CBooleanExpression;
using Orvane::Utility::Logic::CDataRegistry;
using Orvane::Utility::Logic::IConditionalExpressionDataRegistry;

constexpr int kRepetitions = 9;
constexpr int kCompileRepetitions = 3;
constexpr std::int64_t kEvaluations = 10000000;
constexpr int kNames = 10000;
constexpr int kExpressions = 1000;
constexpr int kClauses = 2;

const char* const kEvaluate = "BM_BooleanExpressionEvaluate";
const char* const kEvaluateBaseline = "BM_BaselineDirectArithmetic";
const char* const kUpdate = "BM_RegistryUpdateThroughSubject";
const char* const kUpdateBaseline = "BM_BaselineMapAssignment";
const char* const kCompile = "BM_Compile1000Against10kNames";
const char* const kCompileBaseline = "BM_BaselineCompile1000AgainstTheirNames";

class HostRegistry : public IConditionalExpressionDataRegistry, public CDataRegistry
{
public:
    const std::set<std::string>& GetKeywords() const override
    {
        return CDataRegistry::GetKeywords();
    }
    void Set(const std::string& name, double value)
    {
        CAnalysisStatisticSubject subject(name, value);
        static_cast<IObserver&>(*this).Update(&subject);
    }
};

std::string Name(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "stat%04d", index);
    return text;
}

// Both clauses hold for the registry's values; the values are set once, so the loop measures the
// evaluation alone (the cost of an update is measured on its own below).
void BM_BooleanExpressionEvaluate(benchmark::State& state)
{
    const auto registry = boost::make_shared<HostRegistry>();
    for (const char* name : {"a", "b", "c", "d", "e"})
        registry->Set(name, 1.0);
    registry->Set("d", 1.5);
    registry->Set("e", 6.0);
    CBooleanExpression expression(registry, "[a + b - c < d] AND [e > 5]");

    std::int64_t trues = 0;
    const std::size_t before = g_allocations;
    for (auto _ : state)
    {
        const bool value = expression.Evaluate();
        benchmark::DoNotOptimize(value);
        trues += value ? 1 : 0;
    }
    const std::size_t allocations = g_allocations - before;
    if (trues != state.iterations())
        state.SkipWithError("the expression did not follow the registry");
    state.counters["allocations_per_call"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["clauses"] = kClauses;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BooleanExpressionEvaluate)
    ->Iterations(kEvaluations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// The same values with the comparison written out (both clauses read, no short cut); the values
// pass through DoNotOptimize on every round, so they are read again each time.
void BM_BaselineDirectArithmetic(benchmark::State& state)
{
    double values[5] = {1.0, 1.0, 1.0, 1.5, 6.0};
    std::int64_t trues = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(values);
        const bool first = values[0] + values[1] - values[2] < values[3];
        const bool second = values[4] > 5;
        const bool value = first & second;
        benchmark::DoNotOptimize(value);
        trues += value ? 1 : 0;
    }
    if (trues != state.iterations())
        state.SkipWithError("the baseline did not follow its values");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineDirectArithmetic)
    ->Iterations(kEvaluations)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

std::vector<std::string> AllNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back(Name(i));
    return names;
}

// The host's subjects live on; each update hands one of them over with a new value.
void BM_RegistryUpdateThroughSubject(benchmark::State& state)
{
    CDataRegistry registry;
    std::vector<CAnalysisStatisticSubject> subjects;
    for (const std::string& name : AllNames())
        subjects.emplace_back(name, 0.0);
    IObserver& observer = registry;
    for (auto& subject : subjects)
        observer.Update(&subject);
    std::size_t next = 0;
    double value = 0.0;
    for (auto _ : state)
    {
        CAnalysisStatisticSubject& subject = subjects[next];
        subject.SetValue(value);
        observer.Update(&subject);
        value += 1.0;
        next = next + 1 == subjects.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(registry.GetKeywords());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryUpdateThroughSubject)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_BaselineMapAssignment(benchmark::State& state)
{
    std::map<std::string, double> values;
    const std::vector<std::string> names = AllNames();
    for (const std::string& name : names)
        values[name] = 0.0;
    std::size_t next = 0;
    double value = 0.0;
    for (auto _ : state)
    {
        values[names[next]] = value;
        value += 1.0;
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(values);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineMapAssignment)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Expression i uses five neighbouring names, spread over the whole table.
std::vector<std::string> Expressions()
{
    std::vector<std::string> texts;
    for (int i = 0; i < kExpressions; ++i)
    {
        const int first = (i * 9) % (kNames - 5);
        texts.push_back("[" + Name(first) + " + " + Name(first + 1) + " - " + Name(first + 2) +
                        " < " + Name(first + 3) + "] AND [" + Name(first + 4) + " > 5]");
    }
    return texts;
}

void RunCompile(benchmark::State& state, bool allNames)
{
    const auto registry = boost::make_shared<HostRegistry>();
    const std::vector<std::string> texts = Expressions();
    if (allNames)
    {
        for (const std::string& name : AllNames())
            registry->Set(name, 1.0);
    }
    else
    {
        for (int i = 0; i < kExpressions; ++i)
        {
            const int first = (i * 9) % (kNames - 5);
            for (int k = 0; k < 5; ++k)
                registry->Set(Name(first + k), 1.0);
        }
    }
    for (auto _ : state)
    {
        std::vector<CBooleanExpression> compiled;
        compiled.reserve(texts.size());
        for (const std::string& text : texts)
            compiled.emplace_back(registry, text);
        benchmark::DoNotOptimize(compiled.data());
    }
    state.counters["expressions"] = kExpressions;
    state.counters["names"] = static_cast<double>(registry->GetKeywords().size());
}

void BM_Compile1000Against10kNames(benchmark::State& state)
{
    RunCompile(state, true);
}
BENCHMARK(BM_Compile1000Against10kNames)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kCompileRepetitions)
    ->ReportAggregatesOnly(true);

// The same expressions against a registry of only the names they use (the same names, fewer
// others): the ratio shows what the size of the table costs a compile.
void BM_BaselineCompile1000AgainstTheirNames(benchmark::State& state)
{
    RunCompile(state, false);
}
BENCHMARK(BM_BaselineCompile1000AgainstTheirNames)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kCompileRepetitions)
    ->ReportAggregatesOnly(true);

void PrintRatio(const Orvane::Bench::MedianReporter& reporter, const char* ours,
                const char* baseline, const char* label, int repetitions, const char* target)
{
    const double mine = reporter.Median(ours);
    const double theirs = reporter.Median(baseline);
    if (mine > 0.0 && theirs > 0.0)
        std::printf("ratio %s (medians of %d): %.2f%s\n", label, repetitions, mine / theirs,
                    target);
}

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter;
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double evaluate = reporter.Median(kEvaluate);
    if (evaluate > 0.0)
        std::printf("CBooleanExpression::Evaluate: %.2f ns per clause (median of %d; target <= "
                    "10)\n",
                    evaluate / kClauses, kRepetitions);
    PrintRatio(reporter, kEvaluate, kEvaluateBaseline, "Evaluate / direct arithmetic", kRepetitions,
               "");
    PrintRatio(reporter, kUpdate, kUpdateBaseline, "Update through a subject / map assignment",
               kRepetitions, "");
    PrintRatio(reporter, kCompile, kCompileBaseline, "compile against 10k names / their names",
               kCompileRepetitions, "");
    benchmark::Shutdown();
    return 0;
}
