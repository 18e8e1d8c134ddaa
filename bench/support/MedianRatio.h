// Runs a benchmark program's repetitions interleaved and prints the ratio of two medians.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Bench
{

/// Remembers each benchmark's median time per iteration, by name and thread count (CPU time, or
/// real time when asked: with several threads that is the wall time divided by the iterations of
/// all threads), so that ratios can be printed after the runs.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    explicit MedianReporter(bool realTime = false) : m_realTime(realTime) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median")
                m_medians[{run.run_name.function_name, run.threads}] =
                    m_realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Median(const std::string& name, int threads = 1) const
    {
        const auto it = m_medians.find({name, threads});
        return it == m_medians.end() ? 0.0 : it->second;
    }

private:
    bool m_realTime;
    std::map<std::pair<std::string, int>, double> m_medians;
};

/// Runs the program's benchmarks into `reporter` with their repetitions interleaved in random
/// order (so that a change of machine load falls on both sides of a ratio; flags given on the
/// command line come later and win). False when the command line has unknown arguments.
inline bool RunInterleaved(int argc, char** argv, MedianReporter& reporter)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return true;
}

/// One ratio of medians to print: `ours` over `baseline`, against an upper `target`.
struct MedianRatioSpec
{
    const char* ours;
    const char* baseline;
    const char* label;
    double target;
};

/// Prints each ratio whose two medians were measured, as
/// "ratio <label> (medians of <repetitions>): <ratio> (target <= <target>)".
inline void PrintMedianRatios(const MedianReporter& reporter,
                              const std::vector<MedianRatioSpec>& ratios, int repetitions)
{
    for (const MedianRatioSpec& ratio : ratios)
    {
        const double mine = reporter.Median(ratio.ours);
        const double theirs = reporter.Median(ratio.baseline);
        if (mine > 0.0 && theirs > 0.0)
            std::printf("ratio %s (medians of %d): %.2f (target <= %.2f)\n", ratio.label,
                        repetitions, mine / theirs, ratio.target);
    }
}

/// The program's main: runs the benchmarks interleaved into a reporter of CPU time (real time
/// when `realTime`), then prints `ratios`.
inline int RunAndPrintMedianRatios(int argc, char** argv,
                                   const std::vector<MedianRatioSpec>& ratios, int repetitions,
                                   bool realTime = false)
{
    MedianReporter reporter(realTime);
    if (!RunInterleaved(argc, argv, reporter))
        return 1;
    PrintMedianRatios(reporter, ratios, repetitions);
    benchmark::Shutdown();
    return 0;
}

/// The program's main: runs the benchmarks interleaved, then prints `label` and the ratio of the
/// medians of `ours` and `baseline` against `target`.
inline int RunAndPrintMedianRatio(int argc, char** argv, const char* ours, const char* baseline,
                                  const char* label, int repetitions, double target)
{
    return RunAndPrintMedianRatios(argc, argv, {{ours, baseline, label, target}}, repetitions);
}

} // namespace Orvane::Bench
