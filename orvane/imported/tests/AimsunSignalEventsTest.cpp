// Tests of the signal events of animation results: the schedules built when a reader opens a
// file, and the signals of the frames read from it.
#include "orvane/imported/AimsunResultFileReader.h"
#include "orvane/imported/tests/AimsunReaderTestSupport.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Orvane::Test;

namespace
{

using Events = std::vector<std::pair<double, unsigned int>>;
using Signals = std::vector<std::tuple<std::uint32_t, std::string, unsigned int>>;

std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/aimsun/" + name;
}

Events EventsOf(const CAimsunSignalSchedule& schedule)
{
    Events events;
    for (const CAimsunSignalSchedule::SignalEvent& event : schedule.GetEventList())
        events.emplace_back(event.GetTimeStamp(), event.GetState());
    return events;
}

Signals SignalsOf(const boost::shared_ptr<CAimsunResultFrame>& frame)
{
    Signals signals;
    for (const boost::shared_ptr<CAimsunSignal>& signal : frame->GetSignalList())
        signals.emplace_back(signal->GetId(), signal->GetName(), signal->GetState());
    return signals;
}

CAimsunResultFileReader OpenFixture(unsigned int mode)
{
    return Quietly([&]
                   { return CAimsunResultFileReader(Fixture("signals.xml"), "", false, mode); });
}

TEST(AimsunSignalEvents, ScheduleListsEachSignalsEventsInFrameOrder)
{
    const CAimsunResultFileReader reader = OpenFixture(CAimsunResultFileReader::c_all);
    const CAimsunResultFileReader::SignalScheduleMap& schedules = reader.GetSignalScheduleMap();
    struct Expected
    {
        std::uint32_t id;
        const char* name;
        Events events;
    };
    // Created, changed, deleted (state 4 whatever STATE says) and created again: the second
    // creation adds nothing. Signals first met in CHANGED or DELETED get unnamed schedules; an
    // empty NAME gives an empty name; groups of other names and signals outside groups are
    // passed over; "-1" wraps to 32 bits.
    const Expected expected[] = {
        {3, "", {{25210.0, 2}}},
        {5, "North", {{25210.0, 1}, {25220.0, 2}, {25220.0, 4}, {25230.0, 4294967295u}}},
        {6, "", {{25210.0, 0}}},
        {7, "", {{25220.0, 3}, {25230.0, 4}}},
        {8, "", {{25230.0, 4}}},
    };
    ASSERT_EQ(schedules.size(), std::size(expected));
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.id);
        const auto found = schedules.find(e.id);
        ASSERT_NE(found, schedules.end());
        EXPECT_EQ(found->second.GetName(), e.name);
        EXPECT_EQ(EventsOf(found->second), e.events);
    }

    EXPECT_TRUE(OpenFixture(CAimsunResultFileReader::c_vehicleOnly).GetSignalScheduleMap().empty());
    EXPECT_EQ(
        OpenFixture(CAimsunResultFileReader::c_signalScheduleOnly).GetSignalScheduleMap().size(),
        std::size(expected));
    EXPECT_EQ(OpenFixture(7).GetSignalScheduleMap().size(), std::size(expected));
}

TEST(AimsunSignalEvents, FramesHoldTheSignalsPresentAtTheirTime)
{
    CAimsunResultFileReader reader = OpenFixture(CAimsunResultFileReader::c_vehicleOnly);
    EXPECT_EQ(SignalsOf(FrameAt(reader, 25210.0)),
              (Signals{{5, "North", 1}, {6, "", 0}, {3, "", 2}}));
    // Signal 7 was never created: its change leaves the frame as it was.
    EXPECT_EQ(SignalsOf(FrameAt(reader, 25220.0)), (Signals{{6, "", 0}, {3, "", 2}}));
    EXPECT_EQ(SignalsOf(FrameAt(reader, 25230.0)),
              (Signals{{6, "", 0}, {3, "", 2}, {5, "Again", 4294967295u}}));
}

