// Tests of Orvane::Utility::CParameterValueManager: registration, lookup and change by text with
// their events, copies and assignment, and the use after destruction at exit (helper process).
#include "orvane/core/ParameterValueManager.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Process.h"

namespace
{

using Orvane::Utility::CParameterValueManager;
using Orvane::Utility::ParameterHolder;
using Holder = CParameterValueManager::HolderPointer;

// A holder that writes every value it takes into a shared log, or refuses values.
struct RecordingHolder : ParameterHolder
{
    // The log is only pointed to, so the string must outlive every call of SetValue. With throws
    // set, a value is refused before anything is logged.
    RecordingHolder(std::string name, std::string* log, bool throws = false)
        : m_name(std::move(name)), m_log(log), m_throws(throws)
    {
    }
    void SetValue(const std::string& value) override
    {
        if (m_throws)
        {
            throw std::invalid_argument("refused " + value);
        }
        *m_log += m_name + "=" + value + ";";
    }
    std::string m_name;
    std::string* m_log;
    bool m_throws;
};

// An empty pointer gives "", which the lookups below use to mean not found. The cast is unchecked,
// so every holder passed here must be a RecordingHolder.
std::string NameOf(const Holder& holder)
{
    return holder ? static_cast<RecordingHolder&>(*holder).m_name : "";
}

// A registry of its own (a copy of the process's, whose events are new) with its events logged.
struct LoggedRegistry
{
    // Copying the process's registry also takes over the parameters it holds at that moment, so
    // tests that register there need keys which no other test looks up. The handlers capture this,
    // so an object of this type must stay where it was made.
    LoggedRegistry() : registry(CParameterValueManager::GetInstance())
    {
        registry.GetAddedEvent().Connect(
            {1, "test"}, [this](const std::string& first, const std::string& second, Holder holder)
            { added += first + "/" + second + ":" + NameOf(holder) + ";"; });
        registry.GetChangedEvent().Connect(
            {1, "test"}, [this](const std::string& first, const std::string& second, Holder holder)
            { changed += first + "/" + second + ":" + NameOf(holder) + ";"; });
    }

