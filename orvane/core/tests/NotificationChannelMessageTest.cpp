// Tests of the notification messages: the progress percentage rule and posts, reports, QARef.
// g++ 12 reports the empty group of an ungrouped slot, compared inside the signal library's
// connect, as maybe uninitialized once the sanitizers change the inlining.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageProgress.h"
#include "orvane/core/NotificationChannelMessageQARef.h"

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Orvane::Utility::Notification;

// Checks when a progress message posts and which percentage it carries, and how the QARef and
// error messages hold the objects handed to them. The percentage test walks a table: for each row
// a recorder connects to the shared progress channel, a fresh message runs the row's steps, and
// the recorded posts and final getters are compared with the row. The channel belongs to the
// single manager instance, so handlers are held by scoped connections and cannot leak into a later
// row or test. The object tests read shared pointer use counts to see which messages still hold a
// copy.
struct ProgressPost
{
    std::uint32_t progress;
    std::uint32_t percent;
    bool operator==(const ProgressPost& other) const
    {
        return progress == other.progress && percent == other.percent;
    }
};

// Lets a failed EXPECT_EQ print posts readably, such as (2, 50%). It must stay in the namespace of
// ProgressPost so that argument-dependent lookup finds it from inside the test library.
std::ostream& operator<<(std::ostream& out, const ProgressPost& post)
{
    return out << "(" << post.progress << ", " << post.percent << "%)";
}

// Records every post on the progress channel while it lives.
class ProgressRecorder
{
public:
    ProgressRecorder()
    {
        auto channel = CNotificationChannelManager::GetInstance()
                           .GetChannel<CNotificationChannelMessageProgress>(
                               CNotificationChannelManager::ChannelProgress);
        // The slot captures this, so a recorder must stay at its address while connected. The
        // values are copied out because the message goes on changing after the post.
        m_connection = channel->connect(
            [this](const CNotificationChannelMessageProgress& message)
            {
                posts.push_back({message.GetProgress(), message.GetPercentCompleted()});
                names.push_back(message.GetTaskName());
            });
    }

    std::vector<ProgressPost> posts;
    std::vector<std::string> names;

private:
    // Declared last so that it is destroyed first: the slot is disconnected before the vectors it
    // writes to are gone.
    boost::signals2::scoped_connection m_connection;
};

struct ProgressCase
{
    const char* name;
    std::uint32_t numberTasks;
    bool notify;
    std::function<void(CNotificationChannelMessageProgress&)> run;
    // The exact posts expected, in order; an extra, missing or reordered post fails the row.
    std::vector<ProgressPost> posts;
    std::uint32_t progress;
    std::uint32_t percent;
    // Kept apart from numberTasks because SetNumberTasks and Reset change the count during the
    // run.
    std::uint32_t numberTasksAfter;
};

void Increment(CNotificationChannelMessageProgress& message, int times)
{
    for (int i = 0; i < times; ++i)
    {
        message++;
    }
}

