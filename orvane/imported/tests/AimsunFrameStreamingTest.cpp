// Tests of frame streaming: the frame for a stopwatch's time, read on forward, replayed from the
// first frame for an earlier time, and the proportion between the last two frames.
#include "orvane/imported/AimsunResultFileReader.h"
#include "orvane/imported/AimsunResultFileReaderUtility.h"
#include "orvane/imported/tests/AimsunReaderTestSupport.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Orvane::Test;

namespace
{

// Frames at 10, 20 and 30 s (start time 5 s included); frame n creates signal n and moves
// vehicle 1 to x = n.
std::string ThreeFrames()
{
    std::string frames;
    for (int n = 1; n <= 3; ++n)
    {
        const std::string x = std::to_string(n);
        frames += "<FRAME TIME=\"00:00:" + std::to_string(n * 10 - 5) +
                  "\">\n  <CREATED><SIGNAL ID=\"" + x + "\"><STATE>1</STATE></SIGNAL>" +
                  (n == 1 ? "<VEH ID=\"1\"><POS X1=\"1\" X2=\"0\"/></VEH>" : "") +
                  "</CREATED>\n  <CHANGED><VEH ID=\"1\"><POS X1=\"" + x + "\" X2=\"" +
                  std::to_string(n - 1) + "\"/></VEH></CHANGED>\n</FRAME>\n";
    }
    return AimsunDocument(frames, "00:00:05");
}

std::vector<std::uint32_t> SignalIds(const boost::shared_ptr<CAimsunResultFrame>& frame)
{
    std::vector<std::uint32_t> ids;
    for (const boost::shared_ptr<CAimsunSignal>& signal : frame->GetSignalList())
        ids.push_back(signal->GetId());
    return ids;
}

double Proportion(const boost::shared_ptr<CAimsunResultFrame>& frame)
{
    return frame->GetVehicle(1)->GetCurrentFrameProportion();
}

TEST(AimsunFrameStreaming, TimelineOfThreeFrames)
{
    struct Step
    {
        double time;
        std::vector<std::uint32_t> applied; // empty: no frame
        double proportion;
        bool sameObject; // the object of the step before
    };
    // One reader through all steps: each step starts where the one before left the cursor.
    const Step steps[] = {
        {25.0, {1, 2, 3}, 0.5, false},
        {20.0, {1, 2, 3}, 0.0, true},  // between the last two frames: nothing read
        {20.0, {1, 2, 3}, 0.0, true},  // the same time again
        {15.0, {1, 2}, 0.5, false},    // before the previous frame: replayed
        {30.0, {1, 2, 3}, 1.0, true},  // exactly the last frame
        {100.0, {1, 2, 3}, 1.0, true}, // past the end
        {200.0, {1, 2, 3}, 1.0, true}, // still the same object
        {10.0, {1}, 1.0, false},       // the first frame alone
        {5.0, {}, 0.0, false},         // before the first frame
        {12.5, {1, 2}, 0.25, false},
    };
    TempDir dir;
    CAimsunResultFileReader reader = AimsunReader(dir, ThreeFrames());
    boost::shared_ptr<CAimsunResultFrame> previous;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.time);
        const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, step.time);
        if (step.applied.empty())
        {
            EXPECT_FALSE(frame);
            previous = frame;
            continue;
        }
        ASSERT_TRUE(frame);
        EXPECT_EQ(SignalIds(frame), step.applied);
        EXPECT_DOUBLE_EQ(Proportion(frame), step.proportion);
        EXPECT_EQ(frame == previous, step.sameObject);
        EXPECT_DOUBLE_EQ(frame->GetTime(), 0.0); // the frame's own time is not set
        previous = frame;
    }
}

TEST(AimsunFrameStreaming, AResetStopwatchEmptiesTheCursorWithoutTouchingTheFile)
{
    TempDir dir;
    CAimsunResultFileReader reader = AimsunReader(dir, ThreeFrames());
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 25.0);
    ASSERT_TRUE(frame);
    ASSERT_EQ(std::remove(dir.File("result.xml").c_str()), 0);
    Orvane::Utility::CStopWatch stopwatch = StopWatchAt(25.0);
    stopwatch.Reset();
    EXPECT_FALSE(reader.GetResultFrame(stopwatch));
    // The next running time reopens the file, which is gone now.
    try
    {
        FrameAt(reader, 25.0);
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const AimsunResultFileReaderUtility::XmlLiteFailureException& error)
    {
        const long* code =
            boost::get_error_info<AimsunResultFileReaderUtility::xmlLite_api_error_code>(error);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(*code, static_cast<long>(STG_E_FILENOTFOUND));
    }
    // No reader is left after the failed reopen: later calls try to reopen, never read.
    EXPECT_THROW(FrameAt(reader, 30.0), AimsunResultFileReaderUtility::XmlLiteFailureException);
    WriteFile(dir.File("result.xml"), ThreeFrames());
    EXPECT_EQ(SignalIds(FrameAt(reader, 30.0)), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(AimsunFrameStreaming, ATimeBeforeTheFirstFrameReopensAtEveryCall)
{
    TempDir dir;
    CAimsunResultFileReader reader = AimsunReader(dir, ThreeFrames());
    EXPECT_FALSE(FrameAt(reader, 5.0));
    WriteFile(dir.File("result.xml"),
              AimsunDocument("<FRAME TIME=\"00:00:00,500\"><CREATED><SIGNAL ID=\"9\"><STATE>1"
                             "</STATE></SIGNAL></CREATED></FRAME>",
                             "00:00:05"));
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 5.5);
    ASSERT_TRUE(frame);
    EXPECT_EQ(SignalIds(frame), (std::vector<std::uint32_t>{9}));
}

