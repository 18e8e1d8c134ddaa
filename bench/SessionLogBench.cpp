// Session log: the poster's cost of a logged post against two peers measured in the same run:
// fprintf + fflush on the posting thread, and spdlog's asynchronous file logger.
//
// Every side writes the same 59-character message as one line of a file and flushes each line:
// - Session: a post through the message entry (error level) with the session log open and bound;
//   its worker writes and flushes each line.
// - Spdlog: spdlog's asynchronous logger (queue of 8192, blocking when full) over a file sink,
//   flushing after every line on its worker.
// - FprintfFflush: fprintf and fflush of the line on the posting thread (one shared FILE).
// A block is 4096 posts shared out among the posting threads (it fits spdlog's queue, so neither
// asynchronous side waits for its worker), timed on each poster; the workers then drain,
// untimed. The three sides post their blocks in turn within each iteration, and the counters
// compare the medians of the three (repetitions are aggregated by their median too).
//
// AfterIdle: one post after the poster and the worker have been idle for 200 us, against one
// fprintf + fflush after the same idle. HandlerAllocations counts the heap allocations of the
// posting thread inside the session log's handler (texts of 59 and 200 bytes) and, for
// reference, of a whole post through the message entry.
#include "orvane/core/BackgroundLogger.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/SessionLogger.h"
#include "orvane/core/SyncCSVLogger.h"

#include <benchmark/benchmark.h>
#include <boost/any.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <spdlog/async.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
thread_local std::size_t t_allocations = 0;
} // namespace

// Counts the calling thread's allocations (the library's too: it calls this operator new). Not
// inlined, so the compiler never pairs a visible malloc with a visible free across them.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

using namespace Orvane::Utility::Notification;
using namespace Orvane::Utility::Logging;
using Clock = std::chrono::steady_clock;

constexpr int kBlock = 4096;
constexpr int kRepetitions = 7;
const std::string kText = "Quality check: link 1204 has no destination zone assigned."; // 59
// A host passes these as it likes; made once here, as the message text is.
const std::string kContext;
const std::string kFile = "SessionLogBench.cpp";
const std::string kMethod = "PostError";
const boost::any kSource(0);

