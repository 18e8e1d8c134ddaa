// Benchmark: a mockable method called on a plain object (the dispatch's question first) against
// the same method without the dispatch, both kept out of line, in both forms.
#include "orvane/mocking/Mock.h"

#include <cstdio>

#include "bench/support/MedianRatio.h"

namespace
{

constexpr int kRepetitions = 15;

// The inheriting form: mocking support comes from the virtual base. The object is never given a
// mock here, so each call takes the path of production code.
class Inherited : public virtual Orvane::Test::Mockable
{
public:
    __attribute__((noinline)) int Mockable(int a)
    {
        // Stands before the body so that a mock could answer instead. On a plain object control
        // goes on to the same addition as in Plain, so the ratio shows the cost of the dispatch
        // alone.
        ORVANE_MOCKABLE_INHERITED("Inherited::Mockable", int(Inherited::*)(int), (a));
        return m_value += a;
    }
    __attribute__((noinline)) int Plain(int a) { return m_value += a; }

private:
    int m_value = 0;
};

// The implementing form: the class supplies FindMocker and m_isMocked itself instead of deriving
// from Mockable. The lookup returns an empty pointer and the flag stays false, so it is never
// mocked.
class Implemented
{
public:
    virtual boost::shared_ptr<void> FindMocker(const std::string&) const { return {}; }
    virtual ~Implemented() = default;
    __attribute__((noinline)) int Mockable(int a)
    {
        ORVANE_MOCKABLE_IMPLEMENTED("Implemented::Mockable", int(Implemented::*)(int), (a));
        return m_value += a;
    }
    __attribute__((noinline)) int Plain(int a) { return m_value += a; }

protected:
    bool m_isMocked = false;

private:
    int m_value = 0;
};

// The method is a template argument, so the call target is fixed at compile time and no
// pointer-to-member load is timed.
template <class T, int (T::*Method)(int)>
void Call(benchmark::State& state)
{
    T object;
    // The volatile pointer is read again on each iteration, which keeps the compiler from
    // reasoning about the local object across calls.
    T* volatile pointer = &object;
    for (auto _ : state)
        benchmark::DoNotOptimize((pointer->*Method)(1));
}

void BM_InheritedMockable(benchmark::State& state)
{
    Call<Inherited, &Inherited::Mockable>(state);
}
void BM_InheritedPlain(benchmark::State& state)
{
    Call<Inherited, &Inherited::Plain>(state);
}
void BM_ImplementedMockable(benchmark::State& state)
{
    Call<Implemented, &Implemented::Mockable>(state);
}
void BM_ImplementedPlain(benchmark::State& state)
{
    Call<Implemented, &Implemented::Plain>(state);
}
BENCHMARK(BM_InheritedMockable)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_InheritedPlain)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImplementedMockable)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImplementedPlain)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatios(
        argc, argv,
        {{"BM_InheritedMockable", "BM_InheritedPlain", "inheriting form / plain call", 2.0},
         {"BM_ImplementedMockable", "BM_ImplementedPlain", "implementing form / plain call", 1.3}},
        kRepetitions);
}
