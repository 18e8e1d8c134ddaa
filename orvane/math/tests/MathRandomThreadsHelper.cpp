// Helper process for the per-thread random numbers: sequences of fresh threads and reset order.
// Usage: MathRandomThreadsHelper fresh | single SEED | order SEED. Exits 0 when every check holds.
#include "orvane/math/MathRandom.h"

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RandomReference.h"

namespace
{

int g_failures = 0;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    ++g_failures;
}

// Counts arrivals; everybody waits until all have arrived.
class Gate
{
public:
    explicit Gate(int count) : m_count(count) {}
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_count == 0)
            m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_count <= 0; });
    }
    void WaitForOthers(int left)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this, left] { return m_count <= left; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count;
};

// Two threads alive together, both new: each draws mt19937(42)'s first 10^6 values, and their
// Gaussian values (with the cached second value) agree.
void Fresh()
{
    constexpr int kThreads = 2;
    Gate gate(kThreads);
    std::vector<std::vector<double>> gauss(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                gate.ArriveAndWait();
                std::mt19937 expected(42);
                for (int i = 0; i < 1000000; ++i)
                {
                    const std::uint32_t got = RandomInteger();
                    const std::uint32_t want = static_cast<std::uint32_t>(expected());
                    if (got != want && errors[static_cast<std::size_t>(t)].empty())
                        errors[static_cast<std::size_t>(t)] =
                            "thread " + std::to_string(t) + " value " + std::to_string(i) + ": " +
                            std::to_string(got) + " != " + std::to_string(want);
                }
                for (int i = 0; i < 1001; ++i)
                    gauss[static_cast<std::size_t>(t)].push_back(MATH_RandGauss());
            });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& error : errors)
        if (!error.empty())
            Fail(error);
    if (gauss[0] != gauss[1])
        Fail("the two threads' Gaussian values differ");
}

// A reset before any draw registers the calling thread; with it the only registered thread,
// its values are those of mt19937 seeded with the first seed of the source, and the same seed
// again repeats them.
void Single(std::uint32_t seed)
{
    const std::uint32_t first = Orvane::Test::RandomReference::SeedSource::First(seed, 1)[0];
    for (int round = 0; round < 2; ++round)
    {
        MATH_RandomResetEverything(seed);
        std::mt19937 expected(first);
        for (int i = 0; i < 10000; ++i)
            if (RandomInteger() != static_cast<std::uint32_t>(expected()))
            {
                Fail("round " + std::to_string(round) + ": value " + std::to_string(i) +
                     " differs from mt19937 seeded " + std::to_string(first));
                break;
            }
    }
}

// Four registered threads, reset from a thread that never drew: the seeds go out in ascending
// thread-id order; the resetting thread, registering afterwards, starts from 42.
void Order(std::uint32_t seed)
{
    constexpr int kThreads = 4;
    Gate registered(kThreads + 1);
    Gate resetDone(kThreads + 1);
    std::vector<boost::thread::id> ids(kThreads);
    std::vector<std::vector<std::uint32_t>> values(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                RandomInteger();
                ids[static_cast<std::size_t>(t)] = boost::this_thread::get_id();
                registered.ArriveAndWait();
                resetDone.ArriveAndWait();
                for (int i = 0; i < 1000; ++i)
                    values[static_cast<std::size_t>(t)].push_back(RandomInteger());
            });
    registered.ArriveAndWait();
    MATH_RandomResetEverything(seed);
    resetDone.ArriveAndWait();
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> order(kThreads);
    for (int t = 0; t < kThreads; ++t)
        order[static_cast<std::size_t>(t)] = t;
    std::sort(order.begin(), order.end(),
              [&](int a, int b)
              {
                  return std::less<boost::thread::id>()(ids[static_cast<std::size_t>(a)],
                                                        ids[static_cast<std::size_t>(b)]);
              });
    const std::vector<std::uint32_t> seeds =
        Orvane::Test::RandomReference::SeedSource::First(seed, kThreads);
    for (int rank = 0; rank < kThreads; ++rank)
    {
        const int t = order[static_cast<std::size_t>(rank)];
        std::mt19937 expected(seeds[static_cast<std::size_t>(rank)]);
        for (int i = 0; i < 1000; ++i)
            if (values[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] !=
                static_cast<std::uint32_t>(expected()))
            {
                Fail("thread of rank " + std::to_string(rank) + " value " + std::to_string(i) +
                     " differs from mt19937 seeded with seed " + std::to_string(rank));
                break;
            }
    }
    if (RandomInteger() != 1608637542u)
        Fail("a thread registered after the reset does not start from 42");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::uint32_t seed =
        argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 0u;
    if (mode == "fresh")
        Fresh();
    else if (mode == "single")
        Single(seed);
    else if (mode == "order")
        Order(seed);
    else
    {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    return g_failures == 0 ? 0 : 1;
}
