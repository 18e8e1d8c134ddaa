// The logic manager's Evaluate of a five-clause entity-filter condition over 10^6 fake entities
// against the hand-written baseline that makes the same host calls (provider look-ups, entity
// cast, datum reads, comparisons); prints the ratio of the medians (target <= 2.5) and the heap
// allocations per call, counted by this program's operator new (target 0 for lists of up to 64
// terms).
#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttributeProvider.h"
#include "orvane/host/IEntityType.h"
#include "orvane/host/IEntityTypeDataProvider.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"
#include "orvane/host/StatCountDataBase.h"
#include "orvane/logic/LogicFilterDensityInfoEx.h"
#include "orvane/logic/LogicFilterDistanceInfoEx.h"
#include "orvane/logic/LogicFilterSpeedInfoEx.h"
#include "orvane/logic/LogicFilterTimeInfoEx.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/OrvnLogicClauseParserEntityFilter.h"
#include "orvane/logic/OrvnLogicConstant.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicEntityFilterDataRepository.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicOperator.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/platform/CString.h"

#include <benchmark/benchmark.h>
#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

// Every allocation of the process, the library's included, goes through these. They stay out of
// line, so the compiler never pairs an inlined malloc with a free it takes for a mismatch.
namespace
{
// Only the total matters and no other data is published through it, so relaxed ordering is enough.
// The benchmarks take the difference of two loads.
std::atomic<std::size_t> s_allocations{0};
} // namespace

// The standard array form of new forwards here, so arrays are counted too. A zero size asks malloc
// for one byte, because malloc(0) may return null while operator new must return a non-null
// pointer or throw.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
// The compiler may pick the sized or the unsized form, so both have to release with free what
// operator new took from malloc.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

using namespace Orvane::Utility::Logic;

constexpr int kRepetitions = 10;
constexpr std::size_t kEntities = 1000000;
// Both names must match the benchmark functions below, as main finds the medians by them.
constexpr char kOurs[] = "BM_ManagerEvaluate";
constexpr char kBaseline[] = "BM_HandWrittenBaseline";
// Five clauses joined by four binary operators and one NOT. HandWrittenClause's identifiers and
// constants, and the expression in BM_HandWrittenBaseline, repeat this text by hand, so a change
// here needs the same change there.
constexpr char kCondition[] = "[Speed > 1.5] AND [Density < 2] OR NOT [Time > 10] AND "
                              "[Distance < 5] OR [Type = \"Walker\"]";

