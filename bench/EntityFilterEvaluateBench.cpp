// Entity-filter evaluation and creation. Baseline of Evaluate: a hand-written function doing the
// same five comparisons through the same value functions (all five evaluated, as the filter
// does). Prints, from the medians, Evaluate / baseline (target <= 1.3), the throughput of 8
// threads over one thread on one shared filter (target >= 7) and the time of CreateExpression
// of a typical filter (target < 100 us).
#include "orvane/core/FixedPoint.h"
#include "orvane/entity_filters/OrvaneEntityFilterManager.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cstdio>
#include <locale>
#include <string>
#include <vector>

#include "support/MedianRatio.h"
#include "tests/support/EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility::EntityFilter;
using Orvane::Simulator::IEntity;
using Orvane::Simulator::IEntityAttributeEx;
using Orvane::Test::FakeEntity;

// Times a compiled filter and a hand-coded equivalent over one list of 1,024 fake entities, after
// checking that both give the same answer for each entity. The compiled filter and the entities
// are function-local statics that the benchmark threads share and only read. The hand-written side
// gets its values through functions taken from an equal attribute definition, so the ratio
// compares evaluation and not the way values are fetched. main registers the benchmarks itself,
// after the check, and later finds each median by the name given at registration, so the two
// spellings must stay the same.
constexpr int kRepetitions = 9;
// HandWritten::operator() repeats these five tests in code, so a change here needs the same change
// there, or main stops with exit code 1 before timing.
const char* const kFilter =
    "Speed > 1.5 AND EntityId > 3 AND Gender = female AND Activity = Walking AND Count < 100";

// Adds Gender, which reads FakeEntity::name, to the standard fake attributes; both the filter text
// and HandWritten look it up by that name.
boost::shared_ptr<Orvane::Test::FakeAttributeDefinition> Definition()
{
    auto definition = Orvane::Test::MakeStandardDefinition();
    definition->attributes.push_back(
        Orvane::Test::MakeFieldAttribute<std::string>("Gender", 20, 16, &FakeEntity::name));
    return definition;
}

// The fields repeat with periods 7, 11, 3, 2 and 200, so the entities mix passes and failures.
// Entity 6 passes all five tests (speed 3.5, id 6, "Female", activity 0x03, count 6), while entity
// 0 fails on speed 0.5 and id 0. The size must stay 1024, because the benchmarks wrap their index
// with & 1023.
const std::vector<FakeEntity>& Entities()
{
    static const std::vector<FakeEntity> entities = []
    {
        std::vector<FakeEntity> list(1024);
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            // Speeds run from 0.5 to 3.5; a remainder of 2 gives exactly 1.5, the boundary that ">
            // 1.5" must reject.
            list[i].speed = 0.5 + static_cast<double>(i % 7) * 0.5;
            list[i].entityId = static_cast<std::int32_t>(i % 11);
            list[i].name = i % 3 == 0 ? "Female" : "male";
            list[i].activity = static_cast<unsigned char>(i % 2 == 0 ? 0x03 : 0x04);
            list[i].count = static_cast<std::uint32_t>(i % 200);
        }
        return list;
    }();
    return entities;
}

// T must be the exact value type of the attribute: the cast is to a reference, so a wrong type
// throws std::bad_cast instead of giving an empty function.
template <typename T>
boost::function<T(const IEntity*)> Function(const Orvane::Test::FakeAttributeDefinition& d,
                                            const char* name)
{
    return dynamic_cast<const IEntityAttributeEx<T>&>(*d.GetAttribute(std::string(name)))
        .GetValueFunction();
}

// The same comparisons written by hand over the same value functions.
class HandWritten
{
public:
    explicit HandWritten(const Orvane::Test::FakeAttributeDefinition& d)
        : m_speed(Function<double>(d, "Speed")), m_id(Function<std::int32_t>(d, "EntityId")),
          m_gender(Function<std::string>(d, "Gender")),
          m_activity(Function<unsigned char>(d, "Activity")),
          m_count(Function<std::uint32_t>(d, "Count")),
          m_ctype(&std::use_facet<std::ctype<char>>(m_locale))
    {
    }

