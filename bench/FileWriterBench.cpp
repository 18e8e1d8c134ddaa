// The CSV writer against a plain fprintf loop with the same formats on a C stream: 1,000,000 lines
// of 10 fields (5 doubles, 3 ints, 2 texts) each, to a file in /dev/shm (or /tmp); prints the
// ratio of the medians. Target: ratio <= 1.3.
#include "orvane/io/OrvnFileWriterCSV.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/MedianRatio.h"

namespace
{

constexpr int kLines = 1000000;
constexpr int kRepetitions = 5;

const char* const kWriter = "BM_CSVWriter";
const char* const kBaseline = "BM_BaselineFprintf";

std::string OutputPath(const char* name)
{
    const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder + "/orvane_bench_" + std::to_string(::getpid()) + "_" + name;
}

double Value(int line, int field)
{
    return line * 0.125 + field * 1.5;
}

void BM_BaselineFprintf(benchmark::State& state)
{
    const std::string path = OutputPath("baseline.csv");
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr)
        {
            state.SkipWithError("cannot open the output file");
            return;
        }
        for (int line = 0; line < kLines; ++line)
        {
            std::fprintf(file, "%g,%g,%g,%g,%g,%i,%i,%i,\"%s\",\"%s\"\n", Value(line, 0),
                         Value(line, 1), Value(line, 2), Value(line, 3), Value(line, 4), line,
                         -line, line * 7, "Entrance", "Populated Zone");
        }
        benchmark::DoNotOptimize(std::fclose(file));
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kLines * 10);
}
BENCHMARK(BM_BaselineFprintf)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_CSVWriter(benchmark::State& state)
{
    const std::string path = OutputPath("writer.csv");
    for (auto _ : state)
    {
        // The row limit splits the table; every file of the series is counted and removed.
        COrvnFileWriterCSV writer;
        if (!writer.OpenFile(path, true))
        {
            state.SkipWithError("cannot open the output file");
            return;
        }
        for (int line = 0; line < kLines; ++line)
        {
            for (int field = 0; field < 5; ++field)
                writer.Write(Value(line, field));
            writer.Write(line);
            writer.Write(-line);
            writer.Write(line * 7);
            writer.Write("Entrance", false);
            writer.Write("Populated Zone", false);
            writer.NewLine();
        }
        benchmark::DoNotOptimize(writer.CloseFile());
    }
    std::remove(path.c_str());
    const std::string stem = path.substr(0, path.rfind('.'));
    for (int part = 2; part <= kLines / static_cast<int>(COrvnFileWriterCSV::c_rowLimit) + 1;
         ++part)
        std::remove((stem + "_" + std::to_string(part) + ".csv").c_str());
    state.SetItemsProcessed(state.iterations() * kLines * 10);
}
BENCHMARK(BM_CSVWriter)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both sides write C numbers ("1.5"): the writer reads the user's locale, the baseline the
    // process's C locale.
    ::setenv("LC_ALL", "C", 1);
    return Orvane::Bench::RunAndPrintMedianRatio(
        argc, argv, kWriter, kBaseline, "CSV writer / fprintf baseline", kRepetitions, 1.3);
}