class FakeType : public Orvane::Simulator::IEntityType
{
public:
    explicit FakeType(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const override { return m_name; }

private:
    std::string m_name;
};

// An entity that is its own statistics record, as the host's are.
class FakeEntity : public CStatCountDataBase, public Orvane::Simulator::IEntity
{
public:
    FakeEntity(double speed, double density, double time, double distance,
               boost::shared_ptr<Orvane::Simulator::IEntityType> type)
        : m_speed(speed), m_density(density), m_time(time), m_distance(distance),
          m_type(std::move(type))
    {
    }
    // Both integer reads report no datum, so the values are available only through GetValueDouble.
    bool GetValueUInt64(std::uint64_t& value, int, int) const override
    {
        value = 0;
        return false;
    }
    bool GetValueULong(std::uint32_t& value, int, int) const override
    {
        value = 0;
        return false;
    }
    // The identifiers are the ones the baseline passes for speed, density, time and distance. Any
    // other yields 0 and false. The last argument plays no part.
    bool GetValueDouble(double& value, int dataIdentifier, int) const override
    {
        switch (dataIdentifier)
        {
        case 4:
            value = m_speed;
            return true;
        case 2:
            value = m_density;
            return true;
        case 0x800000:
            value = m_time;
            return true;
        case 0x500000:
            value = m_distance;
            return true;
        default:
            value = 0.0;
            return false;
        }
    }
    std::uint32_t GetEntityID() const override { return 0; }
    // Returning the shared pointer by value costs a reference count update per call, which the
    // baseline pays as well in its type clause.
    boost::shared_ptr<Orvane::Simulator::IEntityType> GetEntityType() const override
    {
        return m_type;
    }

private:
    double m_speed;
    double m_density;
    double m_time;
    double m_distance;
    boost::shared_ptr<Orvane::Simulator::IEntityType> m_type;
};

// Holds no objects and answers every query with nothing. It exists so that there is a live
// provider to register and look up.
class FakeTargets : public Orvane::Model::ISpatialObjectsDataProvider
{
public:
    std::uint32_t GetSpatialObjectID(std::uint64_t) const override { return 0; }
    std::string GetSpatialObjectName(std::uint64_t) const override { return {}; }
    bool IsSpatialObject(std::uint32_t, const std::string&) const override { return false; }
    bool GetAssociatedObjects(Orvane::Model::ObjectIdentifier,
                              std::set<Orvane::Model::ObjectIdentifier>&) const override
    {
        return false;
    }
};

// Accepts every name, so a type check made through this provider passes for "Walker".
class FakeTypes : public Orvane::Model::IEntityTypeDataProvider
{
public:
    bool IsEntityType(const std::string&) const override { return true; }
};

// Supplies an empty statistic source, so the data in this benchmark comes from the entities
// themselves.
class FakeAttributes : public Orvane::Simulator::IEntityAttributeProvider
{
public:
    boost::shared_ptr<Orvane::Simulator::IStatisticSource> GetStatisticSource() const override
    {
        return {};
    }
};

class BenchData : public COrvnLogicDataProvider
{
public:
    // Turns a clause's name and value text into a new parameter and value, handed out through the
    // references with no pointer kept here. An unknown name returns false before either is
    // assigned, though ordered has already been set.
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        // Numeric parameters have an order and so suit < and >. Type is text and is marked
        // unordered.
        ordered = name != "Type";
        if (name == "Speed")
            parameter = new CLogicFilterSpeedInfoEx();
        else if (name == "Density")
            parameter = new CLogicFilterDensityInfoEx();
        else if (name == "Time")
            parameter = new CLogicFilterTimeInfoEx();
        else if (name == "Distance")
            parameter = new CLogicFilterDistanceInfoEx();
        else if (name == "Type")
            parameter = new CLogicFilterTypeInfoEx();
        else
            return false;
        value = new COrvnLogicValue();
        // The same flag picks the stored type: "1.5" after Speed becomes a double, while the value
        // after Type stays a CString.
        if (ordered)
            value->SetValue(new double(std::strtod(valueText.c_str(), nullptr)));
        else
            value->SetValue(new CString(valueText));
        return true;
    }
};

struct Fixture
{
    // Members with default initialisers are built before this body runs, so the providers exist
    // when they are registered.
    Fixture()
    {
        auto* repository = COrvnLogicEntityFilterDataRepository::GetInstance();
        repository->RegisterEntityTargetDataProvider(targets);
        repository->RegisterEntityTypeDataProvider(types);
        repository->SetEntityAttributeProvider(&attributes);

        const BenchData data;
        const COrvnLogicClauseParserEntityFilter parser(data);
        TermVector infix;
        CString error;
        // Without a parsed condition there is nothing to measure, so the program prints the
        // parser's message and aborts.
        if (!COrvnLogicManager::String2Filter(parser, infix, CString(kCondition), error))
        {
            std::fprintf(stderr, "%s\n", error.ToStdString().c_str());
            std::abort();
        }
        // Conversion to reverse Polish order happens once here, so the timed loop covers
        // evaluation only.
        COrvnLogicManager::GetInstance()->Convert2RPN(infix, rpn);

        const auto walker = boost::make_shared<FakeType>("Walker");
        const auto runner = boost::make_shared<FakeType>("Runner");
        // The fixed seed makes the engine give the same sequence in every run, and both benchmarks
        // read the same entities.
        std::mt19937 random(5);
        std::uniform_real_distribution<double> number(0.0, 20.0);
        entities.reserve(kEntities);
        for (std::size_t i = 0; i < kEntities; ++i)
        {
            // The declared type matters: boost::any_cast needs the exact stored type, so the any
            // must hold a pointer to IEntity. With auto it would hold a pointer to FakeEntity and
            // the baseline's cast would throw. Speed and density fall in 0 to 5, time in 0 to 20
            // and distance in 0 to 10, so each numeric clause is true for some entities and false
            // for others. Every third entity is a walker.
            const boost::shared_ptr<Orvane::Simulator::IEntity> entity =
                boost::make_shared<FakeEntity>(number(random) / 4, number(random) / 4,
                                               number(random), number(random) / 2,
                                               i % 3 == 0 ? walker : runner);
            entities.emplace_back(entity);
        }
        // A 63-term list: 32 constants and 31 ands.
        for (int i = 0; i < 32; ++i)
            longRpn.push_back(boost::make_shared<COrvnLogicConstant>(i % 5 != 4));
        // In reverse Polish order all 32 operands come first, so 32 values are pending before the
        // first operator. Each And replaces two values with one, and 31 of them leave a single
        // result. Indices 4, 9, 14, 19, 24 and 29 are false, so that result is false.
        for (int i = 0; i < 31; ++i)
            longRpn.push_back(
                boost::make_shared<COrvnLogicOperator>(COrvnLogicOperationTypes::And));
    }