    // Computes all five results first and joins them with & rather than &&, so no test is skipped
    // when an earlier one fails.
    bool operator()(const IEntity* e) const
    {
        const bool count = m_count(e) < 100u;
        const bool activity = (m_activity(e) & 0x3F) == 0x03;
        const std::string gender = m_gender(e);
        // The length test comes first and also guards the loop, which stops at the first differing
        // letter and never indexes a text of another length.
        bool female = gender.size() == 6;
        for (std::size_t i = 0; female && i < 6; ++i)
            female = m_ctype->toupper(gender[i]) == "FEMALE"[i];
        const bool id = m_id(e) > 3;
        // Compares in whole hundredths, rounding ties to even: 1.5 becomes 150 and fails, 2.0
        // becomes 200 and passes.
        const bool speed = geometrix::round_half_to_even::round(m_speed(e) * 100.0) > 150.0;
        return speed & id & female & activity & count;
    }

private:
    boost::function<double(const IEntity*)> m_speed;
    boost::function<std::int32_t(const IEntity*)> m_id;
    boost::function<std::string(const IEntity*)> m_gender;
    boost::function<unsigned char(const IEntity*)> m_activity;
    boost::function<std::uint32_t(const IEntity*)> m_count;
    // Must be declared before m_ctype: members are initialised in declaration order, and m_ctype
    // points to a facet that this locale keeps alive.
    std::locale m_locale;
    const std::ctype<char>* m_ctype;
};

// main calls this during the agreement check, so the filter is built before a benchmark starts and
// its construction is not part of a measured time.
const COrvaneCompiledLogicalExpression& SharedFilter()
{
    static const COrvaneCompiledLogicalExpression filter(kFilter, Definition());
    return filter;
}

void BM_FilterEvaluate(benchmark::State& state)
{
    const auto& filter = SharedFilter();
    const auto& entities = Entities();
    // Each thread starts 97 entities after the previous one (0, 97, 194 and so on), so the threads
    // do not step through the same entities together.
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(filter.Evaluate(&entities[i & 1023]));
        ++i;
    }
}

// The definition and the functions are set up outside the loop, so only the five comparisons and
// the value calls are timed.
void BM_HandWrittenEvaluate(benchmark::State& state)
{
    const auto definition = Definition();
    const HandWritten filter(*definition);
    const auto& entities = Entities();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(filter(&entities[i & 1023]));
        ++i;
    }
}

// The manager is made once; each iteration pays for the whole path from filter text to expression.
void BM_CreateExpression(benchmark::State& state)
{
    const COrvaneEntityFilterManager manager(Definition());
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.CreateExpression(kFilter));
}

} // namespace

int main(int argc, char** argv)
{
    // The two filters must agree before they are compared.
    {
        const auto definition = Definition();
        const HandWritten hand(*definition);
        for (const auto& entity : Entities())
            if (hand(&entity) != SharedFilter().Evaluate(&entity))
            {
                std::fprintf(stderr, "hand-written filter and compiled filter disagree\n");
                return 1;
            }
    }
    SharedFilter();
    benchmark::RegisterBenchmark("BM_FilterEvaluate", BM_FilterEvaluate)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Threads(1)
        ->Threads(8);
    benchmark::RegisterBenchmark("BM_HandWrittenEvaluate", BM_HandWrittenEvaluate)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_CreateExpression", BM_CreateExpression)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);

    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double one = reporter.Median("BM_FilterEvaluate", 1);
    const double eight = reporter.Median("BM_FilterEvaluate", 8);
    const double hand = reporter.Median("BM_HandWrittenEvaluate");
    const double create = reporter.Median("BM_CreateExpression");
    if (one > 0.0 && hand > 0.0)
        std::printf("ratio Evaluate / hand-written (medians of %d): %.2f (target <= 1.3)\n",
                    kRepetitions, one / hand);
    // Times are per evaluation over all threads, so the quotient is the speed-up: 80 ns at one
    // thread and 10 ns at eight would print 8.00. The checks above zero also prevent a division by
    // zero.
    if (one > 0.0 && eight > 0.0)
        std::printf("throughput 8 threads / 1 thread (medians of %d): %.2f (target >= 7)\n",
                    kRepetitions, one / eight);
    if (create > 0.0)
        std::printf("CreateExpression (median of %d): %.1f us (target < 100 us)\n", kRepetitions,
                    create);
    benchmark::Shutdown();
    return 0;
}
