// Posting on the notification channels against a plain boost::signals2 signal call doing the same.
//
// Baseline: a boost::signals2::signal of the same signature called with the same message (and, for
// the message entry, the same report built by hand first). Each benchmark reports
// "ratio_vs_plain_signal": its own time per post over the baseline's, both timed back to back
// after the main loop, the best of several rounds. Target: at most 1.5.
#include "orvane/core/NotificationChannelManager.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/connection.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace
{
using namespace Orvane::Utility::Notification;
using Manager = CNotificationChannelManager;
using ErrorSignal = Manager::ChannelSignal<CNotificationChannelMessageError>;

std::uint64_t g_handled = 0;

void CountError(const CNotificationChannelMessageError& message)
{
    benchmark::DoNotOptimize(&message);
    ++g_handled;
}

template <class F>
double NanosecondsPerCall(F&& call)
{
    constexpr int kCalls = 1 << 18;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
    {
        call();
        benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kCalls;
}

template <class Subject, class Baseline>
double Ratio(Subject&& subject, Baseline&& baseline)
{
    double best = 1e300;
    for (int round = 0; round < 7; ++round)
    {
        const double s = NanosecondsPerCall(subject);
        const double b = NanosecondsPerCall(baseline);
        best = std::min(best, s / b);
    }
    return best;
}

const CNotificationChannelMessageError& Message()
{
    static const CNotificationChannelMessageError message("bench.cpp", "Bench::Post", 1, "text",
                                                          boost::any(0), MessageFormatText);
    return message;
}

void BM_PlainSignal_NoHandler(benchmark::State& state)
{
    ErrorSignal signal;
    const auto& message = Message();
    for (auto _ : state)
    {
        signal(message);
        benchmark::ClobberMemory();
    }
}

void BM_ManagerError_NoHandler(benchmark::State& state)
{
    Manager& manager = Manager::GetInstance();
    ErrorSignal signal;
    const auto& message = Message();
    for (auto _ : state)
    {
        manager.Error(message);
        benchmark::ClobberMemory();
    }
    state.counters["ratio_vs_plain_signal"] =
        Ratio([&] { manager.Error(message); }, [&] { signal(message); });
}

void BM_PlainSignal_OneHandler(benchmark::State& state)
{
    ErrorSignal signal;
    boost::signals2::scoped_connection connection = signal.connect(&CountError);
    const auto& message = Message();
    for (auto _ : state)
    {
        signal(message);
    }
    benchmark::DoNotOptimize(g_handled);
}

void BM_ManagerError_OneHandler(benchmark::State& state)
{
    Manager& manager = Manager::GetInstance();
    boost::signals2::scoped_connection connection =
        manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError)
            ->connect(&CountError);
    ErrorSignal signal;
    boost::signals2::scoped_connection baselineConnection = signal.connect(&CountError);
    const auto& message = Message();
    for (auto _ : state)
    {
        manager.Error(message);
    }
    benchmark::DoNotOptimize(g_handled);
    state.counters["ratio_vs_plain_signal"] =
        Ratio([&] { manager.Error(message); }, [&] { signal(message); });
}

// The message entry builds the quoted text and the report; the baseline builds the same by hand
// and calls a plain signal with one handler.
void BM_ProcessMessage_OneHandler(benchmark::State& state)
{
    Manager& manager = Manager::GetInstance();
    boost::signals2::scoped_connection connection =
        manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError)
            ->connect(&CountError);
    ErrorSignal signal;
    boost::signals2::scoped_connection baselineConnection = signal.connect(&CountError);
    const std::string context = "Zone 1";
    const std::string text = "The analysis is not defined";
    const std::string file = "bench.cpp";
    const std::string method = "Bench::Post";
    const boost::any source(0);
    auto entry = [&]
    {
        Manager::ProcessMessage(context, text, NotificationChannelErrorLevels::Error,
                                MessageFormatText, source, 1, file, method);
    };
    auto byHand = [&]
    {
        std::string posted;
        posted.reserve(context.size() + text.size() + 3);
        posted += '\'';
        posted += context;
        posted += "' ";
        posted += text;
        signal(
            CNotificationChannelMessageError(file, method, 1, posted, source, MessageFormatText));
    };
    for (auto _ : state)
    {
        entry();
    }
    benchmark::DoNotOptimize(g_handled);
    state.counters["ratio_vs_plain_signal"] = Ratio(entry, byHand);
}

BENCHMARK(BM_PlainSignal_NoHandler);
BENCHMARK(BM_ManagerError_NoHandler);
BENCHMARK(BM_PlainSignal_OneHandler);
BENCHMARK(BM_ManagerError_OneHandler);
BENCHMARK(BM_ProcessMessage_OneHandler);
} // namespace