    // The repository's getters return something that must be locked, so these shared pointers are
    // what keeps the two providers alive while the benchmarks run.
    boost::shared_ptr<FakeTargets> targets = boost::make_shared<FakeTargets>();
    boost::shared_ptr<FakeTypes> types = boost::make_shared<FakeTypes>();
    // Registered by raw address, so the fixture must not move or be destroyed while the repository
    // is in use.
    FakeAttributes attributes;
    TermVector rpn;
    TermVector longRpn;
    std::vector<boost::any> entities;
};

Fixture& TheFixture()
{
    // Built on the first call. Each benchmark makes that call before its timed loop and before
    // reading the allocation counter, so the set-up of a million entities is neither timed nor
    // counted.
    static Fixture fixture;
    return fixture;
}

// What each clause of the library does for one entity, written out: take the registered
// providers, reach the record, read the datum and compare.
bool HandWrittenClause(const boost::any& entity, int dataIdentifier, int comparison,
                       double constant)
{
    const auto* repository = COrvnLogicEntityFilterDataRepository::GetInstance();
    const auto targets = repository->GetTargetDataProvider().lock();
    const auto types = repository->GetTypeDataProvider().lock();
    // Nothing below needs the three providers. Passing them through DoNotOptimize keeps the
    // compiler from removing the look-ups, whose cost belongs to the baseline.
    benchmark::DoNotOptimize(repository->GetAttributeProvider());
    benchmark::DoNotOptimize(targets.get());
    benchmark::DoNotOptimize(types.get());
    // Casting to a reference avoids copying the shared pointer. A different stored type would
    // throw bad_any_cast.
    const auto& host =
        boost::any_cast<const boost::shared_ptr<Orvane::Simulator::IEntity>&>(entity);
    // CStatCountDataBase and IEntity are separate bases of FakeEntity, so this is a run-time cross
    // cast and not a plain upcast.
    const auto record = boost::dynamic_pointer_cast<CStatCountDataBase>(host);
    double value = 0.0;
    // The read's success flag is ignored. Without a record the value stays 0.0, and FakeEntity
    // also sets 0.0 for an unknown identifier, so the comparison then runs against zero.
    if (record)
        record->GetValueDouble(value, dataIdentifier, 0);
    // A negative comparison means "less than" and any other value "greater than". Both are strict:
    // a speed of exactly 1.5 fails the > 1.5 clause.
    return comparison < 0 ? value < constant : value > constant;
}

