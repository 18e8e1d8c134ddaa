// Tests of the notification manager: the message entry, delivery, counts, channel lookups, threads.
// g++ 12 reports the empty group of an ungrouped slot, compared inside the signal library's
// connect, as maybe uninitialized once the sanitizers change the inlining.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "orvane/core/NotificationChannelManager.h"

#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/core/StandardException.h"

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvane::Utility::Notification;
using Manager = CNotificationChannelManager;
using Orvane::Exception::StandardException;

// Holds copies of what a report carries, so the tests can inspect it after the message itself is
// gone.
struct Received
{
    std::string channel;
    std::string text;
    std::string file;
    std::string method;
    std::uint32_t line;
    MessageFormat format;
    boost::any source;
};

// Records every report on the three report channels while it lives.
class ReportRecorder
{
public:
    // Each channel is fetched with its own message class and key, and its name is recorded so that
    // a test can tell where a report arrived.
    ReportRecorder()
    {
        Manager& manager = Manager::GetInstance();
        Connect<CNotificationChannelMessageInfo>(manager, Manager::ChannelInfo, "info");
        Connect<CNotificationChannelMessageError>(manager, Manager::ChannelError, "error");
        Connect<CNotificationChannelMessageWarning>(manager, Manager::ChannelWarning, "warning");
    }

    // Filled without a lock on the thread that posts, so the recorder suits only tests that post
    // from a single thread.
    std::vector<Received> received;

private:
    // Returns void because ASSERT_TRUE needs that. A missing channel records a failure and leaves
    // only this call; the constructor carries on with the next channel.
    template <class Message>
    void Connect(Manager& manager, Manager::ChannelType key, const std::string& name)
    {
        auto channel = manager.GetChannel<Message>(key);
        ASSERT_TRUE(channel);
        // The slot keeps a pointer to this recorder, so the recorder must stay where it was built
        // for as long as the connections live.
        m_connections.emplace_back(channel->connect(
            [this, name](const Message& message)
            {
                received.push_back({name, message.GetText(), message.GetFile(), message.GetMethod(),
                                    message.GetLine(), message.GetFormat(), message.GetSource()});
            }));
    }

    // Declared after received and so destroyed before it: the slots are disconnected while the
    // vector they write to still exists.
    std::vector<boost::signals2::scoped_connection> m_connections;
};

// A snapshot of the three counters. The differences are unsigned, so they stay right even if a
// counter wraps between two snapshots.
struct Counts
{
    std::uint32_t info;
    std::uint32_t error;
    std::uint32_t warning;
};

// The singleton's counters carry on from test to test, so callers compare two snapshots instead of
// expecting absolute values.
Counts CurrentCounts()
{
    const Manager& manager = Manager::GetInstance();
    return {manager.GetInfoCount(), manager.GetErrorCount(), manager.GetWarningCount()};
}

// Lets the case tables pass numbers that name no level, such as 6 or all ones.
NotificationChannelErrorLevels Level(std::uint32_t value)
{
    return static_cast<NotificationChannelErrorLevels>(value);
}

