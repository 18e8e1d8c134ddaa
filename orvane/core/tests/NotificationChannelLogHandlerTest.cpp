// Tests of CNotificationChannelLogItem and CNotificationChannelLogHandler: levels, binding, safety.
#include "orvane/core/NotificationChannelLogHandler.h"

#include "orvane/core/NotificationChannelLogItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"

namespace
{

using namespace Orvane::Utility::Notification;
using Orvane::Utility::Logging::CNotificationChannelLogHandler;
using Orvane::Utility::Logging::CNotificationChannelLogItem;
using Level = NotificationChannelErrorLevels;

// Counts what reaches it, per level, into counters that outlive it.
struct Counts
{
    // Atomic because UnbindAndDestroyWhileOthersPost raises them from four posting threads at
    // once.
    std::atomic<int> info{0}, error{0}, warning{0};
    // Adds three separate loads, so the sum is only a steady figure once posting has stopped; the
    // tests read it after their own posts or after joining the posters.
    int Total() const { return info + error + warning; }
};

// Passes itself to the base as template argument. The HandlerFor overloads map each message class
// to the member function that takes it.
class CountingHandler : public CNotificationChannelLogHandler<CountingHandler>
{
public:
    explicit CountingHandler(Counts& counts) : m_counts(&counts) {}
    CountingHandler(const CountingHandler&) = default;
    CountingHandler& operator=(const CountingHandler&) = default;
    // Unbinds here, while m_counts and the On methods still exist. By the time the base destructor
    // ran, this part of the object would be gone, and a post on another thread could still call
    // into it.
    ~CountingHandler() override { Unbind(); }

    void OnInfo(const CNotificationChannelMessageInfo&) { ++m_counts->info; }
    void OnError(const CNotificationChannelMessageError&) { ++m_counts->error; }
    void OnWarning(const CNotificationChannelMessageWarning&) { ++m_counts->warning; }