bool HandWrittenTypeClause(const boost::any& entity, const std::string& typeName)
{
    const auto* repository = COrvnLogicEntityFilterDataRepository::GetInstance();
    const auto targets = repository->GetTargetDataProvider().lock();
    const auto types = repository->GetTypeDataProvider().lock();
    benchmark::DoNotOptimize(repository->GetAttributeProvider());
    benchmark::DoNotOptimize(targets.get());
    benchmark::DoNotOptimize(types.get());
    const auto& host =
        boost::any_cast<const boost::shared_ptr<Orvane::Simulator::IEntity>&>(entity);
    const auto record = boost::dynamic_pointer_cast<CStatCountDataBase>(host);
    // Goes back from the record to the entity interface, a second run-time cast that the numeric
    // clauses do not need.
    const auto asEntity = boost::dynamic_pointer_cast<Orvane::Simulator::IEntity>(record);
    if (!asEntity)
        return false;
    const auto type = asEntity->GetEntityType();
    // An entity without a type counts as no match.
    return type && type->GetName() == typeName;
}

void BM_HandWrittenBaseline(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    const std::string walker = "Walker";
    for (auto _ : state)
    {
        std::size_t hits = 0;
        for (const boost::any& entity : fixture.entities)
        {
            // Every clause is read, as the evaluator does.
            const bool speed = HandWrittenClause(entity, 4, 1, 1.5);
            const bool density = HandWrittenClause(entity, 2, -1, 2.0);
            const bool time = HandWrittenClause(entity, 0x800000, 1, 10.0);
            const bool distance = HandWrittenClause(entity, 0x500000, -1, 5.0);
            const bool type = HandWrittenTypeClause(entity, walker);
            // The grouping spells out that AND binds tighter than OR and that NOT covers only the
            // time clause. A runner with speed 2, density 3, time 4 and distance 1 fails the first
            // pair but passes the second, so it adds 1. All five results are already computed, so
            // short-circuiting here skips no host call.
            hits += ((speed && density) || (!time && distance)) || type;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntities));
}
BENCHMARK(BM_HandWrittenBaseline)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ManagerEvaluate(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    const COrvnLogicManager& manager = *COrvnLogicManager::GetInstance();
    std::size_t calls = 0;
    // Read after the fixture exists and directly before the loop, so the difference covers the
    // evaluations and not the set-up.
    const std::size_t before = s_allocations.load();
    for (auto _ : state)
    {
        std::size_t hits = 0;
        for (boost::any& entity : fixture.entities)
            hits += manager.Evaluate(fixture.rpn, entity);
        benchmark::DoNotOptimize(hits);
        calls += kEntities;
    }
    // An average over all calls of this run: a single allocation in each Evaluate would show as 1,
    // and one allocation in a run of 1,000,000 calls as 0.000001. The counter is process-wide, so
    // allocations by other threads would be included.
    state.counters["allocs_per_call"] =
        static_cast<double>(s_allocations.load() - before) / static_cast<double>(calls);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEntities));
}
BENCHMARK(BM_ManagerEvaluate)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Allocations only: a 63-term list of constants and operators.
void BM_ManagerEvaluate63Terms(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    const COrvnLogicManager& manager = *COrvnLogicManager::GetInstance();
    // Copying a boost::any allocates a new holder, so the copy is made before the counter is read.
    // The list holds only constants and operators, and the entity just fills the argument.
    boost::any entity(fixture.entities.front());
    std::size_t calls = 0;
    const std::size_t before = s_allocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager.Evaluate(fixture.longRpn, entity));
        ++calls;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(s_allocations.load() - before) / static_cast<double>(calls);
}
// Registered without repetitions, since main compares only the other two benchmarks and this one
// is run for its allocation counter.
BENCHMARK(BM_ManagerEvaluate63Terms);

} // namespace

int main(int argc, char** argv)
{
    // The manager's median is divided by the baseline's, so 2.0 would mean the manager takes twice
    // as long. The last argument is the target ratio.
    return Orvane::Bench::RunAndPrintMedianRatio(argc, argv, kOurs, kBaseline,
                                                 "manager Evaluate / hand-written host calls",
                                                 kRepetitions, 2.5);
}