// Covers the levels that return normally. A post must raise exactly its own counter and arrive on
// exactly its own channel. A context is put in front of the text in single quotes, and an empty
// one leaves the text as it is.
TEST(NotificationChannelManager, MessageEntryLevels)
{
    struct Case
    {
        const char* name;
        std::uint32_t level;
        std::string context;
        const char* channel; // nullptr: nothing posted
        const char* text;
        Counts added;
    };
    // Quotes inside a context are not escaped: a 'b' in front of Text becomes 'a 'b'' Text.
    const Case cases[] = {
        {"level 0 does nothing", 0, "Ctx", nullptr, "", {0, 0, 0}},
        {"warning", 1, "Ctx", "warning", "'Ctx' Text", {0, 0, 1}},
        {"error", 2, "Ctx", "error", "'Ctx' Text", {0, 1, 0}},
        {"information", 3, "Ctx", "info", "'Ctx' Text", {1, 0, 0}},
        {"warning without context", 1, "", "warning", "Text", {0, 0, 1}},
        {"error without context", 2, "", "error", "Text", {0, 1, 0}},
        {"information without context", 3, "", "info", "Text", {1, 0, 0}},
        {"context with blanks and quotes", 2, "a 'b'", "error", "'a 'b'' Text", {0, 1, 0}},
        {"level 6 does nothing", 6, "Ctx", nullptr, "", {0, 0, 0}},
        {"all ones does nothing", 0xFFFFFFFFu, "Ctx", nullptr, "", {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so one entry in received means one delivery by this case.
        ReportRecorder recorder;
        const Counts before = CurrentCounts();
        Manager::ProcessMessage(c.context, "Text", Level(c.level), MessageFormatText, boost::any(0),
                                7, "f.cpp", "M");
        const Counts after = CurrentCounts();
        EXPECT_EQ(after.info - before.info, c.added.info);
        EXPECT_EQ(after.error - before.error, c.added.error);
        EXPECT_EQ(after.warning - before.warning, c.added.warning);
        if (c.channel == nullptr)
        {
            // The differences above have already shown that the counters stood still; this shows
            // that no handler ran either.
            EXPECT_TRUE(recorder.received.empty());
            continue;
        }
        ASSERT_EQ(recorder.received.size(), 1u);
        EXPECT_EQ(recorder.received[0].channel, c.channel);
        EXPECT_EQ(recorder.received[0].text, c.text);
    }
}

// Levels 4 and 5 throw instead of posting and differ only in the exception's flag: true for 4,
// false for 5. The what() text names the location, except when it is empty or "unknown", where
// only the message remains.
TEST(NotificationChannelManager, ThrowingLevels)
{
    struct Case
    {
        const char* name;
        std::uint32_t level;
        std::string context;
        bool flag;
        const char* what;
    };
    const Case cases[] = {
        {"flagged", 4, "Ctx", true, "Exception in Ctx\n\rMessage: Text"},
        {"unflagged", 5, "Ctx", false, "Exception in Ctx\n\rMessage: Text"},
        {"flagged without context", 4, "", true, "Text"},
        {"unflagged with unknown location", 5, "unknown", false, "Text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportRecorder recorder;
        const Counts before = CurrentCounts();
        try
        {
            Manager::ProcessMessage(c.context, "Text", Level(c.level), MessageFormatText,
                                    boost::any(0), 7, "f.cpp", "M");
            // Reached only if ProcessMessage returns. Without it, a level that stopped throwing
            // would skip the checks in the handler unnoticed.
            ADD_FAILURE() << "no exception";
        }
        catch (const StandardException& e)
        {
            // The location comes back as passed, also for "unknown", although what() leaves it
            // out.
            EXPECT_EQ(e.GetLocation(), c.context);
            EXPECT_EQ(e.GetMessage(), "Text");
            EXPECT_EQ(e.GetLevel(), 0u);
            EXPECT_EQ(e.GetFlag(), c.flag);
            EXPECT_STREQ(e.what(), c.what);
        }
        const Counts after = CurrentCounts();
        // A throwing level must neither count nor deliver anything before it throws.
        EXPECT_EQ(after.info, before.info);
        EXPECT_EQ(after.error, before.error);
        EXPECT_EQ(after.warning, before.warning);
        EXPECT_TRUE(recorder.received.empty());
    }
}

TEST(NotificationChannelManager, HandlerReceivesWhatWasPassed)
{
    ReportRecorder recorder;
    // The source is a shared pointer wrapped in a boost::any, which lets the test compare
    // addresses at the end.
    auto ref = boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(42), "Zone 1", CNotificationChannelMessageQARef::ActionNone);
    const std::string file = "/src/orvane/logic/Some File.cpp";
    const std::string method = "Orvane::Utility::Logic::CLogicParameter::QualityCheck";
    // The line number is the largest 32-bit value, so a narrower type anywhere on the way to the
    // handler would change it.
    Manager::ProcessMessage("Zone 1", "bad", NotificationChannelErrorLevels::Error,
                            MessageFormatAlert, boost::any(ref), 4294967295u, file, method);
    ASSERT_EQ(recorder.received.size(), 1u);
    const Received& got = recorder.received[0];
    EXPECT_EQ(got.file, file);
    EXPECT_EQ(got.method, method);
    EXPECT_EQ(got.line, 4294967295u);
    EXPECT_EQ(got.format, MessageFormatAlert);
    // The any_cast runs here, outside the library that copied the source.
    auto held = boost::any_cast<boost::shared_ptr<CNotificationChannelMessageQARef>>(got.source);
    // The same address means that the shared pointer was copied along the way and the object it
    // refers to was not.
    EXPECT_EQ(held.get(), ref.get());
    EXPECT_EQ(held->GetObjectName(), "Zone 1");
}

// The message is created inside the library and cast here, so both sides must agree on the
// run-time type of each class. The cast to the error class must fail, or the two successful casts
// would prove little.
TEST(NotificationChannelManager, MessagesAreTheirOwnClassesAcrossTheLibrary)
{
    auto channel = Manager::GetInstance().GetChannel<CNotificationChannelMessageWarning>(
        Manager::ChannelWarning);
    ASSERT_TRUE(channel);
    int seen = 0;
    boost::signals2::scoped_connection connection = channel->connect(
        [&seen](const CNotificationChannelMessageWarning& message)
        {
            const CNotificationChannelMessageBase& base = message;
            EXPECT_NE(dynamic_cast<const CNotificationChannelMessageWarning*>(&base), nullptr);
            EXPECT_EQ(dynamic_cast<const CNotificationChannelMessageError*>(&base), nullptr);
            EXPECT_NE(dynamic_cast<const CNotificationChannelMessageReport*>(&base), nullptr);
            ++seen;
        });
    Manager::ProcessMessage("", "w", NotificationChannelErrorLevels::Warning, MessageFormatText,
                            boost::any(0), 1, "f", "m");
    // Shows that the handler ran; otherwise its expectations would never have been checked.
    EXPECT_EQ(seen, 1);
}

void ThrowOnError(const CNotificationChannelMessageError&)
{
    throw std::runtime_error("handler");
}

// Ungrouped slots run in the order they were connected, so the throwing one comes first and the
// second is never called. The exception leaves through ProcessMessage to the poster, yet the error
// count still rises by 1.
TEST(NotificationChannelManager, ThrowingHandlerStopsDeliveryAndTheCountStays)
{
    auto channel =
        Manager::GetInstance().GetChannel<CNotificationChannelMessageError>(Manager::ChannelError);
    int later = 0;
    boost::signals2::scoped_connection first = channel->connect(&ThrowOnError);
    boost::signals2::scoped_connection second =
        channel->connect([&later](const CNotificationChannelMessageError&) { ++later; });
    const Counts before = CurrentCounts();
    EXPECT_THROW(Manager::ProcessMessage("", "e", NotificationChannelErrorLevels::Error,
                                         MessageFormatText, boost::any(0), 1, "f", "m"),
                 std::runtime_error);
    EXPECT_EQ(CurrentCounts().error - before.error, 1u);
    EXPECT_EQ(later, 0);
}

// Counting must not depend on anyone listening: ten posts give ten errors with no handler
// connected by this test.
TEST(NotificationChannelManager, TenErrorsWithoutHandlers)
{
    const Counts before = CurrentCounts();
    for (int i = 0; i < 10; ++i)
    {
        Manager::ProcessMessage("c", "e", NotificationChannelErrorLevels::Error, MessageFormatText,
                                boost::any(0), 1, "f", "m");
    }
    EXPECT_EQ(CurrentCounts().error - before.error, 10u);
}

// Progress goes through its own member function, not through ProcessMessage. Its handler is called
// once while the three report counters stand still.
TEST(NotificationChannelManager, ProgressCountsNothing)
{
    Manager& manager = Manager::GetInstance();
    auto channel =
        manager.GetChannel<CNotificationChannelMessageProgress>(Manager::ChannelProgress);
    int seen = 0;
    boost::signals2::scoped_connection connection =
        channel->connect([&seen](const CNotificationChannelMessageProgress&) { ++seen; });
    const Counts before = CurrentCounts();
    manager.Progress(CNotificationChannelMessageProgress("t", 4, true, "f", "m", 1));
    const Counts after = CurrentCounts();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(after.info, before.info);
    EXPECT_EQ(after.error, before.error);
    EXPECT_EQ(after.warning, before.warning);
}

// Separates two kinds of miss: a key unknown to an existing typed map gives an empty pointer,
// while a message class or key type without a map throws BadPropertyMap.
TEST(NotificationChannelManager, ChannelLookups)
{
    Manager& manager = Manager::GetInstance();
    EXPECT_TRUE(manager.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo));
    EXPECT_TRUE(manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError));
    EXPECT_TRUE(manager.GetChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning));
    EXPECT_TRUE(manager.GetChannel<CNotificationChannelMessageProgress>(Manager::ChannelProgress));

    // Another channel's key, or a key of no channel, is not an error.
    EXPECT_FALSE(manager.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelWarning));
    EXPECT_FALSE(
        manager.GetChannel<CNotificationChannelMessageError>(static_cast<Manager::ChannelType>(7)));
    // The misses above must leave the map as it was, so the right key still finds its channel.
    EXPECT_TRUE(manager.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo));

    // A message class (or key type) with no channel at all has no typed map.
    try
    {
        // The report class is a base of the warning message, but lookups go by the exact class, so
        // having channels for derived classes does not help.
        manager.GetChannel<CNotificationChannelMessageReport>(Manager::ChannelInfo);
        ADD_FAILURE() << "no exception";
    }
    catch (const Orvane::Utility::BadPropertyMap& e)
    {
        // The text names the key type, not the message class that was asked for.
        EXPECT_EQ(std::string(e.what()), std::string("No property map found for key: ") +
                                             typeid(Manager::ChannelType).name());
    }
    // The key is a plain unsigned number, not a ChannelType, so the lookup fails on the key type
    // although the info class has a channel.
    EXPECT_THROW(manager.GetChannel<CNotificationChannelMessageInfo>(0xF0000001u),
                 Orvane::Utility::BadPropertyMap);
}

