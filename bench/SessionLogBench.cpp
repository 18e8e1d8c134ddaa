// Session log: poster-side cost of a logged post against fprintf + fflush on the posting thread,
// and the worker's write-and-flush throughput in lines per second.
//
// Baseline: each posting thread writes the same line with fprintf and fflush on one shared FILE,
// as a logger without a worker would; measured in this process for the same number of threads,
// the median of five rounds. Both sides time the posting thread's wall clock per post.
// "x_faster_than_fprintf_fflush" is the baseline's time per line over the logged post's (target:
// at least 5). Three ways of posting are timed:
// - Burst: every thread posts all its lines at once. The worker (one write and flush per line)
//   falls behind, so the queue and the heap grow for the whole run and the poster pays for the
//   fresh memory.
// - WorkerBusy: blocks of 64 posts while the worker is busy, each followed by an untimed drain.
// - WorkerAsleep: single posts, each waking the worker, which has written everything before.
//   Its floor is NotifySleepingThread: what one std::condition_variable notify of a thread that
//   sleeps on it costs the notifying thread on this machine, with nothing else done.
#include "orvane/core/BackgroundLogger.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SessionLogger.h"
#include "orvane/core/SyncCSVLogger.h"

#include <benchmark/benchmark.h>
#include <boost/any.hpp>
#include <boost/thread/future.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace Orvane::Utility::Notification;
using namespace Orvane::Utility::Logging;
using Clock = std::chrono::steady_clock;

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

double Nanos(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

int WriteBaselineLine(std::FILE* file)
{
    const int written =
        std::fprintf(file, "\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\"\n", "01/01/24", "12:00:00",
                     "00,00:00:00.00", "00,00:00:00.00", "Error", "a quality finding");
    return written + std::fflush(file);
}

// The baseline's wall time per line on each posting thread, `threads` threads sharing one FILE.
double FprintfFflushNanosPerLine(int threads)
{
    static std::mutex mutex;
    static std::map<int, double> measured;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = measured.find(threads);
    if (found != measured.end())
        return found->second;
    const std::string path = BenchFile("orvane_bench_fprintf.csv");
    constexpr int kLines = 20000;
    std::vector<double> rounds;
    for (int round = 0; round < 5; ++round)
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::vector<double> perThread(threads);
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back(
                [&, t]
                {
                    int sum = 0;
                    const auto start = Clock::now();
                    for (int i = 0; i < kLines; ++i)
                        sum += WriteBaselineLine(file);
                    perThread[t] = Nanos(Clock::now() - start) / kLines;
                    benchmark::DoNotOptimize(sum);
                });
        for (auto& w : writers)
            w.join();
        std::fclose(file);
        double total = 0;
        for (double n : perThread)
            total += n;
        rounds.push_back(total / threads);
    }
    std::remove(path.c_str());
    std::sort(rounds.begin(), rounds.end());
    return measured[threads] = rounds[rounds.size() / 2];
}

void ReportPoster(benchmark::State& state, double nanosPerPost)
{
    const double baseline = FprintfFflushNanosPerLine(state.threads());
    state.counters["poster_ns"] = benchmark::Counter(nanosPerPost, benchmark::Counter::kAvgThreads);
    state.counters["fprintf_fflush_ns"] =
        benchmark::Counter(baseline, benchmark::Counter::kAvgThreads);
    state.counters["x_faster_than_fprintf_fflush"] =
        benchmark::Counter(baseline / nanosPerPost, benchmark::Counter::kAvgThreads);
}

void BM_FprintfFflushOnPoster(benchmark::State& state)
{
    static std::FILE* file = nullptr;
    const std::string path = BenchFile("orvane_bench_baseline.csv");
    if (state.thread_index() == 0)
        file = std::fopen(path.c_str(), "w");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteBaselineLine(file));
    if (state.thread_index() == 0)
    {
        std::fclose(file);
        std::remove(path.c_str());
    }
}
BENCHMARK(BM_FprintfFflushOnPoster)->UseRealTime();
BENCHMARK(BM_FprintfFflushOnPoster)->Threads(4)->UseRealTime();

// All posts at once through the session logger; the log is closed (drained) after the timing.
void BM_LoggedPostOnPoster_Burst(benchmark::State& state)
{
    const std::string path = BenchFile("orvane_bench_session.csv");
    CSessionLogger& logger = CSessionLogger::GetInstance();
    if (state.thread_index() == 0)
    {
        FprintfFflushNanosPerLine(state.threads()); // measured while nothing else runs
        logger.ResetNotificationChannelLogger(path, true);
    }
    const std::string text = "a quality finding";
    Clock::time_point start;
    bool first = true;
    for (auto _ : state)
    {
        if (first) // after the start barrier, which the threads pass at different times
        {
            start = Clock::now();
            first = false;
        }
        PostError(text);
    }
    ReportPoster(state, Nanos(Clock::now() - start) / static_cast<double>(state.iterations()));
    if (state.thread_index() == 0)
    {
        logger.CloseNotificationChannelLogging();
        std::remove(path.c_str());
    }
}
BENCHMARK(BM_LoggedPostOnPoster_Burst)->Iterations(200000)->UseRealTime();
BENCHMARK(BM_LoggedPostOnPoster_Burst)->Iterations(50000)->Threads(4)->UseRealTime();