std::string BenchFile(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

double Nanos(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

void PostError()
{
    CNotificationChannelManager::ProcessMessage(kContext, kText,
                                                NotificationChannelErrorLevels::Error,
                                                MessageFormatText, kSource, 1, kFile, kMethod);
}

// --- The three sides, each with a post and an untimed drain. ---

struct Side
{
    virtual ~Side() = default;
    virtual void Post() = 0;
    virtual void Drain() = 0; // returns once every line posted so far is in the file
};

struct SessionSide : Side
{
    // The log stays open, as spdlog's does: a drain waits until the file holds every line posted
    // (in the C locale all lines of this benchmark have one length, measured here first).
    SessionSide() : path(BenchFile("orvane_bench_session.csv"))
    {
        CSessionLogger& logger = CSessionLogger::GetInstance();
        logger.ResetNotificationChannelLogger(path, true);
        headerBytes = FileBytes();
        PostError();
        logger.CloseNotificationChannelLogging(); // writes the line
        lineBytes = FileBytes() - headerBytes;
        logger.ResetNotificationChannelLogger(path, true);
    }
    ~SessionSide() override
    {
        CSessionLogger::GetInstance().CloseNotificationChannelLogging();
        std::remove(path.c_str());
    }
    void Post() override
    {
        posted.fetch_add(1, std::memory_order_relaxed);
        PostError();
    }
    void Drain() override
    {
        const long long expected = headerBytes + posted.load() * lineBytes;
        while (FileBytes() != expected)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    long long FileBytes() const
    {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
    }
    std::string path;
    long long headerBytes = 0, lineBytes = 0;
    std::atomic<long long> posted{0};
};

// spdlog's file sink, as its basic_file_sink writes (file_helper), that also counts the lines
// it has written, so that a drain can wait for them.
class CountingFileSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    explicit CountingFileSink(const std::string& path) { m_file.open(path, true); }
    std::atomic<long> written{0};

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        m_file.write(formatted);
        written.fetch_add(1, std::memory_order_release);
    }
    void flush_() override { m_file.flush(); }

private:
    spdlog::details::file_helper m_file;
};

struct SpdlogSide : Side
{
    SpdlogSide() : path(BenchFile("orvane_bench_spdlog.csv"))
    {
        pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        sink = std::make_shared<CountingFileSink>(path);
        logger = std::make_shared<spdlog::async_logger>("bench", sink, pool,
                                                        spdlog::async_overflow_policy::block);
        logger->set_pattern("\"%m/%d/%y\",\"%H:%M:%S\",\"00,00:00:00.00\",\"00,00:00:00.00\","
                            "\"%l\",\"%v\"");
        logger->flush_on(spdlog::level::trace); // every line flushed by the worker
    }
    ~SpdlogSide() override
    {
        Drain();
        logger.reset();
        pool.reset();
        std::remove(path.c_str());
    }
    void Post() override
    {
        posted.fetch_add(1, std::memory_order_relaxed);
        logger->error(kText);
    }
    void Drain() override
    {
        while (sink->written.load(std::memory_order_acquire) != posted.load())
            std::this_thread::yield();
    }
    std::string path;
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<CountingFileSink> sink;
    std::shared_ptr<spdlog::async_logger> logger;
    std::atomic<long> posted{0};
};

struct FprintfSide : Side
{
    FprintfSide() : path(BenchFile("orvane_bench_fprintf.csv")), file(std::fopen(path.c_str(), "w"))
    {
    }
    ~FprintfSide() override
    {
        std::fclose(file);
        std::remove(path.c_str());
    }
    void Post() override
    {
        benchmark::DoNotOptimize(std::fprintf(file, "\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\"\n",
                                              "12/26/26", "12:00:00", "00,00:00:00.00",
                                              "00,00:00:00.00", "Error", kText.c_str()));
        std::fflush(file);
    }
    void Drain() override {}
    std::string path;
    std::FILE* file;
};

std::unique_ptr<Side> MakeSide(const std::string& name)
{
    if (name == "Session")
        return std::make_unique<SessionSide>();
    if (name == "Spdlog")
        return std::make_unique<SpdlogSide>();
    return std::make_unique<FprintfSide>();
}

// Posting threads that post one block each at the same moment; returns the mean over the
// threads of each thread's own nanoseconds per post.
class PosterTeam
{
public:
    PosterTeam(int threads, Side& side) : m_side(side), m_nanos(threads), m_each(kBlock / threads)
    {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this, t] { Loop(t); });
    }
    ~PosterTeam()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            ++m_round;
        }
        m_wake.notify_all();
        for (auto& thread : m_threads)
            thread.join();
    }

    double RunBlock()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done = 0;
        m_ready = 0;
        ++m_round;
        m_wake.notify_all();
        m_finished.wait(lock, [this] { return m_done == static_cast<int>(m_threads.size()); });
        double sum = 0;
        for (double n : m_nanos)
            sum += n;
        return sum / static_cast<double>(m_nanos.size());
    }