// Handlers belong to a signal, not to the key it is stored under. Replacing the signal silences
// the old handlers without disconnecting them, and putting it back lets them receive again.
TEST(NotificationChannelManager, AddChannelReplacesTheSignal)
{
    using Signal = Manager::ChannelSignal<CNotificationChannelMessageError>;
    Manager& manager = Manager::GetInstance();
    // Kept so that the channel can be restored; the manager is shared by the whole process, and
    // other tests post errors too.
    const auto original =
        manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError);
    int oldSeen = 0;
    int newSeen = 0;
    boost::signals2::scoped_connection oldConnection =
        original->connect([&oldSeen](const CNotificationChannelMessageError&) { ++oldSeen; });
    auto replacement = boost::make_shared<Signal>();
    boost::signals2::scoped_connection newConnection =
        replacement->connect([&newSeen](const CNotificationChannelMessageError&) { ++newSeen; });

    // From here the first post reaches only newSeen. Once the original is back, the second reaches
    // only oldSeen, so both end at 1.
    manager.AddChannel<CNotificationChannelMessageError>(Manager::ChannelError, replacement);
    EXPECT_EQ(manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError),
              replacement);
    Manager::ProcessMessage("", "e", NotificationChannelErrorLevels::Error, MessageFormatText,
                            boost::any(0), 1, "f", "m");
    manager.AddChannel<CNotificationChannelMessageError>(Manager::ChannelError, original);
    Manager::ProcessMessage("", "e", NotificationChannelErrorLevels::Error, MessageFormatText,
                            boost::any(0), 1, "f", "m");
    EXPECT_EQ(newSeen, 1);
    EXPECT_EQ(oldSeen, 1);

    // An empty signal under a channel's key: posts count and call nothing.
    const Counts before = CurrentCounts();
    manager.AddChannel<CNotificationChannelMessageError>(Manager::ChannelError,
                                                         boost::shared_ptr<Signal>());
    Manager::ProcessMessage("", "e", NotificationChannelErrorLevels::Error, MessageFormatText,
                            boost::any(0), 1, "f", "m");
    manager.AddChannel<CNotificationChannelMessageError>(Manager::ChannelError, original);
    EXPECT_EQ(CurrentCounts().error - before.error, 1u);
    // Still 1 from the earlier post: the original was out of the store while the empty signal took
    // its place.
    EXPECT_EQ(oldSeen, 1);

    // A signal of the error class under another key is not posted on.
    manager.AddChannel<CNotificationChannelMessageError>(Manager::ChannelInfo, replacement);
    // The entry added above sits with the error class, so an information post does not look there,
    // and newSeen keeps its value of 1.
    Manager::ProcessMessage("", "i", NotificationChannelErrorLevels::Info, MessageFormatText,
                            boost::any(0), 1, "f", "m");
    EXPECT_EQ(newSeen, 1);
}