    CParameterValueManager registry;
    std::string added;
    std::string changed;
};

// Each case runs its steps on a fresh registry, then compares three logs: added events, changed
// events, and values handed to the holders. For the first case, adding h1 and h2 under Zone/Speed
// and setting 3 gives two added entries, but one changed entry and one value, both for h2.
TEST(ParameterValueManager, EdgeCases)
{
    // An 'S' step passes value on as the text to set, while an 'A' step makes a holder of that
    // name.
    struct Step
    {
        char op; // 'A' add (value is the holder's name), 'S' set
        const char* first;
        const char* second;
        const char* value;
    };
    struct Lookup
    {
        const char* first;
        const char* second;
        const char* holder; // "" for an empty pointer
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* added;
        const char* changed;
        const char* values;
        std::vector<Lookup> lookups;
    };
    // A changed entry names the holder that took the value, so these strings also show which
    // holder was found. An empty expected string means that the event was never raised or that no
    // holder was called.
    const Case cases[] = {
        {"adding twice under the same keys keeps the second and raises twice",
         {{'A', "Zone", "Speed", "h1"}, {'A', "Zone", "Speed", "h2"}, {'S', "Zone", "Speed", "3"}},
         "Zone/Speed:h1;Zone/Speed:h2;",
         "Zone/Speed:h2;",
         "h2=3;",
         {{"Zone", "Speed", "h2"}}},
        {"setting unknown keys raises nothing and calls no holder",
         {{'A', "Zone", "Speed", "h1"},
          {'S', "Zone", "Width", "1"},
          {'S', "Gate", "Speed", "1"},
          {'S', "", "", "1"}},
         "Zone/Speed:h1;",
         "",
         "",
         {}},
        {"keys differing only in case are different parameters",
         {{'A', "Zone", "Speed", "h1"},
          {'A', "zone", "Speed", "h2"},
          {'A', "Zone", "speed", "h3"},
          {'S', "zone", "Speed", "4"}},
         "Zone/Speed:h1;zone/Speed:h2;Zone/speed:h3;",
         "zone/Speed:h2;",
         "h2=4;",
         {{"Zone", "Speed", "h1"},
          {"zone", "Speed", "h2"},
          {"Zone", "speed", "h3"},
          {"ZONE", "SPEED", ""}}},
        {"a second key not registered under a registered first key",
         {{'A', "Zone", "Speed", "h1"}, {'A', "Gate", "Width", "h2"}},
         "Zone/Speed:h1;Gate/Width:h2;",
         "",
         "",
         {{"Zone", "Width", ""}, {"Gate", "Speed", ""}, {"Gate", "Width", "h2"}}},
        {"set hands the text over, then raises the changed event",
         {{'A', "Zone", "Speed", "h1"}, {'S', "Zone", "Speed", "1.5"}, {'S', "Zone", "Speed", ""}},
         "Zone/Speed:h1;",
         "Zone/Speed:h1;Zone/Speed:h1;",
         "h1=1.5;h1=;",
         {}},
        {"empty keys are keys like any other",
         {{'A', "", "", "h1"}, {'S', "", "", "x"}},
         "/:h1;",
         "/:h1;",
         "h1=x;",
         {{"", "", "h1"}, {"", "Speed", ""}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoggedRegistry logged;
        std::string values;
        for (const auto& step : c.steps)
        {
            // Any op other than 'A' is carried out as a set.
            if (step.op == 'A')
            {
                logged.registry.AddParameter(
                    step.first, step.second,
                    boost::make_shared<RecordingHolder>(step.value, &values));
            }
            else
            {
                logged.registry.SetParameter(step.first, step.second, step.value);
            }
        }
        EXPECT_EQ(logged.added, c.added);
        EXPECT_EQ(logged.changed, c.changed);
        EXPECT_EQ(values, c.values);
        for (const auto& lookup : c.lookups)
        {
            // Both keys go into the trace, since one case may hold several lookups.
            SCOPED_TRACE(std::string(lookup.first) + "/" + lookup.second);
            EXPECT_EQ(NameOf(logged.registry.GetParameter(lookup.first, lookup.second)),
                      lookup.holder);
        }
    }
}

// The reference counts show who owns a holder: two owners after the first add, the local pointer
// and the registry, and one after the replacement. The count of 2 also shows that raising the
// added event leaves no further copy behind.
TEST(ParameterValueManager, ReplacedHolderIsReleased)
{
    LoggedRegistry logged;
    std::string values;
    auto first = boost::make_shared<RecordingHolder>("h1", &values);
    logged.registry.AddParameter("Zone", "Speed", first);
    EXPECT_EQ(first.use_count(), 2);
    logged.registry.AddParameter("Zone", "Speed",
                                 boost::make_shared<RecordingHolder>("h2", &values));
    EXPECT_EQ(first.use_count(), 1);
}

// Two failures are tried, one in a holder and one in a subscriber. Both exceptions must reach the
// caller, and what follows the failing step must not happen.
TEST(ParameterValueManager, FailuresPassToTheCallerAndStopTheSteps)
{
    LoggedRegistry logged;
    std::string values;
    logged.registry.AddParameter("Zone", "Speed",
                                 boost::make_shared<RecordingHolder>("h1", &values, true));
    EXPECT_THROW(logged.registry.SetParameter("Zone", "Speed", "3"), std::invalid_argument);
    // The holder takes the value before the changed event is raised, so a refused value is never
    // announced.
    EXPECT_EQ(logged.changed, "");

    // The failing subscriber has key 2 and the one to be skipped has key 3, so the failure comes
    // first whether subscribers are called in order of key or of connection.
    logged.registry.GetAddedEvent().Connect({2, "failing"},
                                            [](const std::string&, const std::string&, Holder)
                                            { throw std::runtime_error("no"); });
    logged.registry.GetAddedEvent().Connect(
        {3, "after"}, [&](const std::string&, const std::string&, Holder) { values += "after;"; });
    EXPECT_THROW(logged.registry.AddParameter("Gate", "Width",
                                              boost::make_shared<RecordingHolder>("h2", &values)),
                 std::runtime_error);
    // The holder is stored before the added event is raised, so it stays registered although
    // AddParameter threw.
    EXPECT_EQ(NameOf(logged.registry.GetParameter("Gate", "Width")), "h2");
    // The subscriber after the failing one was not called; it would have left "after;" here.
    EXPECT_EQ(values, "");
}

// A subscription is identified by number and text together: {7, "a"} and {7, "b"} stand side by
// side, while a second {7, "a"} takes the place of the first.
TEST(ParameterValueManager, EventSubscriptionsByKey)
{
    LoggedRegistry logged;
    auto& event = logged.registry.GetChangedEvent();
    std::string heard;
    // Makes a subscriber that appends its name to heard, so the string shows who was called and in
    // which order.
    auto handler = [&heard](const char* name)
    {
        return [&heard, name](const std::string&, const std::string&, Holder)
        { heard += std::string(name) + ";"; };
    };
    std::string values;
    logged.registry.AddParameter("Zone", "Speed",
                                 boost::make_shared<RecordingHolder>("h1", &values));

    event.Connect({7, "a"}, handler("first"));
    event.Connect({7, "a"}, handler("replacing"));
    event.Connect({7, "b"}, handler("other text"));
    logged.registry.SetParameter("Zone", "Speed", "1");
    // Three connects leave two subscribers, because "replacing" displaced "first" under the same
    // key.
    EXPECT_EQ(heard, "replacing;other text;");

    heard.clear();
    event.Disconnect({7, "a"});
    // No subscription has this key, although its text matches an earlier one. Disconnecting it
    // must do nothing and leave {7, "b"} in place.
    event.Disconnect({8, "a"});
    logged.registry.SetParameter("Zone", "Speed", "2");
    EXPECT_EQ(heard, "other text;");

    event.Disconnect({7, "b"});
    // LoggedRegistry connected this one in its constructor; without removing it too,
    // HasSubscribers would stay true.
    event.Disconnect({1, "test"});
    EXPECT_FALSE(event.HasSubscribers());

    int notices = 0;
    // Subscribers of the notice event take no arguments, unlike those of the added and changed
    // events.
    logged.registry.GetNoticeEvent().Connect({1, ""}, [&notices] { ++notices; });
    logged.registry.GetNoticeEvent().Raise();
    EXPECT_EQ(notices, 1);
}

// Copying and assigning both take over the parameters and the debug flag but treat events
// differently. A copy starts without subscribers, while an assigned registry raises the events of
// its source.
TEST(ParameterValueManager, CopiesGetNewEventsAssignmentSharesThem)
{
    LoggedRegistry source;
    std::string values;
    source.registry.SetDebugNavigation(true);
    source.registry.AddParameter("Zone", "Speed",
                                 boost::make_shared<RecordingHolder>("h1", &values));

    CParameterValueManager copy(source.registry);
    EXPECT_TRUE(copy.GetDebugNavigation());
    // The holders are shared, not cloned: the copy finds the same h1 that was added to the source.
    EXPECT_EQ(NameOf(copy.GetParameter("Zone", "Speed")), "h1");
    EXPECT_FALSE(copy.GetAddedEvent().HasSubscribers());
    copy.AddParameter("Gate", "Width", boost::make_shared<RecordingHolder>("h2", &values));
    // Adding to the copy reaches neither the source's subscribers nor its parameters, so the two
    // tables are separate after the copy.
    EXPECT_EQ(source.added, "Zone/Speed:h1;");
    EXPECT_EQ(NameOf(source.registry.GetParameter("Gate", "Width")), "");

    LoggedRegistry target;
    target.registry = source.registry;
    EXPECT_TRUE(target.registry.GetDebugNavigation());
    // Gate/Width went into the copy only, so the source had nothing of that name to hand over.
    EXPECT_EQ(NameOf(target.registry.GetParameter("Gate", "Width")), "");
    target.registry.AddParameter("Exit", "Flow",
                                 boost::make_shared<RecordingHolder>("h3", &values));
    // Adding through target is heard by the subscriber of source. The subscriber that target
    // connected for itself belonged to the events given up in the assignment, so target.added
    // stays empty.
    EXPECT_EQ(source.added, "Zone/Speed:h1;Exit/Flow:h3;");
    EXPECT_EQ(target.added, "");
}

// The parameter goes into the real registry and stays there for the rest of the process, so its
// keys carry the test's name to keep clear of those used by the other tests.
TEST(ParameterValueManager, OneRegistryPerProcess)
{
    CParameterValueManager& registry = CParameterValueManager::GetInstance();
    EXPECT_EQ(&registry, &CParameterValueManager::GetInstance());
    std::string values;
    registry.AddParameter("ParameterValueManagerTest", "Process",
                          boost::make_shared<RecordingHolder>("h1", &values));
    EXPECT_EQ(NameOf(CParameterValueManager::GetInstance().GetParameter("ParameterValueManagerTest",
                                                                        "Process")),
              "h1");
}

// Runs in a helper process because the registry is destroyed only at exit, when the test itself
// could no longer check anything. The expected output is one exact text, so the order of the lines
// is tested along with their content.
TEST(ParameterValueManagerExit, UseAfterDestruction)
{
    struct Case
    {
        const char* name;
        const char* mode;
        // Output that comes ahead of the common part; only the "threads" mode prints such a line.
        const char* before;
    };
    // The subscriber and the holder of the registry destroyed at exit are gone with it; the new
    // registry is empty, and destroyed by a later exit hook again.
    const std::string untilExit = "added: Zone/Speed\n"
                                  "Zone/Speed = 1.5\n"
                                  "main returns\n"
                                  "holder Zone/Speed destroyed\n"
                                  "exit hook\n"
                                  "logic_error: Dead Reference Detected\n"
                                  "Zone/Speed registered: no\n"
                                  "debug navigation: false\n"
                                  "same registry again: yes\n"
                                  "exit hook returns\n"
                                  "holder Gate/Width destroyed\n";
    const Case cases[] = {
        {"first use on one thread", "single", ""},
        {"first use on eight threads at once", "threads", "one registry: yes\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto result =
            Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/ParameterRegistryExitHelper", c.mode});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.before + untilExit);
        EXPECT_EQ(result.err, "");
    }
}

} // namespace