private:
    void Loop(int t)
    {
        long seen = 0;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_round != seen; });
                seen = m_round;
                if (m_stop)
                    return;
                ++m_ready;
            }
            // Start together: spin until every poster has its round.
            while (true)
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_ready == static_cast<int>(m_threads.size()))
                    break;
            }
            const auto start = Clock::now();
            for (int i = 0; i < m_each; ++i)
                m_side.Post();
            m_nanos[t] = Nanos(Clock::now() - start) / m_each;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_done;
            }
            m_finished.notify_one();
        }
    }

    Side& m_side;
    std::vector<double> m_nanos;
    const int m_each;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    long m_round = 0;
    int m_ready = 0, m_done = 0;
    bool m_stop = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The three sides side by side: each iteration posts one block on each side in turn (the order
// rotating), draining each before the next, so that the machine's load falls on all three alike.
// The counters are the medians over the iterations of each side's nanoseconds per post, and the
// ratios of those medians.
void BM_PostsSideBySide(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const char* names[] = {"FprintfFflush", "Spdlog", "Session"};
    std::vector<std::unique_ptr<Side>> sides;
    std::vector<std::unique_ptr<PosterTeam>> teams;
    for (const char* name : names)
    {
        sides.push_back(MakeSide(name));
        teams.push_back(std::make_unique<PosterTeam>(threads, *sides.back()));
    }
    std::vector<double> measured[3];
    int rotation = 0;
    for (auto _ : state)
    {
        double total = 0;
        for (int k = 0; k < 3; ++k)
        {
            const int side = (rotation + k) % 3;
            const double nanos = teams[side]->RunBlock();
            sides[side]->Drain();
            measured[side].push_back(nanos);
            total += nanos;
        }
        ++rotation;
        state.SetIterationTime(total * (kBlock / threads) * 1e-9);
    }
    teams.clear();
    const double fprintfNanos = Median(measured[0]);
    const double spdlogNanos = Median(measured[1]);
    const double sessionNanos = Median(measured[2]);
    state.counters["fprintf_fflush_ns"] = fprintfNanos;
    state.counters["spdlog_ns"] = spdlogNanos;
    state.counters["session_ns"] = sessionNanos;
    state.counters["session_x_faster_than_fprintf_fflush"] = fprintfNanos / sessionNanos;
    state.counters["session_x_faster_than_spdlog"] = spdlogNanos / sessionNanos;
    state.counters["spdlog_x_faster_than_fprintf_fflush"] = fprintfNanos / spdlogNanos;
}
BENCHMARK(BM_PostsSideBySide)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(40)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

// One post after 200 us of idle, the worker having written everything before.
void BM_AfterIdle(benchmark::State& state, const std::string& name)
{
    auto side = MakeSide(name);
    double total = 0;
    for (auto _ : state)
    {
        side->Drain();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto start = Clock::now();
        side->Post();
        const double nanos = Nanos(Clock::now() - start);
        state.SetIterationTime(nanos * 1e-9);
        total += nanos;
    }
    state.counters["ns_per_post"] = total / static_cast<double>(state.iterations());
}

void RegisterAfterIdle()
{
    for (const char* name : {"FprintfFflush", "Session"})
        benchmark::RegisterBenchmark((std::string("BM_AfterIdle200us/") + name).c_str(),
                                     [name](benchmark::State& s) { BM_AfterIdle(s, name); })
            ->Iterations(2000)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseManualTime();
}

// Heap allocations on the posting thread inside the session log's handler, and in a whole post.
void BM_HandlerAllocations(benchmark::State& state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    const std::string path = BenchFile("orvane_bench_alloc.csv");
    CSyncCSVLogger writer(path);
    CSessionLogger::BackgroundLoggerType logger(writer,
                                                NotificationChannelMessageConversionPolicy());
    const CNotificationChannelMessageError message(kFile, kMethod, 1, std::string(length, 'x'),
                                                   kSource, MessageFormatText);
    for (int i = 0; i < 1000; ++i) // the log runs: its first chunks are in use
        logger.LogItem(message);
    std::size_t handler = 0, whole = 0, posts = 0;
    logger.Bind();
    for (auto _ : state)
    {
        std::size_t before = t_allocations;
        logger.LogItem(message);
        handler += t_allocations - before;
        before = t_allocations;
        CNotificationChannelManager::ProcessMessage(kContext, message.GetText(),
                                                    NotificationChannelErrorLevels::Error,
                                                    MessageFormatText, kSource, 1, kFile, kMethod);
        whole += t_allocations - before;
        // At the pace of a worker that keeps up (it writes and flushes each line): a burst
        // beyond the kept chunks would allocate, and that is not what is counted here.
        if (++posts % 32 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    logger.Unbind();
    state.counters["handler_allocs_per_post"] =
        static_cast<double>(handler) / static_cast<double>(posts);
    state.counters["whole_post_allocs"] = static_cast<double>(whole) / static_cast<double>(posts);
    std::remove(path.c_str());
}
BENCHMARK(BM_HandlerAllocations)->Arg(59)->Arg(200)->Iterations(20000);

const bool s_registered = (RegisterAfterIdle(), true);

} // namespace