// A copy shares the signals but has counters of its own, which start at the values of the manager
// it was copied from.
TEST(NotificationChannelManager, CopiesShareChannelsAndCountOnTheirOwn)
{
    Manager& manager = Manager::GetInstance();
    Manager copy(manager);
    auto channel = copy.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo);
    // Equal pointers: both managers deliver through one signal, so a handler connected through
    // either hears posts made on both.
    EXPECT_EQ(channel, manager.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo));
    int seen = 0;
    boost::signals2::scoped_connection connection =
        channel->connect([&seen](const CNotificationChannelMessageInfo&) { ++seen; });
    const std::uint32_t managerBefore = manager.GetInfoCount();
    const std::uint32_t copyBefore = copy.GetInfoCount();
    EXPECT_EQ(copyBefore, managerBefore);
    // Posted on the copy, this calls the shared handler but raises only the copy's counter.
    copy.Info(CNotificationChannelMessageInfo("f", "m", 1, "t", boost::any(0), MessageFormatText));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(copy.GetInfoCount(), copyBefore + 1);
    EXPECT_EQ(manager.GetInfoCount(), managerBefore);

    Manager assigned(copy);
    // Before this line assigned holds managerBefore + 1, taken from copy. Assignment must
    // overwrite that value, not add to it.
    assigned = manager;
    EXPECT_EQ(assigned.GetInfoCount(), managerBefore);
}

