// Tests of ATL::CTime: epoch seconds, the current time and local-time pieces.
#include "orvane/platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "UtcTimeZone.h"

namespace
{

// Local dates and times depend on TZ: each test pins it to UTC.
using TimeTest = Orvane::Test::UtcTimeZoneTest;

TEST_F(TimeTest, DefaultIsTheEpoch)
{
    EXPECT_EQ(ATL::CTime().GetTime(), 0);
    EXPECT_EQ(ATL::CTime().GetYear(), 1970);
}

TEST_F(TimeTest, LocalPiecesOfKnownTimes)
{
    struct Case
    {
        const char* name;
        std::int64_t seconds;
        int year, month, day, hour, minute, second;
    };
    // 1709210096 is midnight of 29 February 2024, 1709164800, plus 45296 seconds, which is
    // 12:34:56. 4102444799 is one second before the year 2100 and does not fit in 32 signed bits.
    // -1 must count back into 1969.
    const Case cases[] = {
        {"epoch", 0, 1970, 1, 1, 0, 0, 0},
        {"leap day 2024", 1709210096, 2024, 2, 29, 12, 34, 56},
        {"after 2038 (64-bit seconds)", 4102444799, 2099, 12, 31, 23, 59, 59},
        {"before the epoch", -1, 1969, 12, 31, 23, 59, 59},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ATL::CTime t(c.seconds);
        EXPECT_EQ(t.GetTime(), c.seconds);
        EXPECT_EQ(t.GetYear(), c.year);
        EXPECT_EQ(t.GetMonth(), c.month);
        EXPECT_EQ(t.GetDay(), c.day);
        EXPECT_EQ(t.GetHour(), c.hour);
        EXPECT_EQ(t.GetMinute(), c.minute);
        EXPECT_EQ(t.GetSecond(), c.second);
    }
}

TEST_F(TimeTest, LocalTmFollowsTheTimeZone)
{
    setenv("TZ", "UTC-2", 1); // POSIX sign: two hours east of UTC
    // Makes the C library read TZ again after the change; localtime_r is not required to do so
    // itself. The epoch then falls at 02:00 local time.
    tzset();
    EXPECT_EQ(ATL::CTime(0).GetHour(), 2);
}

TEST_F(TimeTest, UnrepresentableTimeGivesZeroPieces)
{
    // This many seconds reach a year far too large for the int in std::tm, so the conversion fails
    // and the year reads as 0.
    const ATL::CTime t(INT64_MAX);
    std::tm tm{};
    EXPECT_FALSE(t.GetLocalTm(tm));
    EXPECT_EQ(t.GetYear(), 0);
}

TEST_F(TimeTest, CurrentTimeMatchesTheCRuntime)
{
    const std::int64_t before = std::time(nullptr);
    const ATL::CTime now = ATL::CTime::GetCurrentTime();
    const std::int64_t after = std::time(nullptr);
    // The clock may tick between the calls, so the time is held between two readings and not
    // compared for equality.
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
}

TEST_F(TimeTest, Comparisons)
{
    const ATL::CTime a(10), b(20);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == ATL::CTime(10));
}

} // namespace