TEST(AimsunSignalEvents, DuplicateIdsInAFrame)
{
    TempDir dir;
    CAimsunResultFileReader reader = AimsunReader(
        dir, AimsunDocument(
                 "<FRAME TIME=\"00:00:01\"><CREATED>"
                 "<SIGNAL ID=\"1\"><NAME>a</NAME><STATE>0</STATE></SIGNAL>"
                 "<SIGNAL ID=\"1\"><NAME>b</NAME><STATE>0</STATE></SIGNAL></CREATED></FRAME>\n"
                 "<FRAME TIME=\"00:00:02\"><CHANGED><SIGNAL ID=\"1\"><STATE>2</STATE></SIGNAL>"
                 "</CHANGED></FRAME>\n"
                 "<FRAME TIME=\"00:00:03\"><DELETED><SIGNAL ID=\"1\"/></DELETED>"
                 "<CREATED><SIGNAL ID=\"2\"><STATE>1</STATE></SIGNAL></CREATED></FRAME>"));
    // A second creation is added to the frame; a change reaches the earlier one only and a
    // deletion removes both.
    EXPECT_EQ(SignalsOf(FrameAt(reader, 1.0)), (Signals{{1, "a", 0}, {1, "b", 0}}));
    EXPECT_EQ(SignalsOf(FrameAt(reader, 2.0)), (Signals{{1, "a", 2}, {1, "b", 0}}));
    EXPECT_EQ(SignalsOf(FrameAt(reader, 3.0)), (Signals{{2, "", 1}}));
    const auto& schedules = reader.GetSignalScheduleMap();
    ASSERT_EQ(schedules.count(1), 1u);
    EXPECT_EQ(schedules.at(1).GetName(), "a");
    EXPECT_EQ(EventsOf(schedules.at(1)), (Events{{1.0, 0}, {2.0, 2}, {3.0, 4}}));
}

TEST(AimsunSignalEvents, UnconvertibleTextsRaiseBadLexicalCast)
{
    const char* groups[] = {
        "<CREATED><SIGNAL ID=\"1\"><NAME>a</NAME></SIGNAL></CREATED>",
        "<CREATED><SIGNAL ID=\"1\"><STATE/></SIGNAL></CREATED>",
        "<CREATED><SIGNAL><STATE>1</STATE></SIGNAL></CREATED>",
        "<CHANGED><SIGNAL ID=\"1\"><STATE> 1</STATE></SIGNAL></CHANGED>",
        "<CHANGED><SIGNAL ID=\"4294967296\"><STATE>1</STATE></SIGNAL></CHANGED>",
        "<CHANGED><SIGNAL ID=\"1\"/></CHANGED>",
        "<DELETED><SIGNAL ID=\"x\"/></DELETED>",
        "<DELETED><SIGNAL><STATE>1</STATE></SIGNAL></DELETED>",
    };
    for (const char* group : groups)
    {
        SCOPED_TRACE(group);
        TempDir dir;
        const std::string xml =
            AimsunDocument(std::string("<FRAME TIME=\"00:00:01\">") + group + "</FRAME>");
        EXPECT_THROW(AimsunReader(dir, xml), boost::bad_lexical_cast);
        CAimsunResultFileReader vehiclesOnly =
            AimsunReader(dir, xml, "", false, CAimsunResultFileReader::c_vehicleOnly);
        EXPECT_THROW(FrameAt(vehiclesOnly, 1.0), boost::bad_lexical_cast);
    }
}

TEST(AimsunSignalEvents, InputEndingInsideASignalDropsIt)
{
    TempDir dir;
    // The reader parses its input piece by piece; the blanks keep the end of the input in a
    // later piece than the first signal.
    CAimsunResultFileReader reader = AimsunReader(
        dir,
        "<AIMSUN_ANIMATION><STATIC><SOURCE/></STATIC><DYNAMIC><FRAME TIME=\"00:00:01\"><CREATED>"
        "<SIGNAL ID=\"1\"><STATE>1</STATE></SIGNAL>" +
            std::string(2000, ' ') + "<SIGNAL ID=\"2\"><STATE>1</STATE>");
    EXPECT_EQ(reader.GetSignalScheduleMap().size(), 1u);
    EXPECT_EQ(reader.GetSignalScheduleMap().count(1), 1u);
    EXPECT_EQ(SignalsOf(FrameAt(reader, 5.0)), (Signals{{1, "", 1}}));
}

} // namespace
