// Archive inserts through the asynchronous SQLite layer against autocommit inserts on SQLite's
// default layer, on a real disk folder. Baseline: the same archive inserts with the default
// layer, each commit waiting for its syncs. Prints two ratios of the medians of wall time:
// caller-side insert time (target: the default layer >= 10x slower than the caller through the
// layer) and the time until everything is on disk, inserts plus drain (target: <= 1.2x the
// default layer).
#include "orvane/io/BinaryBuffer.h"
#include "orvane/io/SQLiteAsnycThread.h"
#include "orvane/io/SQLiteIndexedArchive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

using Orvane::Serialization::BinaryBuffer;
using Orvane::Serialization::SQLiteIndexedArchive;

constexpr int kObjects = 200;
constexpr std::size_t kObjectSize = 1024;
constexpr int kRepetitions = 5;

const char* const kDefault = "BM_DefaultLayerAutocommitInserts";
const char* const kCaller = "BM_AsyncLayerCallerInserts";
const char* const kToDisk = "BM_AsyncLayerInsertsAndDrain";

std::string Folder()
{
    // A disk folder, not memory: the syncs the default layer waits for are what is measured.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-async-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

void InsertAll(SQLiteIndexedArchive& archive)
{
    std::vector<unsigned char> bytes(kObjectSize);
    for (int i = 0; i < kObjects; ++i)
    {
        for (std::size_t k = 0; k < kObjectSize; ++k)
            bytes[k] = static_cast<unsigned char>(i + k * 7);
        BinaryBuffer buffer;
        buffer.GetDevice()->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        archive.Insert("object " + std::to_string(i), buffer, false, "ObjectStore");
    }
}

void BM_DefaultLayerAutocommitInserts(benchmark::State& state)
{
    const std::string folder = Folder();
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto archive = SQLiteIndexedArchive::Create(folder + "/default.odr", false);
        state.ResumeTiming();
        InsertAll(*archive);
        benchmark::DoNotOptimize(archive.get());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DefaultLayerAutocommitInserts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

// Through the layer; `drain` includes the wait for the writer until everything is on disk.
void AsyncInserts(benchmark::State& state, bool drain)
{
    const std::string folder = Folder();
    for (auto _ : state)
    {
        state.PauseTiming();
        SQLiteAsnycThread::Run();
        auto archive = SQLiteIndexedArchive::Create(folder + "/async.odr", true);
        if (!archive)
        {
            state.SkipWithError("no asynchronous archive");
            break;
        }
        // The header and tables of the new file reach the disk before timing starts.
        SQLiteAsnycThread::Shutdown(false, "");
        SQLiteAsnycThread::Run();
        state.ResumeTiming();
        InsertAll(*archive);
        benchmark::DoNotOptimize(archive.get());
        if (!drain)
            state.PauseTiming();
        archive.reset();
        if (!SQLiteAsnycThread::Shutdown(false, ""))
            state.SkipWithError("the writer failed");
        if (!drain)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    std::filesystem::remove_all(folder);
}

void BM_AsyncLayerCallerInserts(benchmark::State& state)
{
    AsyncInserts(state, false);
}
BENCHMARK(BM_AsyncLayerCallerInserts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

void BM_AsyncLayerInsertsAndDrain(benchmark::State& state)
{
    AsyncInserts(state, true);
}
BENCHMARK(BM_AsyncLayerInsertsAndDrain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double byDefault = reporter.Median(kDefault);
    const double caller = reporter.Median(kCaller);
    const double toDisk = reporter.Median(kToDisk);
    if (byDefault > 0 && caller > 0 && toDisk > 0)
    {
        std::printf("caller-side inserts: default layer / asynchronous layer = %.1f "
                    "(medians of %d, target >= 10)\n",
                    byDefault / caller, kRepetitions);
        std::printf("inserts until on disk: asynchronous layer / default layer = %.2f "
                    "(medians of %d, target <= 1.2)\n",
                    toDisk / byDefault, kRepetitions);
    }
    return 0;
}