// Eight threads post 100000 messages each while another thread keeps looking up channels. No post
// may be lost or counted twice, neither in the manager nor at the handlers.
TEST(NotificationChannelManager, ConcurrentPostsCountExactly)
{
    constexpr int kThreads = 8;
    constexpr std::uint32_t kPosts = 100000;
    Manager& manager = Manager::GetInstance();
    // Index 0 counts information, 1 errors and 2 warnings. Atomic because the handlers run on the
    // posting threads.
    std::atomic<std::uint32_t> handled[3] = {{0}, {0}, {0}};
    boost::signals2::scoped_connection connections[3] = {
        manager.GetChannel<CNotificationChannelMessageInfo>(Manager::ChannelInfo)
            ->connect([&handled](const CNotificationChannelMessageInfo&) { ++handled[0]; }),
        manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError)
            ->connect([&handled](const CNotificationChannelMessageError&) { ++handled[1]; }),
        manager.GetChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning)
            ->connect([&handled](const CNotificationChannelMessageWarning&) { ++handled[2]; }),
    };
    // Taken before any poster starts, so the differences cover exactly this test's posts.
    const Counts before = CurrentCounts();

    std::atomic<bool> posting{true};
    std::atomic<std::uint64_t> lookups{0};
    std::thread looker(
        [&]
        {
            // Wrong keys and right keys, while every poster reads the channels.
            do
            {
                // The mask walks the key through 0 to 255 as lookups grows. The test relies on the
                // key of the info channel lying outside that range.
                EXPECT_FALSE(manager.GetChannel<CNotificationChannelMessageInfo>(
                    static_cast<Manager::ChannelType>(lookups.load() & 0xFF)));
                EXPECT_FALSE(
                    manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelWarning));
                EXPECT_TRUE(
                    manager.GetChannel<CNotificationChannelMessageError>(Manager::ChannelError));
                // Counts the round and also moves the next one on to another key.
                ++lookups;
            } while (posting.load());
        });

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        // Captures t by value, since the loop changes it while earlier threads are still starting.
        posters.emplace_back(
            [t]
            {
                // Threads 0-2 post information, 3-5 errors, 6-7 warnings.
                const auto level = t < 3   ? NotificationChannelErrorLevels::Info
                                   : t < 6 ? NotificationChannelErrorLevels::Error
                                           : NotificationChannelErrorLevels::Warning;
                for (std::uint32_t i = 0; i < kPosts; ++i)
                {
                    Manager::ProcessMessage("", "m", level, MessageFormatText, boost::any(0), i,
                                            "f", "m");
                }
            });
    }
    for (auto& poster : posters)
    {
        // All posters end before posting is cleared, so the lookups go on for as long as anyone
        // posts.
        poster.join();
    }
    posting = false;
    looker.join();

    const Counts after = CurrentCounts();
    // Three threads of 100000 posts make 300000 information messages, and the same for errors; the
    // two warning threads make 200000.
    EXPECT_EQ(after.info - before.info, 3 * kPosts);
    EXPECT_EQ(after.error - before.error, 3 * kPosts);
    EXPECT_EQ(after.warning - before.warning, 2 * kPosts);
    EXPECT_EQ(handled[0].load(), 3 * kPosts);
    EXPECT_EQ(handled[1].load(), 3 * kPosts);
    EXPECT_EQ(handled[2].load(), 2 * kPosts);
    // Holds even if the posters finish first, because the do loop makes one round before it tests
    // the flag.
    EXPECT_GT(lookups.load(), 0u);
}

