// Session log: poster-side cost of a logged post against fprintf + fflush on the posting thread,
// and the worker's write-and-flush throughput in lines per second.
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SessionLogger.h"

#include <benchmark/benchmark.h>
#include <boost/any.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

using namespace Orvane::Utility::Notification;
using Orvane::Utility::Logging::CSessionLogger;

std::string BenchFile(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

void PostError(const std::string& text)
{
    CNotificationChannelManager::ProcessMessage(
        std::string(), text, NotificationChannelErrorLevels::Error, MessageFormatText,
        boost::any(0), __LINE__, __FILE__, "PostError");
}

// Baseline: the same line built and written with fprintf, flushed on the posting thread.
double FprintfFflushNanosPerLine()
{
    static const double nanos = []
    {
        const std::string path = BenchFile("orvane_bench_fprintf.csv");
        std::FILE* file = std::fopen(path.c_str(), "w");
        constexpr int kLines = 20000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
        {
            std::fprintf(file, "\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\"\n", "01/01/24",
                         "12:00:00", "00,00:00:00.00", "00,00:00:00.00", "Error",
                         "a quality finding");
            std::fflush(file);
        }
        const auto stop = std::chrono::steady_clock::now();
        std::fclose(file);
        std::remove(path.c_str());
        return std::chrono::duration<double, std::nano>(stop - start).count() / kLines;
    }();
    return nanos;
}

void BM_FprintfFflushOnPoster(benchmark::State& state)
{
    const std::string path = BenchFile("orvane_bench_baseline.csv");
    std::FILE* file = std::fopen(path.c_str(), "w");
    for (auto _ : state)
    {
        const int written = std::fprintf(file, "\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\"\n",
                                         "01/01/24", "12:00:00", "00,00:00:00.00", "00,00:00:00.00",
                                         "Error", "a quality finding");
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(std::fflush(file));
    }
    std::fclose(file);
    std::remove(path.c_str());
}
BENCHMARK(BM_FprintfFflushOnPoster);

// The poster's cost only: the worker writes and flushes behind it. The log is closed (drained)
// outside the timed region.
void BM_LoggedPostOnPoster(benchmark::State& state)
{
    const std::string path = BenchFile("orvane_bench_session.csv");
    CSessionLogger& logger = CSessionLogger::GetInstance();
    if (state.thread_index() == 0)
        logger.ResetNotificationChannelLogger(path, true);
    const std::string text = "a quality finding";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        PostError(text);
    const auto stop = std::chrono::steady_clock::now();
    if (state.thread_index() == 0)
    {
        const double nanos = std::chrono::duration<double, std::nano>(stop - start).count() /
                             static_cast<double>(state.iterations());
        state.counters["poster_ns"] = nanos;
        state.counters["x_faster_than_fprintf_fflush"] = FprintfFflushNanosPerLine() / nanos;
        logger.CloseNotificationChannelLogging();
        std::remove(path.c_str());
    }
}
BENCHMARK(BM_LoggedPostOnPoster)->Iterations(200000);
BENCHMARK(BM_LoggedPostOnPoster)->Iterations(50000)->Threads(4);

// Worker throughput: post a block of lines and time until the worker has written and flushed
// all of them (Close drains the queue). Items per second = lines per second.
void BM_WorkerLinesPerSecond(benchmark::State& state)
{
    const std::string path = BenchFile("orvane_bench_worker.csv");
    CSessionLogger& logger = CSessionLogger::GetInstance();
    const int lines = static_cast<int>(state.range(0));
    const std::string text = "a quality finding";
    for (auto _ : state)
    {
        logger.ResetNotificationChannelLogger(path, true);
        for (int i = 0; i < lines; ++i)
            PostError(text);
        logger.CloseNotificationChannelLogging();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    std::remove(path.c_str());
}
BENCHMARK(BM_WorkerLinesPerSecond)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
