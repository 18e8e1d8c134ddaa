// CaseInsensitiveLess as the key order of a 100-key std::map against the hand-written baseline,
// the same map ordered by strcasecmp (C locale), at 1 and 8 threads; prints the ratio of the
// medians at each thread count and how each side scales from 1 to 8 threads.
// Targets: ratio <= 1.5 at 1 thread; near-linear scaling (close to 8x) at 8 threads.
#include "orvane/core/CaseInsensitiveLess.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

constexpr int kKeys = 100;
constexpr std::size_t kLookups = 1024;
constexpr int kRepetitions = 9;

const char* const kOurs = "BM_CaseInsensitiveLessMap";
const char* const kBaseline = "BM_BaselineStrcasecmpMap";

struct StrcasecmpLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct Data
{
    std::vector<std::string> keys;
    // The keys again in random letter case (a few not among the keys), in random order.
    std::vector<std::string> lookups;
};

const Data& Inputs()
{
    static const Data data = []
    {
        // Names of the kind users type for options and keywords: a few shared prefixes, letters,
        // digits and underscores, 4 to 20 characters.
        std::mt19937 random(7);
        const char* const prefixes[] = {"", "Ana", "Layer", "Entity", "Max"};
        const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_";
        Data d;
        while (static_cast<int>(d.keys.size()) < kKeys)
        {
            std::string key = prefixes[random() % 5];
            const std::size_t length = 4 + random() % 12;
            while (key.size() < length)
                key += letters[random() % letters.size()];
            bool duplicate = false;
            for (const std::string& k : d.keys)
                duplicate = duplicate || strcasecmp(k.c_str(), key.c_str()) == 0;
            if (!duplicate)
                d.keys.push_back(key);
        }
        for (std::size_t i = 0; i < kLookups; ++i)
        {
            std::string probe = d.keys[random() % d.keys.size()];
            for (char& c : probe)
                c = static_cast<char>(random() % 2 ? std::toupper(static_cast<unsigned char>(c))
                                                   : std::tolower(static_cast<unsigned char>(c)));
            if (i % 16 == 0)
                probe += "x";
            d.lookups.push_back(probe);
        }
        return d;
    }();
    return data;
}

template <typename Less>
void RunLookups(benchmark::State& state)
{
    const Data& d = Inputs();
    std::map<std::string, int, Less> map;
    for (int i = 0; i < kKeys; ++i)
        map.emplace(d.keys[static_cast<std::size_t>(i)], i);
    std::int64_t found = 0;
    for (auto _ : state)
    {
        for (const std::string& probe : d.lookups)
        {
            const auto it = map.find(probe);
            found += it != map.end() ? it->second : -1;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLookups));
}

void BM_BaselineStrcasecmpMap(benchmark::State& state)
{
    RunLookups<StrcasecmpLess>(state);
}
BENCHMARK(BM_BaselineStrcasecmpMap)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_CaseInsensitiveLessMap(benchmark::State& state)
{
    RunLookups<Orvane::Utility::CaseInsensitiveLess>(state);
}
BENCHMARK(BM_CaseInsensitiveLessMap)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Real time: with 8 threads, time at 1 thread / time at 8 threads is the speed-up.
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    for (const int threads : {1, 8})
    {
        const double ours = reporter.Median(kOurs, threads);
        const double baseline = reporter.Median(kBaseline, threads);
        if (ours > 0.0 && baseline > 0.0)
            std::printf("ratio CaseInsensitiveLess / strcasecmp at %d thread(s) (medians of %d): "
                        "%.2f%s\n",
                        threads, kRepetitions, ours / baseline,
                        threads == 1 ? " (target <= 1.5)" : "");
    }
    for (const char* name : {kOurs, kBaseline})
    {
        const double one = reporter.Median(name, 1);
        const double eight = reporter.Median(name, 8);
        if (one > 0.0 && eight > 0.0)
            std::printf("speed-up of %s from 1 to 8 threads: %.2fx (target: near 8x)\n", name,
                        one / eight);
    }
    benchmark::Shutdown();
    return 0;
}
