// Tests of the out-of-memory handler: each failure runs in a helper process of its own, since
// the handler is process-wide.
#include "orvane/core/SignalingNewHandler.h"

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Process.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZER_OPERATOR_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_SANITIZER_OPERATOR_NEW 1
#endif
#endif

#ifdef ORVANE_SANITIZER_OPERATOR_NEW
// The sanitizers replace operator new with one that reports a failure itself and never calls
// std::get_new_handler(), so the standard path cannot be reached there.
#define ORVANE_SKIP_WITHOUT_NEW_HANDLER()                                                          \
    GTEST_SKIP() << "this sanitizer's operator new never calls the new-handler"
#else
#define ORVANE_SKIP_WITHOUT_NEW_HANDLER() (void)0
#endif

namespace
{
using Orvane::Utility::CSignalingNewHandler;

std::string RunHelper(const std::string& mode)
{
    const auto result =
        Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/SignalingNewHandlerHelper", mode});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

TEST(SignalingNewHandler, LoadingArmsTheHandlerWithItsReserveAndStartsNoThread)
{
    EXPECT_EQ(RunHelper("load"),
              "threads=1 armed=1 reserve=10000000 count=0 warnings=0 warning-text=1\n");
}

TEST(SignalingNewHandler, ImpossibleAllocationMakesThousandPassesThenBadAlloc)
{
    ORVANE_SKIP_WITHOUT_NEW_HANDLER();
    // The 1000th pass stays disarmed: the fallback then raises std::bad_alloc.
    EXPECT_EQ(RunHelper("impossible"),
              "calls=1000 bad_alloc=1 armed=0 reserve=0 count=1000 warnings=1000 warning-text=1 "
              "handler-throws=1 depth=1 inner-bad_alloc=0\n");
}

TEST(SignalingNewHandler, FailureInsideAPassDoesNotStartAnother)
{
    ORVANE_SKIP_WITHOUT_NEW_HANDLER();
    // Each warning's handler runs out of memory itself: that failure is raised to it at once
    // instead of nesting a pass, so the warnings never nest.
    EXPECT_EQ(RunHelper("impossible-nested"),
              "calls=1000 bad_alloc=1 armed=0 reserve=0 count=1000 warnings=1000 warning-text=1 "
              "handler-throws=1 depth=1 inner-bad_alloc=1000\n");
}

TEST(SignalingNewHandler, SubscriberFreeingACacheSatisfiesARealRequestAndRearms)
{
    ORVANE_SKIP_WITHOUT_NEW_HANDLER();
    EXPECT_EQ(RunHelper("limited"), "calls=1 bad_alloc=0 cache-freed=1 armed=1 reserve=10000000 "
                                    "count=1 warnings=1 warning-text=1\n");
}

TEST(SignalingNewHandler, FrameworkPassStopsAtThePriorityThatHelpedAndResetsTheCount)
{
    EXPECT_EQ(RunHelper("framework"),
              "after-standard: armed=1 reserve=10000000 count=1 warnings=1 warning-text=1 p1=2 "
              "p5=1 after-framework: armed=1 reserve=10000000 count=0 warnings=2 "
              "warning-text=1\n");
}

TEST(SignalingNewHandler, FrameworkAllocationNobodyHelpsEndsInTheFrameworkException)
{
    EXPECT_EQ(RunHelper("framework-failure"),
              "outcome=CMemoryException p1=1 p5=1 armed=0 reserve=0 count=0 warnings=1 "
              "warning-text=1 framework-throws=1 standard-throws=1\n");
}

TEST(SignalingNewHandler, PassesWithoutSubscribers)
{
    // The standard pass re-arms with a new reserve; the framework pass has no priority that
    // could help and stays disarmed, leaving the count alone.
    EXPECT_EQ(RunHelper("no-subscribers"),
              "after-standard: armed=1 reserve=10000000 count=1 warnings=1 warning-text=1 "
              "after-framework: armed=0 reserve=0 count=1 warnings=2 warning-text=1\n");
}

TEST(SignalingNewHandler, SubscriberExceptionLeavesThePassDisarmed)
{
    EXPECT_EQ(RunHelper("subscriber-throws"),
              "outcome=cache is busy armed=0 reserve=0 count=1 warnings=0 warning-text=1\n");
}

TEST(SignalingNewHandler, InstallingTwiceKeepsTheFirstPreviousHandlers)
{
    EXPECT_EQ(RunHelper("install-twice"), "armed=1 standard-restored=1 framework-restored=1\n");
}

TEST(SignalingNewHandler, PassesOnTwoThreadsRunOneAtATime)
{
    EXPECT_EQ(RunHelper("threads"),
              "calls=400 overlap=0 armed=1 reserve=10000000 warnings=400 warning-text=1\n");
}

TEST(AfxNewHandler, AllocationLoopRetriesWhileTheHandlerAsksAndThenThrows)
{
    EXPECT_EQ(RunHelper("framework-loop"),
              "outcome=CMemoryException calls=3 unhandled=CMemoryException zero-size=1\n");
}

// Signal and the combiner touch no handler and fail no allocation: safe in this process.
TEST(SignalingNewHandler, SignalCallsOnlyThatPriority)
{
    auto& handler = CSignalingNewHandler::GetInstance();
    std::vector<int> called;
    const boost::signals2::scoped_connection a = handler.Subscribe(70001,
                                                                   [&called]
                                                                   {
                                                                       called.push_back(1);
                                                                       return std::size_t(0);
                                                                   });
    const boost::signals2::scoped_connection b = handler.Subscribe(70002,
                                                                   [&called]
                                                                   {
                                                                       called.push_back(2);
                                                                       return std::size_t(0);
                                                                   });
    handler.Signal(70002);
    handler.Signal(70003);
    EXPECT_EQ(called, std::vector<int>{2});
    b.disconnect();
    handler.Signal(70002);
    EXPECT_EQ(called, std::vector<int>{2});
}

TEST(SignalingNewHandler, SummationAddsTheHandlersResults)
{
    CSignalingNewHandler::SignalType signal;
    EXPECT_EQ(signal(), 0u);
    signal.connect([] { return std::size_t(3); });
    signal.connect([] { return std::size_t(40); });
    EXPECT_EQ(signal(), 43u);
}
} // namespace
