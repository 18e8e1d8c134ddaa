// Entity-filter parse of "Speed > 100 AND " repeated N times then "x" (a text that fails), for
// N = 10, 20, 40, 80; the baseline is the same text ending in "TRUE" instead, which parses.
// Prints, from the medians, time(2N) / time(N) of the failing text (target < 3: the match does
// not backtrack exponentially) and its time at N = 80 (target < 50 ms), and the ratio of the
// failing to the valid text at each N.
#include "orvane/entity_filters/ExpressionParsingException.h"
#include "orvane/entity_filters/ParseFilterExpression.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

// A definition without attributes of its own: the fourteen fixed numeric names remain.
class EmptyDefinition : public Orvane::Simulator::IEntityAttributeDefinition
{
public:
    const std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>>&
    GetAttributes() const override
    {
        return m_attributes;
    }
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute>
    GetAttribute(std::uint32_t) const override
    {
        return {};
    }
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute>
    GetAttribute(const std::string&) const override
    {
        return {};
    }

private:
    std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>> m_attributes;
};

constexpr int kRepetitions = 9;
const int kSizes[] = {10, 20, 40, 80};

std::string Text(int n, const char* last)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "Speed > 100 AND ";
    return text + last;
}

std::string Name(bool failing, int n)
{
    return std::string(failing ? "BM_FailingParse_N" : "BM_ValidParse_N") + std::to_string(n);
}

void RunParse(benchmark::State& state, const std::string& text, bool failing)
{
    using namespace Orvane::Utility::EntityFilter;
    EntityFilterGrammar grammar(boost::make_shared<EmptyDefinition>());
    bool raised = false;
    for (auto _ : state)
    {
        try
        {
            benchmark::DoNotOptimize(ParseFilterExpression(grammar, text, false));
            raised = false;
        }
        catch (const Orvane::Exception::ExpressionParsingException& e)
        {
            benchmark::DoNotOptimize(e.m_errorPosition);
            raised = true;
        }
    }
    if (raised != failing)
        state.SkipWithError("the text did not parse as expected");
}

} // namespace

int main(int argc, char** argv)
{
    for (int n : kSizes)
    {
        for (bool failing : {true, false})
        {
            const std::string text = Text(n, failing ? "x" : "TRUE");
            benchmark::RegisterBenchmark(Name(failing, n).c_str(),
                                         [text, failing](benchmark::State& state)
                                         { RunParse(state, text, failing); })
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    Orvane::Bench::MedianReporter reporter;
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    // Medians are in the unit set above (microseconds).
    for (int n : kSizes)
    {
        const double failing = reporter.Median(Name(true, n));
        const double valid = reporter.Median(Name(false, n));
        if (failing > 0.0 && valid > 0.0)
            std::printf("N = %d: failing %.1f us, valid %.1f us, failing / valid %.2f\n", n,
                        failing, valid, failing / valid);
        const double doubled = reporter.Median(Name(true, 2 * n));
        if (failing > 0.0 && doubled > 0.0)
            std::printf(
                "time(%d) / time(%d) of the failing text (medians of %d): %.2f (target < 3)\n",
                2 * n, n, kRepetitions, doubled / failing);
    }
    const double last = reporter.Median(Name(true, 80));
    if (last > 0.0)
        std::printf("failing text at N = 80: %.3f ms (target < 50 ms)\n", last / 1000.0);
    benchmark::Shutdown();
    return 0;
}