TEST(NotificationChannelMessageProgress, PercentageRuleAndPosts)
{
    const std::uint32_t unknown = CNotificationChannelMessageProgress::UnknownLimit;
    const ProgressCase cases[] = {
        {"four tasks, then finished",
         4,
         true,
         [](auto& m)
         {
             // Percentages are progress * 100 / tasks, so three steps of four give 25, 50 and 75.
             // SetFinished then moves progress up to the task count and posts the change to 100.
             Increment(m, 3);
             m.SetFinished();
         },
         {{1, 25}, {2, 50}, {3, 75}, {4, 100}},
         4,
         100,
         4},
        {"three tasks cut the fraction off",
         3,
         true,
         [](auto& m) { Increment(m, 3); },
         {{1, 33}, {2, 66}, {3, 100}},
         3,
         100,
         3},
        {"two hundred tasks post only whole changes",
         200,
         true,
         [](auto& m) { Increment(m, 5); },
         {{2, 1}, {4, 2}},
         5,
         2,
         200},
        {"no tasks post 100 on every increment",
         0,
         true,
         [](auto& m) { Increment(m, 3); },
         {{1, 100}, {2, 100}, {3, 100}},
         3,
         100,
         0},
        {"AddProgress beyond the number of tasks",
         4,
         true,
         [](auto& m) { m.AddProgress(5); },
         {{5, 125}},
         5,
         125,
         4},
        {"AddProgress of nothing posts nothing",
         4,
         true,
         [](auto& m) { m.AddProgress(0); },
         {},
         0,
         0,
         4},
        {"notify off never posts",
         4,
         false,
         [](auto& m)
         {
             // Turning notify off silences only the posts. Progress still goes 2, 3, then 4 at the
             // finish, and the percentage still ends at 100.
             Increment(m, 2);
             m.AddProgress(1);
             m.SetFinished();
         },
         {},
         4,
         100,
         4},
        {"notify off with no tasks", 0, false, [](auto& m) { Increment(m, 2); }, {}, 2, 100, 0},
        {"unknown limit stays 0 below 42,949,673",
         unknown,
         true,
         [](auto& m)
         {
             // One below the last silent value: 42,949,672 * 100 is 4,294,967,200, still under the
             // limit, so the first increment stays at 0. The second gives 4,294,967,300, which
             // reaches 1 percent and posts. That product no longer fits in 32 bits, so the rule
             // has to multiply in a wider type.
             m.AddProgress(42949671);
             m++;
             m++;
         },
         {{42949673, 1}},
         42949673,
         1,
         unknown},
        {"unknown limit finished",
         unknown,
         true,
         [](auto& m) { m.SetFinished(); },
         {{unknown, 100}},
         unknown,
         100,
         unknown},
        {"SetNumberTasks recomputes and posts nothing",
         0,
         true,
         [](auto& m)
         {
             // With no tasks the percentage is 100, which is posted. Setting four tasks afterwards
             // turns the same progress of 1 into 25 without a post.
             m.AddProgress(1);
             m.SetNumberTasks(4);
         },
         {{1, 100}},
         1,
         25,
         4},
        {"Reset posts nothing",
         4,
         true,
         [](auto& m)
         {
             // Reset clears both progress and the task count, so the result is the 100 of a
             // message without tasks, not 0.
             m++;
             m.Reset();
         },
         {{1, 25}},
         0,
         100,
         0},
        {"progress wraps modulo 2^32",
         4,
         true,
         [](auto& m)
         {
             // The true percentage, 4,294,967,295 * 100 / 4, is far beyond 32 bits; the expected
             // value is the 32-bit maximum, not the low bits of the quotient. One more increment
             // wraps progress to 0, and the drop to 0 percent counts as a change and posts.
             m.AddProgress(0xFFFFFFFFu);
             m++;
         },
         {{0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0}},
         0,
         0,
         4},
        {"titles and names post nothing",
         4,
         true,
         [](auto& m)
         {
             m.SetTitle("title");
             m.SetTaskName("renamed");
             m.SetTaskTarget("target");
         },
         {},
         0,
         0,
         4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Connected before the message is built, so a post from the constructor would show up in
        // the list too.
        ProgressRecorder recorder;
        CNotificationChannelMessageProgress message("task", c.numberTasks, c.notify, "file.cpp",
                                                    "Ns::Task::Run", 12);
        c.run(message);
        EXPECT_EQ(recorder.posts, c.posts);
        EXPECT_EQ(message.GetProgress(), c.progress);
        EXPECT_EQ(message.GetPercentCompleted(), c.percent);
        EXPECT_EQ(message.GetNumberTasks(), c.numberTasksAfter);
        EXPECT_EQ(message.HasUnknownLimit(), c.numberTasksAfter == unknown);
        EXPECT_EQ(message.GetFile(), "file.cpp");
        EXPECT_EQ(message.GetMethod(), "Ns::Task::Run");
        EXPECT_EQ(message.GetLine(), 12u);
    }
}

TEST(NotificationChannelMessageProgress, ConstructionDoesNotApplyTheRule)
{
    CNotificationChannelMessageProgress message("load", 0, true, "f", "m", 1);
    // Zero tasks would give 100 under the rule, but a new message starts at 0 until its first
    // update.
    EXPECT_EQ(message.GetPercentCompleted(), 0u);
    EXPECT_EQ(message.GetProgress(), 0u);
    EXPECT_EQ(message.GetTaskName(), "load");
    EXPECT_EQ(message.GetTitle(), "");
    EXPECT_EQ(message.GetTaskTarget(), "");
    EXPECT_FALSE(message.HasUnknownLimit());
}

TEST(NotificationChannelMessageProgress, IncrementReturnsTheMessageItself)
{
    CNotificationChannelMessageProgress message("load", 10, false, "f", "m", 1);
    // Unlike the usual postfix operator, this one returns a reference to the message and not a
    // copy of the old value, so the increment through result below counts on the same object.
    CNotificationChannelMessageProgress& result = message++;
    EXPECT_EQ(&result, &message);
    result++;
    EXPECT_EQ(message.GetProgress(), 2u);
}

void ThrowOnProgress(const CNotificationChannelMessageProgress&)
{
    throw std::runtime_error("stop");
}

TEST(NotificationChannelMessageProgress, HandlerExceptionLeavesTheUpdate)
{
    auto channel =
        CNotificationChannelManager::GetInstance().GetChannel<CNotificationChannelMessageProgress>(
            CNotificationChannelManager::ChannelProgress);
    boost::signals2::scoped_connection connection = channel->connect(&ThrowOnProgress);
    CNotificationChannelMessageProgress message("load", 2, true, "f", "m", 1);
    // The handler's exception travels through the signal and out of the increment to the caller.
    EXPECT_THROW(message++, std::runtime_error);
    // The fields were updated before the post.
    EXPECT_EQ(message.GetPercentCompleted(), 50u);
}

TEST(NotificationChannelMessageQARef, DefaultsAndResetObjects)
{
    CNotificationChannelMessageQARef empty;
    // An unset object is an any holding the int 0, not an empty any, for which this cast would
    // throw.
    EXPECT_EQ(boost::any_cast<int>(empty.GetObject()), 0);
    EXPECT_EQ(boost::any_cast<int>(empty.GetSubObject()), 0);
    EXPECT_EQ(empty.GetObjectName(), "");
    EXPECT_EQ(empty.GetSubObjectName(), "");
    EXPECT_EQ(empty.GetAction(), CNotificationChannelMessageQARef::ActionNone);

    auto object = boost::make_shared<std::string>("zone");
    const auto action = static_cast<CNotificationChannelMessageQARef::Action>(7);
    CNotificationChannelMessageQARef ref(boost::any(object), "Zone 1", action);
    EXPECT_EQ(boost::any_cast<boost::shared_ptr<std::string>>(ref.GetObject()).get(), object.get());
    EXPECT_EQ(boost::any_cast<int>(ref.GetSubObject()), 0);
    EXPECT_EQ(ref.GetObjectName(), "Zone 1");
    EXPECT_EQ(ref.GetAction(), action);
    // One owner is the local pointer and the other is the any inside ref; the temporaries from the
    // lines above are already gone.
    EXPECT_EQ(object.use_count(), 2);

    ref.SetSubObjectName("Exit 3");
    CNotificationChannelMessageQARef copy(ref);
    EXPECT_EQ(object.use_count(), 3);

    // Puts the int 0 back in both objects, which releases ref's share of the string, while the
    // names and the action stay.
    ref.ResetObjects();
    EXPECT_EQ(boost::any_cast<int>(ref.GetObject()), 0);
    EXPECT_EQ(boost::any_cast<int>(ref.GetSubObject()), 0);
    EXPECT_EQ(ref.GetObjectName(), "Zone 1");
    EXPECT_EQ(ref.GetSubObjectName(), "Exit 3");
    EXPECT_EQ(ref.GetAction(), action);
    // The copy owns its own any.
    EXPECT_EQ(object.use_count(), 2);
    EXPECT_EQ(boost::any_cast<boost::shared_ptr<std::string>>(copy.GetObject()).get(),
              object.get());
    EXPECT_EQ(copy.GetSubObjectName(), "Exit 3");
}

TEST(NotificationChannelMessageReport, CopiesOwnTheirSource)
{
    auto pointee = boost::make_shared<int>(5);
    CNotificationChannelMessageError error("a.cpp", "A::B", 9, "text", boost::any(pointee),
                                           MessageFormatAlert);
    CNotificationChannelMessageError copy(error);
    // Held by the local pointer, error and copy.
    EXPECT_EQ(pointee.use_count(), 3);
    EXPECT_EQ(copy.GetText(), "text");
    EXPECT_EQ(copy.GetFormat(), MessageFormatAlert);
    EXPECT_EQ(copy.GetFile(), "a.cpp");
    EXPECT_EQ(copy.GetMethod(), "A::B");
    EXPECT_EQ(copy.GetLine(), 9u);
    // Starts with an int as its source, so the assignment below has to replace the held type as
    // well as the value. The count then rises to 4 because copy keeps its own share.
    CNotificationChannelMessageError assigned("", "", 0, "", boost::any(0), MessageFormatText);
    assigned = copy;
    EXPECT_EQ(pointee.use_count(), 4);
    EXPECT_EQ(boost::any_cast<boost::shared_ptr<int>>(assigned.GetSource()).get(), pointee.get());
    EXPECT_EQ(assigned.GetText(), "text");
}

} // namespace