// The session logger's own handler, bound to the channels the same way, but made here so that a
// benchmark can queue tasks of its own behind the lines (to hold the worker or to wait for it).
using BackgroundLoggerType = CSessionLogger::BackgroundLoggerType;

struct OwnLog
{
    explicit OwnLog(const char* name)
        : path(BenchFile(name)), writer(path),
          logger(writer, NotificationChannelMessageConversionPolicy())
    {
        logger.Bind();
    }
    ~OwnLog()
    {
        logger.Unbind();
        std::remove(path.c_str());
    }
    // Returns once the worker has written every line sent before.
    void Drain()
    {
        logger.m_activeObject.Send([] {}).wait();
    }

    std::string path;
    CSyncCSVLogger writer;
    BackgroundLoggerType logger;
};

// Blocks of 64 posts while the worker is held busy by a task of ours (as when it is writing a
// line), then an untimed release and drain: the poster's own cost, with no wake-up (the worker is
// not waiting) and no heap growth (the blocks the worker gave back are reused).
void BM_LoggedPostOnPoster_WorkerBusy(benchmark::State& state)
{
    constexpr int kBlock = 64;
    static OwnLog* log = nullptr;
    if (state.thread_index() == 0)
    {
        FprintfFflushNanosPerLine(state.threads()); // measured while nothing else runs
        log = new OwnLog("orvane_bench_busy.csv");
    }
    const std::string text = "a quality finding";
    double postNanos = 0;
    std::int64_t posts = 0;
    for (auto _ : state)
    {
        // Holds the worker; the timing starts once it is inside, so no post has to wake it.
        boost::promise<void> entered, release;
        boost::future<void> inside = entered.get_future();
        log->logger.m_activeObject.Send(
            [&entered, held = release.get_future().share()]
            {
                entered.set_value();
                held.wait();
            });
        inside.wait();
        const auto start = Clock::now();
        for (int i = 0; i < kBlock; ++i)
            PostError(text);
        const auto stop = Clock::now();
        release.set_value();
        log->Drain();
        postNanos += Nanos(stop - start);
        posts += kBlock;
        state.SetIterationTime(Nanos(stop - start) * 1e-9);
    }
    ReportPoster(state, postNanos / static_cast<double>(posts));
    if (state.thread_index() == 0)
    {
        delete log;
        log = nullptr;
    }
}
BENCHMARK(BM_LoggedPostOnPoster_WorkerBusy)->Iterations(3000)->UseManualTime();

// One post at a time with the worker asleep (an untimed drain after each): the poster also pays
// for waking the worker.
void BM_LoggedPostOnPoster_WorkerAsleep(benchmark::State& state)
{
    OwnLog log("orvane_bench_asleep.csv");
    FprintfFflushNanosPerLine(1);
    const std::string text = "a quality finding";
    double postNanos = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        PostError(text);
        const auto stop = Clock::now();
        log.Drain();
        postNanos += Nanos(stop - start);
        state.SetIterationTime(Nanos(stop - start) * 1e-9);
    }
    ReportPoster(state, postNanos / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoggedPostOnPoster_WorkerAsleep)->Iterations(20000)->UseManualTime();

// The floor of WorkerAsleep: the notifying thread's cost of waking a thread that sleeps on a plain
// std::condition_variable (an item handed over under the mutex, then notify_one).
void BM_NotifySleepingThread(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable condition;
    int items = 0;
    bool finished = false;
    std::atomic<bool> sleeping{false};
    std::thread consumer(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!finished)
            {
                while (items == 0 && !finished)
                {
                    sleeping.store(true);
                    condition.wait(lock);
                }
                if (items > 0)
                    --items;
            }
        });
    for (auto _ : state)
    {
        while (!sleeping.load())
            std::this_thread::yield();
        // Let the consumer settle into its wait.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto start = Clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++items;
            sleeping.store(false);
        }
        condition.notify_one();
        const auto stop = Clock::now();
        state.SetIterationTime(Nanos(stop - start) * 1e-9);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    condition.notify_one();
    consumer.join();
}
BENCHMARK(BM_NotifySleepingThread)->Iterations(5000)->UseManualTime();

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
BENCHMARK(BM_WorkerLinesPerSecond)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
