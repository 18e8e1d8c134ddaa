// Tests of the per-thread random functions: golden sequences, laws, edge cases, threads, resets.
#include "orvane/math/MathRandom.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "RandomReference.h"

namespace
{

using Orvane::Test::RandomReference::Formulas;
using Orvane::Test::RandomReference::SeedSource;

// Resets with `seed` and returns an engine in the calling thread's new state. The thread's
// place in the registry depends on the threads this process registered before, so its seed is
// found among the source's first values by the first value drawn.
std::mt19937 EngineAfterReset(std::uint32_t seed)
{
    // The reset comes first so that the draw below is the first value of the thread's new
    // sequence. That draw uses up one value of the thread's state, which the returned engine has
    // to match.
    MATH_RandomResetEverything(seed);
    const std::uint32_t first = RandomInteger();
    // Each registered thread takes one seed of the source, so the search finds this thread's seed
    // as long as its place in the registry is below 4096.
    for (const std::uint32_t candidate : SeedSource::First(seed, 4096))
    {
        std::mt19937 engine(candidate);
        // The comparison itself advances the candidate by one value, just as RandomInteger
        // advanced the thread. A match is therefore returned already in step: its next value is
        // the thread's next value.
        if (static_cast<std::uint32_t>(engine()) == first)
            return engine;
    }
    // ADD_FAILURE records the failure and goes on; the ASSERT macros can't be used here because
    // they return without a value. An engine must still be returned, so the caller runs on with
    // one that need not match.
    ADD_FAILURE() << "no seed of the source matches the first value after the reset";
    return std::mt19937(0);
}

TEST(MathRandom, SeedSourceTranscriptionMatchesTheCLibraryRand48)
{
    for (const std::uint32_t seed : {0u, 1u, 42u, 123456789u, 4294967295u})
    {
        SCOPED_TRACE(seed);
        // srand48 takes the low 32 bits of its argument, so the cast also serves 4294967295. The
        // rand48 state belongs to the whole process, and the loop below relies on nothing else
        // drawing from it meanwhile.
        srand48(static_cast<long>(seed));
        SeedSource source(seed);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(static_cast<long>(source.NextRaw()), lrand48()) << i;
    }
    // glibc's rand48 seeded with 42 starts 1598855263, 735945821.
    EXPECT_EQ(SeedSource::First(42, 1)[0], 1598855263u);
}

TEST(MathRandom, FreshThreadsDrawTheMersenneTwisterSeeded42)
{
    // The check runs in a child process because tests in this one may already have registered
    // threads and reset them. The helper exits with 0 only when its checks hold, and what it wrote
    // to stderr becomes the failure message.
    const auto result =
        Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/MathRandomThreadsHelper", "fresh"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(MathRandom, ResetOfOneThreadFollowsTheReseedingSource)
{
    // The list includes both ends of the 32-bit seed range, 0 and 4294967295. The seeds are
    // strings because they are passed on as command-line arguments.
    for (const char* seed : {"0", "7", "20240517", "4294967295"})
    {
        SCOPED_TRACE(seed);
        // The expected sequence comes from the first seed of the source, which holds only when the
        // resetting thread is the sole registered one. A new process that starts no further
        // threads gives exactly that.
        const auto result = Orvane::Test::RunProcess(
            {ORVANE_HELPER_DIR "/MathRandomThreadsHelper", "single", seed});
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
}

TEST(MathRandom, ResetSeedsLiveThreadsInAscendingIdOrder)
{
    for (const char* seed : {"3", "99991"})
    {
        SCOPED_TRACE(seed);
        // The helper registers four threads and resets from its main thread, which has not drawn
        // yet. A thread left over from another test would take one of the seeds and shift the
        // ranks, hence the separate process.
        const auto result =
            Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/MathRandomThreadsHelper", "order", seed});
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
}

TEST(MathRandom, SameSeedRepeatsTheSequence)
{
    MATH_RandomResetEverything(5150);
    std::vector<double> first;
    for (int i = 0; i < 500; ++i)
        first.push_back(MATH_RandGauss() + MATH_Random(1.0) + MATH_RandPoisson(20.0));
    // The second reset has to restore the whole state, including a Gaussian value held back by the
    // first loop. If only the engine were reseeded, a held value would come out first and shift
    // what follows.
    MATH_RandomResetEverything(5150);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(MATH_RandGauss() + MATH_Random(1.0) + MATH_RandPoisson(20.0), first[i]) << i;
}

// One function to test paired with its reference formula. Both return double so that integer and
// real results share one table; int and 32-bit unsigned values convert to double without loss.
struct GoldenCase
{
    const char* name;
    std::function<double()> ours;
    // The Formulas object is passed by reference because it carries state from call to call: the
    // engine it draws from and the second value of a Gaussian pair.
    std::function<double(Formulas&)> reference;
    // True asks for equal doubles. False, used for the Gaussian and Poisson cases, allows a small
    // rounding difference.
    bool exact;
};

TEST(MathRandom, GoldenSequencesOfEveryFunction)
{
    // The arguments are chosen to reach different branches and sizes: rising, falling and flat
    // linear densities, both signs of lambda, and small to very large Poisson means. With lambda
    // 1e-3 on 0 to 5e4, exp(-5e4 / 1e-3) is exp(-5e7), which is zero in double.
    const GoldenCase cases[] = {
        {"RandomInteger", [] { return double(RandomInteger()); },
         [](Formulas& f) { return double(f.U()); }, true},
        {"Random(7.5)", [] { return MATH_Random(7.5); }, [](Formulas& f) { return f.Random(7.5); },
         true},
        {"Random(-3, 11)", [] { return MATH_Random(-3.0, 11.0); },
         [](Formulas& f) { return f.Random(-3.0, 11.0); }, true},
        {"RandomIndex(10)", [] { return double(MATH_RandomIndex(10)); },
         [](Formulas& f) { return double(f.Index(10)); }, true},
        {"RandomIndex(INT_MAX)", [] { return double(MATH_RandomIndex(INT_MAX)); },
         [](Formulas& f) { return double(f.Index(INT_MAX)); }, true},
        {"RandGauss()", [] { return MATH_RandGauss(); }, [](Formulas& f) { return f.Gauss(); },
         false},
        {"RandGauss(3, 2)", [] { return MATH_RandGauss(3.0, 2.0); },
         [](Formulas& f) { return f.Gauss(3.0, 2.0); }, false},
        {"RandGauss(1, 2, 0, 3)", [] { return MATH_RandGauss(1.0, 2.0, 0.0, 3.0); },
         [](Formulas& f) { return f.Gauss(1.0, 2.0, 0.0, 3.0); }, false},
        {"RandLinear(1, 3, 2, 5)", [] { return MATH_RandLinear(1.0, 3.0, 2.0, 5.0); },
         [](Formulas& f) { return f.Linear(1.0, 3.0, 2.0, 5.0); }, true},
        {"RandLinear(3, 1, 2, 5)", [] { return MATH_RandLinear(3.0, 1.0, 2.0, 5.0); },
         [](Formulas& f) { return f.Linear(3.0, 1.0, 2.0, 5.0); }, true},
        {"RandLinear(1, 1, 2, 4)", [] { return MATH_RandLinear(1.0, 1.0, 2.0, 4.0); },
         [](Formulas& f) { return f.Linear(1.0, 1.0, 2.0, 4.0); }, true},
        {"RandBoltzman(1.5, 0, 5)", [] { return MATH_RandBoltzman(1.5, 0.0, 5.0); },
         [](Formulas& f) { return f.Boltzman(1.5, 0.0, 5.0); }, true},
        {"RandBoltzman(-1.5, 0, 5)", [] { return MATH_RandBoltzman(-1.5, 0.0, 5.0); },
         [](Formulas& f) { return f.Boltzman(-1.5, 0.0, 5.0); }, true},
        {"RandBoltzman(1e-3, 0, 5e4)", [] { return MATH_RandBoltzman(1e-3, 0.0, 5e4); },
         [](Formulas& f) { return f.Boltzman(1e-3, 0.0, 5e4); }, true},
        {"RandBoltzman(4, 1, 2, 6)", [] { return MATH_RandBoltzman(4.0, 1.0, 2.0, 6.0); },
         [](Formulas& f) { return f.Boltzman(4.0, 1.0, 2.0, 6.0); }, true},
        {"RandPoisson(0.5)", [] { return double(MATH_RandPoisson(0.5)); },
         [](Formulas& f) { return double(f.Poisson(0.5)); }, false},
        {"RandPoisson(5)", [] { return double(MATH_RandPoisson(5.0)); },
         [](Formulas& f) { return double(f.Poisson(5.0)); }, false},
        {"RandPoisson(50)", [] { return double(MATH_RandPoisson(50.0)); },
         [](Formulas& f) { return double(f.Poisson(50.0)); }, false},
        {"RandPoisson(1e6)", [] { return double(MATH_RandPoisson(1e6)); },
         [](Formulas& f) { return double(f.Poisson(1e6)); }, false},
    };
    for (const GoldenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from its own reset and its own Formulas, so no held Gaussian or draw
        // count passes from one case to the next and the order of the table does not matter.
        std::mt19937 engine = EngineAfterReset(777);
        Formulas reference(engine);
        for (int i = 0; i < 2000; ++i)
        {
            // The two calls draw from separate engines, so their order is free. What matters is
            // that each is made exactly once per step.
            const double want = c.reference(reference);
            const double got = c.ours();
            if (c.exact)
            {
                ASSERT_EQ(got, want) << i;
            }
            else
            {
                // The tolerance is relative for large values and absolute below 1. For a count
                // near 1e6 it is about 1e-6, far less than 1, so a Poisson count that is off by
                // one still fails.
                ASSERT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << i;
            }
        }
        // The two drew the same number of values.
        ASSERT_EQ(RandomInteger(), static_cast<std::uint32_t>(engine()));
    }
}

TEST(MathRandom, MixedCallsConsumeDrawsLikeTheFormulas)
{
    std::mt19937 engine = EngineAfterReset(31337);
    Formulas reference(engine);
    for (int i = 0; i < 3000; ++i)
    {
        SCOPED_TRACE(i);
        // The kinds of draw alternate so that a held second Gaussian has to survive the other
        // calls between two Gaussian ones. A function that takes one value too many or too few
        // puts all later steps out of line, and the trace shows the step where it first appears.
        switch (i % 6)
        {
        case 0:
            ASSERT_NEAR(MATH_RandGauss(), reference.Gauss(), 1e-12);
            break;
        case 1:
            ASSERT_EQ(RandomInteger(), reference.U());
            break;
        case 2:
            ASSERT_EQ(MATH_RandPoisson(3.0), reference.Poisson(3.0));
            break;
        case 3:
            ASSERT_NEAR(MATH_RandGauss(0.0, 1.0, -0.5, 0.5), reference.Gauss(0.0, 1.0, -0.5, 0.5),
                        1e-12);
            break;
        case 4:
            ASSERT_EQ(MATH_RandPoisson(30.0), reference.Poisson(30.0));
            break;
        default:
            ASSERT_EQ(MATH_RandBoltzman(0.7, 1.0, 4.0), reference.Boltzman(0.7, 1.0, 4.0));
            break;
        }
    }
}

TEST(MathRandom, SecondGaussianOfAPairDrawsNothing)
{
    MATH_RandGauss(); // holds a second value, which the reset drops
    std::mt19937 engine = EngineAfterReset(4242);
    // This copy stays at the state before the pair. The reference draws through engine itself, so
    // the distance from start to engine is the number of values used.
    std::mt19937 start = engine;
    Formulas reference(engine);
    const double first = MATH_RandGauss();
    EXPECT_NEAR(first, reference.Gauss(), 1e-12);
    const double second = MATH_RandGauss();
    EXPECT_NEAR(second, reference.Gauss(), 1e-12);
    // Both values came from the draws of the first call.
    EXPECT_EQ(RandomInteger(), reference.U());
    // The copy is stepped until its state equals that of engine, counting the steps. If the pair
    // takes two values and the integer one, the count is 3 and the check below sees 3 - 1 = 2. The
    // limit of 1000 ends the loop if the states never meet.
    int draws = 0;
    for (; start != engine && draws < 1000; ++draws)
        start();
    EXPECT_GE(draws - 1, 2); // less the one integer drawn after the pair
}

TEST(MathRandom, EdgeCasesOfTheFormulas)
{
    MATH_RandomResetEverything(11);
    struct Case
    {
        const char* name;
        std::function<double()> call;
        double expected;
    };
    // Here the result is fixed by the arguments alone. The midpoint lambdas are huge so that the
    // law becomes flat: on 2 to 4 with 4e20, x / lambda is at most 1e-20, and exp of that is
    // exactly 1 in double.
    const Case cases[] = {
        {"index of n = 0", [] { return double(MATH_RandomIndex(0)); }, 0.0},
        {"index of n = 1", [] { return double(MATH_RandomIndex(1)); }, 0.0},
        {"index of n = -7", [] { return double(MATH_RandomIndex(-7)); }, 0.0},
        {"index of INT_MIN", [] { return double(MATH_RandomIndex(INT_MIN)); }, 0.0},
        {"Boltzman lambda 0", [] { return MATH_RandBoltzman(0.0, 2.0, 5.0); }, 2.0},
        {"Boltzman lambda -1e-31", [] { return MATH_RandBoltzman(-1e-31, 2.0, 5.0); }, 5.0},
        {"Boltzman reversed interval", [] { return MATH_RandBoltzman(1.0, 5.0, 2.0); }, 5.0},
        {"Boltzman a = 0", [] { return MATH_RandBoltzman(0.0, 1.0, 0.0, 1.0); }, 1.0},
        {"Boltzman empty interval", [] { return MATH_RandBoltzman(2.0, 1.0, 3.0, 3.0); }, 3.0},
        {"lambda for max <= min", [] { return MATH_RandBoltzmanLambda(4.0, 3.0, 1.0); }, 3.0},
        {"lambda at the midpoint", [] { return MATH_RandBoltzmanLambda(3.0, 2.0, 4.0); }, 4e20},
        {"lambda at the midpoint ending at 0",
         [] { return MATH_RandBoltzmanLambda(-1.0, -2.0, 0.0); }, 2e20},
        {"linear on an empty interval", [] { return MATH_RandLinear(1.0, 3.0, 2.0, 2.0); }, 2.0},
        {"truncated Gaussian min > max", [] { return MATH_RandGauss(0.0, 1.0, 3.0, 1.0); }, 3.0},
        {"truncated Gaussian sigma 0 below", [] { return MATH_RandGauss(-4.0, 0.0, 1.0, 2.0); },
         1.0},
        {"truncated Gaussian sigma 0 above", [] { return MATH_RandGauss(9.0, 0.0, 1.0, 2.0); },
         2.0},
        {"truncated Gaussian sigma 0 inside", [] { return MATH_RandGauss(1.5, 0.0, 1.0, 2.0); },
         1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Repeating the call shows that the result does not depend on the values drawn, so exact
        // equality is asked for.
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(c.call(), c.expected);
    }
    // The midpoint of 2 to 5 is 3.5. A mean above it needs a density that rises towards max, which
    // is a negative lambda; a mean below it needs a positive one.
    EXPECT_LT(MATH_RandBoltzmanLambda(4.5, 2.0, 5.0), 0.0);
    EXPECT_GT(MATH_RandBoltzmanLambda(2.5, 2.0, 5.0), 0.0);
}

TEST(MathRandom, UniformFormsStayInTheirRanges)
{
    MATH_RandomResetEverything(8);
    for (int i = 0; i < 100000; ++i)
    {
        const double boltzmanUniform = MATH_RandBoltzman(3.0, 3.0, 0.0, 1.0);
        ASSERT_GE(boltzmanUniform, 0.0);
        ASSERT_LT(boltzmanUniform, 1.0);
        const double linear = MATH_RandLinear(1.0, 1.0, 2.0, 4.0);
        ASSERT_GE(linear, 2.0);
        ASSERT_LT(linear, 4.0);
        const double open = MATH_Random(-1.0, 1.0);
        // This form excludes both of its ends, while the two forms above may return their lower
        // end.
        ASSERT_GT(open, -1.0);
        ASSERT_LT(open, 1.0);
        const int index = MATH_RandomIndex(3);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 2);
        // The mean runs from -2 to 11 as i % 14 goes from 0 to 13. Negative and zero means must
        // also give a count of at least 0 and must not throw.
        ASSERT_GE(MATH_RandPoisson(-2.0 + (i % 14)), 0);
    }
}

TEST(MathRandom, BoltzmanLambdaGivesTheWantedMean)
{
    struct Case
    {
        double mean, min, max;
    };
    // The means lie on both sides of their midpoints, and some intervals lie far from 0 compared
    // with their width, such as 1000 to 1010, where rounding in the ends matters more.
    const Case cases[] = {{1.0, 0.0, 5.0},
                          {4.0, 0.0, 5.0},
                          {0.3, 0.0, 1.0},
                          {1001.0, 1000.0, 1010.0},
                          {1008.5, 1000.0, 1010.0},
                          {-1.5, -2.0, 0.0},
                          {-1e6 + 2.0, -1e6, -1e6 + 10.0},
                          {2.2, 2.0, 5.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mean << " on [" << c.min << ", " << c.max << "]");
        const double lambda = MATH_RandBoltzmanLambda(c.mean, c.min, c.max);
        ASSERT_TRUE(std::isfinite(lambda));
        // The check goes backwards: the mean that follows from the returned lambda must be the
        // mean asked for, to within 1e-8 of the width, which is 5e-8 on 0 to 5.
        const double mean =
            Orvane::Test::RandomReference::TruncatedExponentialMean(lambda, c.min, c.max);
        EXPECT_NEAR(mean, c.mean, 1e-8 * (c.max - c.min));
        // The direct comparison with the reference lambda is made only for intervals near 0. The
        // far ones are judged by their mean alone.
        if (std::fabs(c.min) < 10.0 && std::fabs(c.max) < 10.0)
        {
            EXPECT_NEAR(lambda, Formulas::BoltzmanLambda(c.mean, c.min, c.max),
                        1e-12 * std::fabs(lambda));
        }
        // The law drawn with it has that mean too.
        MATH_RandomResetEverything(17);
        double sum = 0.0;
        constexpr int kDraws = 200000;
        // On an interval of width w no law has a standard deviation above w / 2, so the average of
        // 200000 draws has a standard error of at most about 0.0011 w. The tolerance of 0.01 w
        // leaves ample room for chance.
        for (int i = 0; i < kDraws; ++i)
            sum += MATH_RandBoltzman(lambda, c.min, c.max);
        EXPECT_NEAR(sum / kDraws, c.mean, 0.01 * (c.max - c.min));
    }
    // At the midpoint of an interval ending at 0 the law is uniform, not stuck at min.
    MATH_RandomResetEverything(18);
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i)
        sum += MATH_RandBoltzman(MATH_RandBoltzmanLambda(-1.0, -2.0, 0.0), -2.0, 0.0);
    // A law stuck at min would average -2 here, so the small tolerance around -1 tells the two
    // apart.
    EXPECT_NEAR(sum / 100000, -1.0, 0.01);
}

// Kolmogorov-Smirnov distance of the sample from a continuous distribution function.
double KolmogorovSmirnov(std::vector<double> sample, const std::function<double(double)>& cdf)
{
    // The steps of the sample's distribution function can only be read off in ascending order. The
    // sample is taken by value, so sorting leaves the caller's vector as it was.
    std::sort(sample.begin(), sample.end());
    const double n = static_cast<double>(sample.size());
    double distance = 0.0;
    for (std::size_t i = 0; i < sample.size(); ++i)
    {
        const double f = cdf(sample[i]);
        // The sample's distribution function jumps from i / n to (i + 1) / n at each point, and
        // the largest gap lies on one side of a jump, so both are compared. With two points where
        // f is 0.5 and 0.6, the gaps are 0.5, 0, 0.1 and 0.4, and the distance is 0.5.
        distance = std::max(
            {distance, f - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - f});
    }
    // Scaling by the root of n lets one critical value serve samples of 2000 and of 100000. An
    // empty sample gives 0.
    return distance * std::sqrt(n);
}

TEST(MathRandom, ContinuousLawsPassKolmogorovSmirnov)
{
    const boost::math::normal standard;
    const auto phi = [standard](double x) { return boost::math::cdf(standard, x); };
    // The upper tail is computed directly because 1 - phi(x) loses its digits far out: at 8 the
    // tail is about 6e-16, only a few steps of a double near 1.
    const auto tail = [standard](double x)
    { return boost::math::cdf(boost::math::complement(standard, x)); };
    struct Case
    {
        const char* name;
        std::function<double()> draw;
        std::function<double(double)> cdf;
        // Cases that leave this out get 100000 draws; the slow tail cases set 2000.
        int draws = 100000;
    };
    // The tail cases take 10,000 rejections per value before the exact fallback.
    const Case cases[] = {
        {"standard Gaussian", [] { return MATH_RandGauss(); }, phi},
        {"Gaussian (3, 2)", [] { return MATH_RandGauss(3.0, 2.0); },
         [phi](double x) { return phi((x - 3.0) / 2.0); }},
        {"truncated Gaussian (1, 2) on [0, 3]", [] { return MATH_RandGauss(1.0, 2.0, 0.0, 3.0); },
         [phi](double x) { return (phi((x - 1.0) / 2.0) - phi(-0.5)) / (phi(1.0) - phi(-0.5)); }},
        {"truncated Gaussian on [8, 9] sigma", [] { return MATH_RandGauss(0.0, 1.0, 8.0, 9.0); },
         [tail](double x) { return (tail(8.0) - tail(x)) / (tail(8.0) - tail(9.0)); }, 2000},
        {"truncated Gaussian on [-40, -39] sigma",
         [] { return MATH_RandGauss(0.0, 1.0, -40.0, -39.0); },
         // Mills' ratio: the upper tail Q(t) is φ(t)/t to 1e-3 here; Q(40)/Q(39) is e^-39.5.
         [](double x) { return std::exp(-(x * x - 39.0 * 39.0) / 2.0) * 39.0 / -x; }, 2000},
        {"Boltzman 1.5 on [0, 5]", [] { return MATH_RandBoltzman(1.5, 0.0, 5.0); },
         [](double x) { return (1.0 - std::exp(-x / 1.5)) / (1.0 - std::exp(-5.0 / 1.5)); }},
        {"Boltzman -1.5 on [0, 5]", [] { return MATH_RandBoltzman(-1.5, 0.0, 5.0); },
         [](double x) {
             // With a negative lambda the density rises towards 5, so the exponent uses the
             // distance from the upper end. The formula gives 0 at x = 0 and 1 at x = 5.
             return (std::exp(-(5.0 - x) / 1.5) - std::exp(-5.0 / 1.5)) /
                    (1.0 - std::exp(-5.0 / 1.5));
         }},
        {"linear 1 to 3 on [2, 5]", [] { return MATH_RandLinear(1.0, 3.0, 2.0, 5.0); },
         [](double x)
         {
             const double t = x - 2.0;
             // The density rises from 1 to 3 over a width of 3, so its area is 3 * (1 + 3) / 2 =
             // 6. Integrated up to t it is t + t * t / 3; at t = 3 that is 6, and the quotient is
             // 1.
             return (1.0 * t + 2.0 * t * t / 6.0) / 6.0;
         }},
        {"linear 3 to 1 on [2, 5]", [] { return MATH_RandLinear(3.0, 1.0, 2.0, 5.0); },
         [](double x)
         {
             const double t = x - 2.0;
             // This is the falling counterpart with the same area of 6: at t = 3 it gives (9 - 3)
             // / 6 = 1.
             return (3.0 * t - 2.0 * t * t / 6.0) / 6.0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MATH_RandomResetEverything(2718);
        std::vector<double> sample;
        for (int i = 0; i < c.draws; ++i)
            sample.push_back(c.draw());
        // 1.95 is the 0.1 % critical value; with the fixed seed the outcome is reproducible.
        EXPECT_LT(KolmogorovSmirnov(sample, c.cdf), 1.95);
    }
}

TEST(MathRandom, PoissonCountsPassChiSquared)
{
    for (const double mean : {0.7, 5.0, 11.5, 12.0, 50.0, 400.0})
    {
        SCOPED_TRACE(mean);
        MATH_RandomResetEverything(1618);
        constexpr int kDraws = 200000;
        const boost::math::poisson law(mean);
        // The range covers six standard deviations on each side and a little more. For a mean of
        // 50 it is 5 to 96, which makes 92 counters; for 0.7 the lower end is held at 0.
        const int lo = static_cast<int>(std::max(0.0, mean - 6.0 * std::sqrt(mean) - 2.0));
        const int hi = static_cast<int>(mean + 6.0 * std::sqrt(mean) + 4.0);
        std::vector<double> counts(static_cast<std::size_t>(hi - lo + 1), 0.0);
        for (int i = 0; i < kDraws; ++i)
        {
            // Counts outside the range are moved to its ends so that no draw is lost. The
            // probabilities of the end cells below include the tails to match.
            const int k = std::min(std::max(MATH_RandPoisson(mean), lo), hi);
            counts[static_cast<std::size_t>(k - lo)] += 1.0;
        }
        // Cells of at least 10 expected counts; the ends hold the tails; a short last cell
        // joins the one before it.
        std::vector<double> observedCells;
        std::vector<double> expectedCells;
        double observed = 0.0;
        double expected = 0.0;
        for (int k = lo; k <= hi; ++k)
        {
            // The lowest cell takes P(K <= lo) and the highest P(K >= hi), so the probabilities
            // add up to 1 and the expected counts to kDraws. When lo is 0 the plain probability is
            // already the whole lower tail.
            double p = boost::math::pdf(law, k);
            if (k == lo && lo > 0)
                p = boost::math::cdf(law, k);
            if (k == hi)
                p = boost::math::cdf(boost::math::complement(law, k - 1));
            observed += counts[static_cast<std::size_t>(k - lo)];
            expected += p * kDraws;
            // The chi-squared law is a poor approximation for cells with few expected counts, so
            // neighbouring counts are pooled until the cell is large enough.
            if (expected >= 10.0)
            {
                observedCells.push_back(observed);
                expectedCells.push_back(expected);
                observed = 0.0;
                expected = 0.0;
            }
        }
        // The calls of back() below need at least one finished cell.
        ASSERT_FALSE(observedCells.empty());
        observedCells.back() += observed;
        expectedCells.back() += expected;
        double chi2 = 0.0;
        for (std::size_t i = 0; i < observedCells.size(); ++i)
            chi2 += (observedCells[i] - expectedCells[i]) * (observedCells[i] - expectedCells[i]) /
                    expectedCells[i];
        const int cells = static_cast<int>(observedCells.size());
        // One degree of freedom is lost because the observed counts must add up to kDraws. No more
        // are lost, since the mean is given and not estimated from the sample.
        const boost::math::chi_squared reference(cells - 1);
        EXPECT_LT(chi2, boost::math::quantile(reference, 0.999)) << cells << " cells";
    }
}

TEST(MathRandom, PoissonRejectsMeansWithoutACount)
{
    struct Case
    {
        const char* name;
        double mean;
        // Tells which exception is expected. Both infinities belong to invalid_argument, although
        // positive infinity also exceeds the limit.
        bool outOfRange;
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
        {"+infinity", std::numeric_limits<double>::infinity(), false},
        {"-infinity", -std::numeric_limits<double>::infinity(), false},
        {"2^31 - 1", 2147483647.0, true},
        {"1e300", 1e300, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Neither exception type derives from the other, so the order of the handlers does not
        // matter. Each handler checks both that its type was the expected one and that the text
        // matches.
        try
        {
            MATH_RandPoisson(c.mean);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_TRUE(c.outOfRange);
            EXPECT_STREQ(e.what(), "MATH_RandPoisson: the mean must be less than 2147483647.");
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_FALSE(c.outOfRange);
            EXPECT_STREQ(e.what(), "MATH_RandPoisson: the mean is not a finite number.");
        }
    }
    // Just below the limit a count is still given, within the int range.
    MATH_RandomResetEverything(3);
    for (int i = 0; i < 1000; ++i)
    {
        const int k = MATH_RandPoisson(2147483646.0);
        // The standard deviation at this mean is about 46341, so the bound lies more than ten of
        // them below the mean. A count that wrapped round to a negative int would fail here too.
        ASSERT_GT(k, 2147000000);
    }
}

TEST(MathRandom, TruncatedGaussianAlwaysEnds)
{
    // Each of these would repeat for ever or for about 1e15 tries by rejection alone.
    struct Case
    {
        const char* name;
        double mean, sigma, min, max;
    };
    // The cases combine intervals far out in a tail, infinite or negative parameters, and an
    // interval whose ends are equal, where only one result is possible.
    const Case cases[] = {
        {"far upper tail", 0.0, 1.0, 30.0, 31.0},
        {"far lower tail", 5.0, 2.0, -200.0, -150.0},
        {"beyond double tails", 0.0, 1.0, 1e3, 1e3 + 1.0},
        {"open upper tail", 0.0, 1.0, 12.0, std::numeric_limits<double>::infinity()},
        {"infinite sigma", 0.0, std::numeric_limits<double>::infinity(), 1.0, 2.0},
        {"infinite mean", std::numeric_limits<double>::infinity(), 1.0, 1.0, 2.0},
        {"negative sigma", 0.0, -1.0, 9.0, 9.5},
        {"tiny interval", 0.3, 1.0, 0.3, 0.3},
    };
    // The draws run on another thread so that this one can limit the time it waits for them.
    auto run = std::async(std::launch::async,
                          [&cases]
                          {
                              std::string problems;
                              for (const Case& c : cases)
                                  for (int i = 0; i < 3; ++i)
                                  {
                                      const double x =
                                          MATH_RandGauss(c.mean, c.sigma, c.min, c.max);
                                      // The condition is negated as a whole so that NaN, for which
                                      // both comparisons are false, is reported as well.
                                      if (!(x >= c.min && x <= c.max))
                                          problems +=
                                              std::string(c.name) + ": " + std::to_string(x) + "\n";
                                  }
                              return problems;
                          });
    // The timed wait has to come before get(), which would block without a limit.
    ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_EQ(run.get(), "");
}

TEST(MathRandom, DrawsWhileAnotherThreadResetsInALoop)
{
    constexpr int kDrawers = 8;
    std::atomic<int> finished{0};
    std::atomic<long> resets{0};
    std::atomic<long> bad{0};
    std::thread resetter(
        [&]
        {
            std::uint32_t seed = 1;
            // The resetter goes on until the last drawer has finished. It therefore depends on
            // each drawer reaching its increment of finished.
            while (finished.load() < kDrawers)
            {
                MATH_RandomResetEverything(seed++);
                ++resets;
            }
        });
    std::vector<std::thread> drawers;
    for (int t = 0; t < kDrawers; ++t)
        drawers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    // The resets come at unpredictable moments, so no sequence can be expected.
                    // The checks ask only that each value is one its law can give.
                    const double g = MATH_RandGauss();
                    const double tg = MATH_RandGauss(0.0, 1.0, -1.0, 1.0);
                    // Even threads draw with a mean of 4 and odd ones with 40, so small and larger
                    // means are both drawn while resets go on.
                    const int p = MATH_RandPoisson(t % 2 == 0 ? 4.0 : 40.0);
                    const double u = MATH_Random(1.0);
                    // Failures are counted in an atomic and asserted after the joins, so a bad
                    // value does not end the thread early.
                    if (!std::isfinite(g) || !(tg >= -1.0 && tg <= 1.0) || p < 0 ||
                        !(u >= 0.0 && u < 1.0))
                        ++bad;
                }
                ++finished;
            });
    // The drawers are joined first, because the resetter's loop ends only once all of them have
    // finished. Both joins must come before the counters captured by reference go out of scope.
    for (std::thread& thread : drawers)
        thread.join();
    resetter.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(resets.load(), 0);
}

} // namespace
