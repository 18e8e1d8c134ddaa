// CStopWatch::CTimeStruct read from "hh:mm:ss,mmm" texts against the baseline, C's
// sscanf("%u:%u:%u,%lf") of the same texts; prints the ratio of the medians. Target: ratio <= 2.
#include "orvane/core/StopWatch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

using TimeStruct = Orvane::Utility::CStopWatch::CTimeStruct;

// Parses the same 4096 time texts with CTimeStruct and with sscanf, each side adding up the
// seconds. Run times either summing function through its template parameter, then checks outside
// the timed loop that both give the same total. Texts builds the input once, on first use and from
// a fixed seed, so both sides read the same data.
constexpr std::size_t kCount = 4096;
constexpr int kRepetitions = 9;

const char* const kOurs = "BM_TimeStructFromText";
const char* const kBaseline = "BM_BaselineSscanf";

// Frame times as a result file writes them: one per frame, hours:minutes:seconds,milliseconds.
const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = []
    {
        std::mt19937 random(20261226);
        std::vector<std::string> result;
        for (std::size_t i = 0; i < kCount; ++i)
        {
            char buffer[32];
            // Each field is cut to its range and zero-padded, as in 07:05:09,042: 12 characters
            // plus the terminator, well inside the buffer. The casts match %u, as the generator's
            // result type may be wider.
            std::snprintf(
                buffer, sizeof(buffer), "%02u:%02u:%02u,%03u", static_cast<unsigned>(random() % 24),
                static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 60),
                static_cast<unsigned>(random() % 1000));
            result.emplace_back(buffer);
        }
        return result;
    }();
    return texts;
}

double OursTotal(const std::vector<std::string>& texts)
{
    double total = 0.0;
    for (const std::string& text : texts)
    {
        const TimeStruct time(text);
        total += time.GetTimeSecond();
    }
    return total;
}

double BaselineTotal(const std::vector<std::string>& texts)
{
    double total = 0.0;
    for (const std::string& text : texts)
    {
        unsigned hours = 0;
        unsigned minutes = 0;
        unsigned seconds = 0;
        double milliseconds = 0.0;
        std::sscanf(text.c_str(), "%u:%u:%u,%lf", &hours, &minutes, &seconds, &milliseconds);
        // 01:02:03,500 gives (1 * 60 + 2) * 60 + 3.5 = 3723.5. The grouping matters: Run compares
        // the totals exactly, so another order of rounding could make them differ.
        total += (hours * 60.0 + minutes) * 60.0 + (seconds + milliseconds / 1000.0);
    }
    return total;
}

template <double (*Total)(const std::vector<std::string>&)>
void Run(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    for (auto _ : state)
    {
        const std::vector<std::string>* data = &texts;
        // Makes the compiler assume that `data` may have changed, so it cannot compute the total
        // once and reuse it in later rounds.
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(Total(*data));
    }
    if (OursTotal(texts) != BaselineTotal(texts))
        state.SkipWithError("the time structure and the baseline disagree");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_BaselineSscanf(benchmark::State& state)
{
    Run<BaselineTotal>(state);
}
BENCHMARK(BM_BaselineSscanf)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_TimeStructFromText(benchmark::State& state)
{
    Run<OursTotal>(state);
}
BENCHMARK(BM_TimeStructFromText)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The 2.0 is only printed as the target; a higher ratio does not change the exit code.
    return Orvane::Bench::RunAndPrintMedianRatio(
        argc, argv, kOurs, kBaseline, "CTimeStruct from text / sscanf", kRepetitions, 2.0);
}
