// Tests of Orvane::Utility::CStopWatch and its CTimeStruct: frame arithmetic, the restart table,
// time values from seconds and text, and the sixteen text styles against a table that Python's
// printf formatting wrote.
#include "orvane/core/StopWatch.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Orvane::Utility::CStopWatch;
using TimeStruct = CStopWatch::CTimeStruct;

// Drives a stop watch through ticks, jumps and resets, and builds time values from seconds and
// text, comparing both with literal expectations. Formatting is also checked row by row against a
// tab-separated data file. Time values go through ExpectFields, which compares all five parts. A
// new watch is in a reset state and its first Tick only leaves that state, so reaching frame n by
// ticking takes n + 1 calls.
struct Fields
{
    std::uint32_t days;
    std::uint32_t hours;
    std::uint32_t minutes;
    std::uint32_t seconds;
    // Seconds of the minute including the whole part: 12:30:45.5 has 45 in seconds and 45.5 here.
    double real;
};

// The real seconds are compared exactly, without a tolerance, so an expected value must be the
// very same double.
void ExpectFields(const TimeStruct& time, const Fields& expected)
{
    EXPECT_EQ(time.GetDays(), expected.days);
    EXPECT_EQ(time.GetHours(), expected.hours);
    EXPECT_EQ(time.GetMinutes(), expected.minutes);
    EXPECT_EQ(time.GetSeconds(), expected.seconds);
    EXPECT_EQ(time.GetRealSeconds(), expected.real);
}

// Empty fields are kept so that column numbers stay fixed: "a", two tabs and "b" give three
// fields, the middle one empty.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return fields;
        // After a trailing tab, start equals the line's length. substr accepts that position and
        // yields one last empty field.
        start = tab + 1;
    }
}

// std::from_chars ignores the locale and skips no blanks. Text left over after the number counts
// as a failure too.
double ParseDouble(const std::string& text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

std::uint32_t ParseUInt(const std::string& text)
{
    return static_cast<std::uint32_t>(std::stoul(text));
}

TEST(StopWatchStyles, MatchThePrintfTable)
{
    std::ifstream in(ORVANE_TEST_DATA_DIR "/stopwatch_styles.tsv");
    ASSERT_TRUE(in) << "stopwatch_styles.tsv not found";
    int formatted = 0;
    int placeholders = 0;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        // Columns: 0 kind of row, 1 input, 2 frame index, 3 style number, 4 to 7 days to seconds,
        // 8 real seconds, 9 expected text. The assertion stops the test before a short row is
        // indexed out of range.
        ASSERT_EQ(f.size(), 10u) << line;
        SCOPED_TRACE(line);
        const auto style = static_cast<CStopWatch::TimeStyle>(std::stoi(f[3]));
        if (f[0] == "reset")
        {
            // A watch that was never ticked shows placeholders, so only the style and expected
            // text of such a row are used.
            const CStopWatch watch;
            EXPECT_EQ(watch.GetTime(style), f[9]);
            ++placeholders;
            continue;
        }
        // The row's kind picks the constructor: "seconds" parses a number, and other kinds pass
        // the text itself.
        const TimeStruct time =
            f[0] == "seconds" ? TimeStruct(ParseDouble(f[1])) : TimeStruct(f[1]);
        ExpectFields(time, {ParseUInt(f[4]), ParseUInt(f[5]), ParseUInt(f[6]), ParseUInt(f[7]),
                            ParseDouble(f[8])});
        EXPECT_EQ(CStopWatch::FormatTimeStruct(time, style, ParseUInt(f[2])), f[9]);
        ++formatted;
    }
    // Guards against a truncated or misread file passing silently.
    EXPECT_GT(formatted, 0);
    EXPECT_GT(placeholders, 0);
}

TEST(StopWatchStyles, CurrentTimeUsesTheFrameIndexOnceRunning)
{
    // At 1000 ms and 4 frames per step, step 3 is frame 12 and 3 s after the start time of 3600 s,
    // hence 01:00:03.
    CStopWatch watch(1000, 4);
    watch.SetStartTime(3600);
    watch.MoveToTimeStepIndex(3);
    ASSERT_FALSE(watch.IsReset());
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleHMSReal2Frames),
              "Time: 01:00:03 (03.00), Frames: 0000012");
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleBareFrames), "0000012");
    watch.Reset();
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleBareFrames), "-------");
}