// Swaps the warning signal over and over while four threads post through it. Each post must meet
// either the old or the new signal whole, and be handled once.
TEST(NotificationChannelManager, ReplacingAChannelWhilePosting)
{
    using Signal = Manager::ChannelSignal<CNotificationChannelMessageWarning>;
    constexpr int kThreads = 4;
    constexpr std::uint32_t kPosts = 20000;
    Manager& manager = Manager::GetInstance();
    const auto original =
        manager.GetChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning);
    std::atomic<std::uint32_t> handled{0};
    // One closure goes into every signal. It refers to the local counter, so no post may reach a
    // replacement after this test has returned.
    auto count = [&handled](const CNotificationChannelMessageWarning&) { ++handled; };
    boost::signals2::scoped_connection originalConnection = original->connect(count);
    const std::uint32_t before = manager.GetWarningCount();

    std::atomic<bool> posting{true};
    std::thread replacer(
        [&]
        {
            // Every replacement carries the same handler, so every post is handled exactly once
            // whichever signal it meets. Replaced signals stay alive with the store: keep their
            // number small.
            int replacements = 0;
            do
            {
                ++replacements;
                auto replacement = boost::make_shared<Signal>();
                // Connected before the signal is stored. The other way round, a post could meet a
                // signal without a handler, and handled would fall short.
                replacement->connect(count);
                manager.AddChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning,
                                                                       replacement);
            } while (posting.load() && replacements < 2000);
            // Runs after either way out of the loop. If the limit of 2000 is reached first, the
            // remaining posts go through the original, which carries the same handler.
            manager.AddChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning,
                                                                   original);
        });
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        posters.emplace_back(
            []
            {
                for (std::uint32_t i = 0; i < kPosts; ++i)
                {
                    Manager::ProcessMessage("", "w", NotificationChannelErrorLevels::Warning,
                                            MessageFormatText, boost::any(0), i, "f", "m");
                }
            });
    }
    for (auto& poster : posters)
    {
        poster.join();
    }
    posting = false;
    // Waits until the original signal is back in place; the last check below and later tests
    // depend on that.
    replacer.join();

    // Four threads of 20000 posts make 80000, both in the manager's counter and at the handlers.
    EXPECT_EQ(manager.GetWarningCount() - before, kThreads * kPosts);
    EXPECT_EQ(handled.load(), kThreads * kPosts);
    EXPECT_EQ(manager.GetChannel<CNotificationChannelMessageWarning>(Manager::ChannelWarning),
              original);
}

} // namespace