TEST(AimsunFrameStreaming, FrameTimes)
{
    struct Case
    {
        const char* name;
        std::string xml;
        double emptyBefore; // a time that gives no frame
        double first;       // the first frame's time
    };
    const Case cases[] = {
        {"no TIME: the start time", AimsunDocument("<FRAME><CREATED/></FRAME>", "01:00:00"), 3599.5,
         3600.0},
        {"no milliseconds", AimsunDocument("<FRAME TIME=\"00:01:05\"/>", "00:00:00"), 64.5, 65.0},
        {"milliseconds", AimsunDocument("<FRAME TIME=\"00:01:05,500\"/>", "00:00:01"), 66.0, 66.5},
        {"mixed case", AimsunDocument("<Frame time=\"00:00:02\"/>", "00:00:00"), 1.5, 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CAimsunResultFileReader reader = AimsunReader(dir, c.xml);
        EXPECT_FALSE(FrameAt(reader, c.emptyBefore));
        EXPECT_TRUE(FrameAt(reader, c.first));
    }
    TempDir dir;
    CAimsunResultFileReader bad = AimsunReader(dir, AimsunDocument("<FRAME TIME=\"10s\"/>"), "",
                                               false, CAimsunResultFileReader::c_vehicleOnly);
    EXPECT_THROW(FrameAt(bad, 1.0), boost::bad_lexical_cast);
}

TEST(AimsunFrameStreaming, DocumentsWithoutFramesOrWithoutRoot)
{
    TempDir dir;
    CAimsunResultFileReader none = AimsunReader(dir, AimsunDocument("<NOFRAME/>"));
    for (const double t : {0.0, 10.0, 1e6})
        EXPECT_FALSE(FrameAt(none, t));

    // Without the root element the static part and the signal pass find nothing, and the
    // frames are still found.
    CAimsunResultFileReader rootless = AimsunReader(
        dir, "<OTHER><FRAME TIME=\"00:00:01\"><CREATED><SIGNAL ID=\"4\"><STATE>0</STATE>"
             "</SIGNAL></CREATED></FRAME></OTHER>");
    EXPECT_TRUE(rootless.GetSignalScheduleMap().empty());
    EXPECT_EQ(SignalIds(FrameAt(rootless, 1.0)), (std::vector<std::uint32_t>{4}));
}

TEST(AimsunFrameStreaming, ElementsOutsideTheirGroupsArePassedOver)
{
    TempDir dir;
    // The signal pass never reads vehicles (an id that does not convert raises nothing); both
    // passes pass over groups of other names and elements outside any group.
    CAimsunResultFileReader reader = AimsunReader(
        dir, AimsunDocument("<FRAME TIME=\"00:00:01\"><CREATED><VEH ID=\"bad\"/></CREATED>"
                            "</FRAME>\n<FRAME TIME=\"00:00:02\"><MOVED><VEH ID=\"2\"/><SIGNAL "
                            "ID=\"2\"><STATE>0</STATE></SIGNAL></MOVED><VEH ID=\"3\"/></FRAME>"));
    EXPECT_TRUE(reader.GetSignalScheduleMap().empty());
    EXPECT_THROW(FrameAt(reader, 1.0), boost::bad_lexical_cast);
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 2.0);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->GetVehicleList().empty());
    EXPECT_TRUE(frame->GetSignalList().empty());
}

TEST(AimsunFrameStreaming, CopiesShareTheFrameUntilOneReplays)
{
    TempDir dir;
    CAimsunResultFileReader reader = AimsunReader(dir, ThreeFrames());
    const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, 15.0);
    CAimsunResultFileReader copy(reader);
    EXPECT_EQ(FrameAt(copy, 15.0), frame);
    EXPECT_EQ(FrameAt(copy, 25.0), frame); // reads on from the shared reader
    EXPECT_EQ(SignalIds(frame), (std::vector<std::uint32_t>{1, 2, 3}));
    const boost::shared_ptr<CAimsunResultFrame> replayed = FrameAt(copy, 10.0);
    EXPECT_NE(replayed, frame);
    EXPECT_EQ(SignalIds(replayed), (std::vector<std::uint32_t>{1}));
}

} // namespace