TEST(StopWatchStyles, DaySuffixAfterMidnight)
{
    // 86399 s plus two steps of 1 s is 86401 s: one day and one second. The total-hours style
    // shows that day as 24 hours.
    CStopWatch watch(1000, 1);
    watch.SetStartTime(86399);
    watch.MoveToTimeStepIndex(2);
    const TimeStruct now = watch.GetTime();
    ExpectFields(now, {1, 0, 0, 1, 1.0});
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleHMSDays), "Time: 00:00:01 next day");
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleBareHMS), "00:00:01");
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleBareHMSDays), "00:00:01 next day");
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleBareTotalHoursMS), "24:00:01");
    // 86399 + 172802 = 259201 s, which is three days and one second. Only a single day is worded
    // "next day".
    watch.MoveToTimeStepIndex(2 * 86400 + 2);
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleHMSDays), "Time: 00:00:01 +3 days");

    // 3723.04 s is 01:02:03.04, and one decimal shows the 3.04 as 3.0. The day appears only in the
    // style with a day suffix.
    const TimeStruct value(86400.0 + 3723.04);
    EXPECT_EQ(CStopWatch::FormatTimeStruct(value, CStopWatch::TimeStyleHMSReal1, 0),
              "Time: 01:02:03 (3.0)");
    EXPECT_EQ(CStopWatch::FormatTimeStruct(value, CStopWatch::TimeStyleHMSReal1Days, 0),
              "Time: 01:02:03 (3.0) next day");
}

TEST(StopWatchFrames, StepArithmetic)
{
    struct Case
    {
        const char* name;
        std::uint32_t interval;
        std::uint32_t sampling;
        std::uint32_t frame;
        std::uint32_t step;
        // Position of the frame within its step, counted from 1.
        std::uint32_t samplingIndex;
        bool newStep;
        bool lastFrame;
        double seconds;
    };
    // With 4 frames per step, frame 10 lies in step 10 / 4 = 2 at position 10 % 4 + 1 = 3, and 10
    // * 0.25 s = 2.5 s have passed. With one frame per step, every frame is both the first and the
    // last of its step.
    const Case cases[] = {
        {"defaults, frame 10", 600, 1, 10, 10, 1, true, true, 6.0},
        {"four frames per step, frame 10", 1000, 4, 10, 2, 3, false, false, 2.5},
        {"four frames per step, frame 8", 1000, 4, 8, 2, 1, true, false, 2.0},
        {"four frames per step, frame 11", 1000, 4, 11, 2, 4, false, true, 2.75},
        {"frame 0", 1000, 4, 0, 0, 1, true, false, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStopWatch watch(c.interval, c.sampling);
        watch.Tick(); // leaves the reset state at frame 0
        for (std::uint32_t i = 0; i < c.frame; ++i)
            watch.Tick();
        EXPECT_EQ(watch.GetFrameIndex(), c.frame);
        EXPECT_EQ(watch.GetTimeStepIndex(), c.step);
        EXPECT_EQ(watch.GetTimeStepSamplingIndex(), c.samplingIndex);
        EXPECT_EQ(watch.IsNewTimeStep(), c.newStep);
        EXPECT_EQ(watch.IsLastFrameOfTimeStep(), c.lastFrame);
        EXPECT_DOUBLE_EQ(watch.GetSecondsElapsed(), c.seconds);
        EXPECT_DOUBLE_EQ(watch.GetTime().GetTimeSecond(), c.seconds);
    }
}

TEST(StopWatchFrames, FirstTickLeavesResetAndUnTickAtZeroReturnsToIt)
{
    CStopWatch watch;
    EXPECT_TRUE(watch.IsReset());
    EXPECT_EQ(watch.GetLastTimeDirection(), CStopWatch::TimeDirectionNone);
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleHMS), "Time: --:--:--");

    EXPECT_TRUE(watch.Tick());
    EXPECT_FALSE(watch.IsReset());
    EXPECT_EQ(watch.GetFrameIndex(), 0u);
    EXPECT_EQ(watch.GetLastTimeDirection(), CStopWatch::TimeDirectionForward);
    EXPECT_EQ(watch.GetTime(CStopWatch::TimeStyleHMS), "Time: 00:00:00");

    watch.Tick();
    EXPECT_EQ(watch.GetFrameIndex(), 1u);
    EXPECT_TRUE(watch.UnTick());
    EXPECT_EQ(watch.GetFrameIndex(), 0u);
    EXPECT_FALSE(watch.IsReset());
    EXPECT_EQ(watch.GetLastTimeDirection(), CStopWatch::TimeDirectionBackward);
    // Going back from frame 0 does not wrap the unsigned index: it stays 0 and the watch becomes
    // reset. The step from 1 to 0 above left it running.
    watch.UnTick();
    EXPECT_EQ(watch.GetFrameIndex(), 0u);
    EXPECT_TRUE(watch.IsReset());

    // A jump also leaves the reset state, but it clears the direction instead of setting one.
    EXPECT_TRUE(watch.MoveToTimeStepIndex(5));
    EXPECT_FALSE(watch.IsReset());
    EXPECT_EQ(watch.GetLastTimeDirection(), CStopWatch::TimeDirectionNone);
    watch.Reset();
    EXPECT_TRUE(watch.IsReset());
    EXPECT_EQ(watch.GetFrameIndex(), 0u);
}