    // The pointer parameter is unnamed because only its type matters: it selects the overload for
    // the message class, and no message object is needed.
    static auto HandlerFor(const CNotificationChannelMessageInfo*)
    {
        return &CountingHandler::OnInfo;
    }
    static auto HandlerFor(const CNotificationChannelMessageError*)
    {
        return &CountingHandler::OnError;
    }
    static auto HandlerFor(const CNotificationChannelMessageWarning*)
    {
        return &CountingHandler::OnWarning;
    }

private:
    // A pointer, not a reference, so that the defaulted assignment compiles. Copying or assigning
    // a handler therefore also redirects where it counts.
    Counts* m_counts;
};

// Raises Total() by 3 for each bound handler that counts into the same Counts.
void PostAllThree()
{
    Orvane::Test::Post(Level::Info, "i");
    Orvane::Test::Post(Level::Error, "e");
    Orvane::Test::Post(Level::Warning, "w");
}

TEST(NotificationChannelLogItemTest, DefaultItem)
{
    const CNotificationChannelLogItem item;
    EXPECT_EQ(item.GetMessage(), "");
    EXPECT_EQ(item.GetLevel(), Level::Info);
    EXPECT_EQ(item.GetWallClockTime().GetTime(), 0);
    EXPECT_EQ(item.GetSimulationCurrentTimeSeconds(), 0.0);
    EXPECT_EQ(item.GetSimulationElapsedTimeSeconds(), 0.0);
}

TEST(NotificationChannelLogItemTest, LevelComesFromTheMessageClass)
{
    const ATL::CTime when(1234);
    const CNotificationChannelMessageWarning warning("f", "m", 1, "warn", boost::any(0),
                                                     MessageFormatText);
    const CNotificationChannelMessageError error("f", "m", 1, "err", boost::any(0),
                                                 MessageFormatText);
    const CNotificationChannelMessageInfo info("f", "m", 1, "inf", boost::any(0),
                                               MessageFormatText);
    // The two simulation times differ (1.5 and 2.5), so swapped arguments or getters would show.
    const CNotificationChannelLogItem w(warning, when, 1.5, 2.5), e(error, when, 0, 0),
        i(info, when, 0, 0);
    EXPECT_EQ(w.GetLevel(), Level::Warning);
    EXPECT_EQ(e.GetLevel(), Level::Error);
    EXPECT_EQ(i.GetLevel(), Level::Info);
    EXPECT_EQ(w.GetMessage(), "warn");
    EXPECT_EQ(w.GetWallClockTime().GetTime(), 1234);
    EXPECT_EQ(w.GetSimulationCurrentTimeSeconds(), 1.5);
    EXPECT_EQ(w.GetSimulationElapsedTimeSeconds(), 2.5);
    CNotificationChannelLogItem copy;
    // The target starts at the default level Info, so reading Warning afterwards proves that
    // assignment carries the level too.
    copy = w;
    EXPECT_EQ(copy.GetMessage(), "warn");
    EXPECT_EQ(copy.GetLevel(), Level::Warning);
}

// The second Bind must add no second set of connections: one round of posts gives 1 per level, not
// 2. Unbinding twice is harmless, and a later Bind receives again, taking the total from 3 to 6.
TEST(NotificationChannelLogHandlerTest, BindTwiceConnectsOnceAndUnbindStops)
{
    Counts counts;
    CountingHandler handler(counts);
    EXPECT_FALSE(handler.IsBound());
    handler.Bind();
    handler.Bind();
    EXPECT_TRUE(handler.IsBound());
    PostAllThree();
    EXPECT_EQ(counts.info, 1);
    EXPECT_EQ(counts.error, 1);
    EXPECT_EQ(counts.warning, 1);

    handler.Unbind();
    handler.Unbind();
    EXPECT_FALSE(handler.IsBound());
    PostAllThree();
    EXPECT_EQ(counts.Total(), 3);

    handler.Bind();
    PostAllThree();
    EXPECT_EQ(counts.Total(), 6);
}

TEST(NotificationChannelLogHandlerTest, DestroyedBoundHandlerReceivesNothing)
{
    Counts counts;
    {
        // The inner scope ends the handler while it is still bound, so only its destructor can
        // disconnect it.
        CountingHandler handler(counts);
        handler.Bind();
    }
    PostAllThree();
    EXPECT_EQ(counts.Total(), 0);
}

TEST(NotificationChannelLogHandlerTest, TimesStartAtZeroAndUpdate)
{
    Counts counts;
    CountingHandler handler(counts);
    EXPECT_EQ(handler.GetSimulationCurrentTime(), 0.0);
    EXPECT_EQ(handler.GetSimulationElapsedTime(), 0.0);
    handler.UpdateSimulationTimes(10.0, 4.0);
    EXPECT_EQ(handler.GetSimulationCurrentTime(), 10.0);
    EXPECT_EQ(handler.GetSimulationElapsedTime(), 4.0);
}

TEST(NotificationChannelLogHandlerTest, ACopyStartsUnboundAndItsEndLeavesTheOriginalReceiving)
{
    Counts counts;
    CountingHandler original(counts);
    original.Bind();
    original.UpdateSimulationTimes(5.0, 6.0);
    {
        CountingHandler copy(original);
        EXPECT_FALSE(copy.IsBound());
        EXPECT_EQ(copy.GetSimulationCurrentTime(), 5.0);
        EXPECT_EQ(copy.GetSimulationElapsedTime(), 6.0);
        PostAllThree(); // reaches the original only
        // A copy that had taken over the subscriptions would make this 6, as it counts into the
        // same counters.
        EXPECT_EQ(counts.Total(), 3);
    }
    // The copy's destructor has just called Unbind, which must not touch the connections of the
    // original.
    EXPECT_TRUE(original.IsBound());
    PostAllThree();
    EXPECT_EQ(counts.Total(), 6);
}

TEST(NotificationChannelLogHandlerTest, AssignmentTakesTheTimesAndKeepsEachBinding)
{
    Counts boundCounts, unboundCounts;
    CountingHandler bound(boundCounts);
    CountingHandler unbound(unboundCounts);
    bound.Bind();
    bound.UpdateSimulationTimes(1.5, 2.5);
    {
        CountingHandler target(unboundCounts);
        target = bound; // target is unbound and stays so
        EXPECT_FALSE(target.IsBound());
        EXPECT_EQ(target.GetSimulationCurrentTime(), 1.5);
        EXPECT_EQ(target.GetSimulationElapsedTime(), 2.5);
    }
    unbound.Bind();
    // Copies the zero times and the counter pointer of unbound. One round of posts then reaches
    // two bound handlers, 2 x 3 = 6, all in unboundCounts.
    bound = unbound; // bound keeps its own subscriptions
    EXPECT_TRUE(bound.IsBound());
    EXPECT_EQ(bound.GetSimulationCurrentTime(), 0.0);
    PostAllThree();
    EXPECT_EQ(unboundCounts.Total(), 6); // the copied pointer counts there too: both call it
}

TEST(NotificationChannelLogHandlerTest, UnbindAndDestroyWhileOthersPost)
{
    // Handlers bound and destroyed over and over while four threads post: a call already under
    // way when Unbind runs must end before the handler goes (checked under ASan and TSan).
    Orvane::Test::BackgroundPosters posters(4, [] { PostAllThree(); });
    Counts counts;
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        auto handler = std::make_unique<CountingHandler>(counts);
        handler->Bind();
        // Gives the posters a chance to be inside a handler call when the reset below destroys it.
        std::this_thread::yield();
        handler.reset();
    }
    // Joins the posters first, so that no thread can change the counters between the two readings.
    // How many posts were seen is left open; only the lack of further ones is checked.
    posters.Stop();
    const int seen = counts.Total();
    PostAllThree();
    EXPECT_EQ(counts.Total(), seen);
}

} // namespace