TEST(StopWatchFrames, RestartTable)
{
    struct Case
    {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*move)(CStopWatch&);
        bool kept;
        // Compared only when the subject's own entry is forgotten.
        std::uint32_t generalRestart;
    };
    const Case cases[] = {
        {"forward tick keeps", [](CStopWatch& w) { w.Tick(); }, true, 0},
        {"backward tick forgets", [](CStopWatch& w) { w.UnTick(); }, false, 6},
        {"jump forgets", [](CStopWatch& w) { w.MoveToTimeStepIndex(9); }, false, 9},
        {"reset forgets", [](CStopWatch& w) { w.Reset(); }, false, 0},
        {"start time forgets", [](CStopWatch& w) { w.SetStartTime(60); }, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStopWatch watch;
        // The jump makes frame 2 the general restart frame. Five ticks then lead to frame 7, which
        // is recorded for subject 42 alone.
        watch.MoveToTimeStepIndex(2);
        EXPECT_EQ(watch.GetLastRestartFrameIndex(42), 2u)
            << "unknown subjects get the general frame";
        for (int i = 0; i < 5; ++i)
            watch.Tick();
        watch.SubjectRestarted(42);
        EXPECT_EQ(watch.GetLastRestartFrameIndex(42), 7u);
        EXPECT_EQ(watch.GetLastRestartFrameIndex(43), 2u);

        const CStopWatch copy(watch);
        EXPECT_EQ(copy.GetLastRestartFrameIndex(42), 7u);

        c.move(watch);
        // A backward tick from frame 7 makes 6 the general frame, and the jump makes it 9. After a
        // forward tick, subject 42 still has its own 7.
        EXPECT_EQ(watch.GetLastRestartFrameIndex(42), c.kept ? 7u : c.generalRestart);
        if (c.kept)
        {
            EXPECT_EQ(watch.GetLastRestartFrameIndex(43), 2u);
        }
    }
}

TEST(StopWatchFrames, TimeSamplingZeroIsRefused)
{
    EXPECT_THROW(CStopWatch(600, 0), std::invalid_argument);
    CStopWatch watch(600, 3);
    // A refused value must leave the old sampling of 3 in place.
    EXPECT_THROW(watch.SetTimeSampling(0), std::invalid_argument);
    EXPECT_EQ(watch.GetTimeSampling(), 3u);
    watch.SetTimeSampling(5);
    EXPECT_EQ(watch.GetTimeSampling(), 5u);
    // Unlike a sampling of 0, an interval of 0 is accepted, and no time passes.
    watch.SetTimeStepInterval(0);
    EXPECT_EQ(watch.GetSecondsElapsed(), 0.0);
}

TEST(TimeStructText, Pieces)
{
    struct Case
    {
        const char* text;
        Fields expected;
    };
    // Colon, comma and point all separate, and empty pieces are skipped, so "::5" means 5 hours.
    // Pieces are hours, minutes, seconds and fraction; later ones are not read, even "x". Nothing
    // is carried over: 99 minutes stay 99. Zeros leading the fraction count, so ".05" is not ".5",
    // and "-1" wraps to 4294967295.
    const Case cases[] = {
        {"08:15", {0, 8, 15, 0, 0.0}},
        {"1:2:3,250", {0, 1, 2, 3, 3.25}},
        {"::5", {0, 5, 0, 0, 0.0}},
        {"12:30:45", {0, 12, 30, 45, 45.0}},
        {"12:30:45.5", {0, 12, 30, 45, 45.5}},
        {"12:30:45.05", {0, 12, 30, 45, 45.05}},
        {"7:30:15,250", {0, 7, 30, 15, 15.25}},
        {"1.2,3:4", {0, 1, 2, 3, 3.4}},
        {"99:99:99", {0, 99, 99, 99, 99.0}},
        {"1:2:3:4:x:y", {0, 1, 2, 3, 3.4}},
        {"-1:+2", {0, 4294967295u, 2, 0, 0.0}},
        {"4294967295:0:4294967295,5", {0, 4294967295u, 0, 4294967295u, 4294967295.5}},
        {"0:0:1,00000000000000000001", {0, 0, 0, 1, 1.0}},
        {"", {0, 0, 0, 0, 0.0}},
        {":,.", {0, 0, 0, 0, 0.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectFields(TimeStruct(std::string(c.text)), c.expected);
    }
}

TEST(TimeStructText, NotANumberThrows)
{
    // Blanks are refused, as are signs without digits and 4294967296, one above the 32-bit range.
    // The fraction takes neither a sign nor an exponent, although hours may carry a sign.
    const char* const texts[] = {"a:1",      "1:b",       "1:2:x",      "1 :2",     " 1", "1:2:3,x",
                                 "1:2:3,-5", "1:2:3,1e2", "4294967296", "1:2:3, 5", "+",  "1:-"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(TimeStruct{std::string(text)}, boost::bad_lexical_cast);
    }
}

TEST(TimeStructSeconds, Normalised)
{
    struct Case
    {
        const char* name;
        double seconds;
        Fields expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 90061.5 is 86400 + 3600 + 60 + 1.5. For 1e10, 115740 days leave 64000 s, which is 17:46:40.
    const Case cases[] = {
        {"zero", 0.0, {0, 0, 0, 0, 0.0}},
        {"negative zero", -0.0, {0, 0, 0, 0, 0.0}},
        {"negative clamps to 0", -12.5, {0, 0, 0, 0, 0.0}},
        {"1 day 01:01:01.5", 90061.5, {1, 1, 1, 1, 1.5}},
        {"last second of a day", 86399.25, {0, 23, 59, 59, 59.25}},
        {"above 32 bits of seconds", 1e10, {115740, 17, 46, 40, 40.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TimeStruct time(c.seconds);
        ExpectFields(time, c.expected);
        // ExpectFields cannot see a negative zero, because -0.0 == 0.0.
        EXPECT_FALSE(std::signbit(time.GetRealSeconds()));
    }
    EXPECT_THROW(TimeStruct{std::nan("")}, std::invalid_argument);
    // The braces matter: as a statement, TimeStruct(inf) would declare a new variable named inf.
    // Negative infinity is refused too, whereas finite negative values become 0.
    EXPECT_THROW(TimeStruct{inf}, std::invalid_argument);
    EXPECT_THROW(TimeStruct{-inf}, std::invalid_argument);
    // This would be 4294967296 days, one more than the 32-bit day field holds.
    EXPECT_THROW(TimeStruct{86400.0 * 4294967296.0}, std::invalid_argument);

    ExpectFields(CStopWatch::TimeStructFromHours(1.5), {0, 1, 30, 0, 0.0});
    ExpectFields(CStopWatch::TimeStructFromMinutes(90.5), {0, 1, 30, 30, 30.0});
    ExpectFields(CStopWatch::TimeStructFromSeconds(61.0), {0, 0, 1, 1, 1.0});
    CStopWatch watch;
    watch.SetStartTime(90061);
    EXPECT_EQ(watch.GetStartTimeSeconds(), 90061u);
    ExpectFields(watch.GetStartTime(), {1, 1, 1, 1, 1.0});
}

TEST(TimeStructArithmetic, AdditionChangesTheLeftOperand)
{
    TimeStruct left(std::string("23:59:59,500"));
    const TimeStruct right(0.75);
    // operator+ works in place and returns its left operand: 23:59:59.5 plus 0.75 s carries into
    // one day and 0.25 s.
    TimeStruct& result = left + right;
    EXPECT_EQ(&result, &left);
    ExpectFields(left, {1, 0, 0, 0, 0.25});
    ExpectFields(right, {0, 0, 0, 0, 0.75});

    TimeStruct& again = left + 3600.0;
    EXPECT_EQ(&again, &left);
    ExpectFields(left, {1, 1, 0, 0, 0.25});
    // Called only for its effect on left. The sum would be negative, so it stops at zero.
    left + -1e9;
    ExpectFields(left, {0, 0, 0, 0, 0.0});
}

TEST(TimeStructArithmetic, EqualityIsFieldByFieldOrderByTotal)
{
    // Text keeps 25 hours with no day, while 90000 s becomes one day and one hour. The totals
    // match, so <= and >= both hold although == does not.
    const TimeStruct hours25(std::string("25:0:0"));
    const TimeStruct dayAndHour(90000.0);
    EXPECT_FALSE(hours25 == dayAndHour);
    EXPECT_TRUE(hours25 <= dayAndHour);
    EXPECT_TRUE(hours25 >= dayAndHour);
    EXPECT_FALSE(hours25 < dayAndHour);
    EXPECT_FALSE(hours25 > dayAndHour);
    EXPECT_TRUE(TimeStruct(90000.0) == dayAndHour);

    const TimeStruct earlier(std::string("1:0:0,1"));
    const TimeStruct later(std::string("1:0:0,2"));
    EXPECT_TRUE(earlier < later);
    EXPECT_TRUE(later > earlier);
    EXPECT_FALSE(later <= earlier);
    EXPECT_FALSE(earlier >= later);
    EXPECT_EQ(later.GetTimeSecond(), 3600.2);
}

} // namespace
