// Tests of CTimeFormat: recognising the forms of time texts (blank separators included),
// reading them into seconds, writing seconds in each form, and the OLE second.
#include "orvane/core/TimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace
{

using Format = CTimeFormat::eTimeFormat;

// Checks the conversions between time texts and seconds, mostly through tables that give the
// format as a plain number. AsFormat casts that number, so rows can also pass values that are no
// writable format, such as 9 or -3. IdentifyFormat finds the form of a text, ConvertToSeconds
// reads a text in a given form, ConvertSecondsToString writes one, and ConvertFrom joins reading
// and writing. The round-trip test chains the first three, so a form must agree in all of them.
Format AsFormat(int value)
{
    return static_cast<Format>(value);
}

TEST(TimeFormatIdentify, Forms)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Results above zero are forms, 0 is an unknown form, -1 means letters, -2 mixed separators
    // and -3 too many. Blanks next to another separator are ignored, so "12 : 30 : 45" is form 2,
    // but in "12 :30 45" the second blank separates by itself and gives -2. A run of blanks, tabs
    // or line ends counts as one separator. A single separator is accepted only as a colon:
    // "12:30" is 7, "12;30" is 0.
    const Case cases[] = {
        {"12:30:45", 2},
        {"12:30", 7},
        {"12.30", 0},
        {"3600", 1},
        {"12:30.45", -2},
        {"1:2:3:4", -3},
        {"12h30", -1},
        {"12 : 30 : 45", 2},
        {"\t12:30:45\r\n", 2},
        {"12;30;45", 3},
        {"12.30.45", 4},
        {"12,30,45", 5},
        {"12 30 45", 6},
        {"  12   30\t\t45 ", 6},
        {"12\n30\r45", 6},
        {"12 30", 0},
        {"12 30:45", -2},
        {"1 2 3 4", -3},
        {"12 :30 45", -2},
        {"  3600  ", 1},
        {"", 1},
        {"1:2:3z", -1},
        {"Q", -1},
        {"12\xC3\xA9", 1},
        {"12;30", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTimeFormat::IdentifyFormat(CString(c.text)), c.expected);
    }
}

TEST(TimeFormatIdentify, Messages)
{
    const std::string fine = "No problems. The input string is valid and recognised.";
    struct Case
    {
        int format;
        std::string expected;
    };
    // Only -3 to 0 have an error text. Other values, even 9 and -4, get the success message, so
    // that message does not prove a format is supported.
    const Case cases[] = {
        {-3, "The input string has too many time separators, there should only be two - one "
             "between the hours and minutes, one between the minutes and seconds."},
        {-2, "The input string has different time separators, they should both be the same."},
        {-1, "The input string contains alphabetic characters. Only numbers and time separators "
             "( colon, semicolon, dot, comma, space) are allowed."},
        {0, "The input string is not in a recognised time format."},
        {1, fine},
        {6, fine},
        {7, fine},
        {9, fine},
        {-4, fine},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // Filled beforehand to show that the message is replaced and not extended.
        CString message("old text");
        CTimeFormat::FormatErrorString(message, AsFormat(c.format));
        EXPECT_EQ(message.ToStdString(), c.expected);
    }
}

TEST(TimeFormatRead, Seconds)
{
    struct Case
    {
        const char* text;
        int format;
        // Subtracted from the time read. In form 2 the result stops at zero: 600 s less 900 gives
        // 0. Plain seconds may go below it: 100 less 200 gives -100. With offset 0 a negative time
        // survives even in form 2, as "-1:00:00" gives -3600.
        std::uint32_t offset;
        // -1 reports a failure, such as an unsupported format or a result outside the 32-bit
        // range. 596523:14:07 is exactly 2147483647 s, and one second more gives -1.
        std::int32_t expected;
    };
    // Reading is lenient and keeps what it could read. "12:xx:45" stops at the bad minutes and
    // gives 12 hours, 43200 s, without the 45. "1:2:3" read with semicolons has no separator to
    // split at, so just the leading 1 counts, as hours.
    const Case cases[] = {
        {"01:30", 7, 0, 5400},
        {"00:10:00", 2, 900, 0},
        {"00:10:00", 2, 300, 300},
        {"00:10:00", 2, 600, 0},
        {"100", 1, 200, -100},
        {"99999999:00:00", 2, 0, -1},
        {"596523:14:07", 2, 0, 2147483647},
        {"596523:14:08", 2, 0, -1},
        {"12 30 45", 6, 0, 45045},
        {" 12  30\t45 ", 6, 0, 45045},
        {"12 : 30 : 45", 2, 0, 45045},
        {"12:30", 2, 0, 45000},
        {"12:xx:45", 2, 0, 43200},
        {"1:2:3", 3, 0, 3600},
        {"1;2;3", 3, 0, 3723},
        {"1.2.3", 4, 0, 3723},
        {"1,2,3", 5, 0, 3723},
        {"-1:00:00", 2, 0, -3600},
        {"-1:00:00", 2, 5, 0},
        {"abc", 1, 0, 0},
        {"12abc", 1, 0, 12},
        {" 36 00", 1, 0, 36},
        {"2147483647", 1, 0, 2147483647},
        {"2147483648", 1, 0, -1},
        {"-2147483648", 1, 0, std::numeric_limits<std::int32_t>::min()},
        {"99999999999999999999999", 1, 0, -1},
        // Digit runs far beyond any time, in every field, give -1 rather than overflow.
        {"3999999999999999999:59:59", 2, 0, -1},
        {"-99999999999999999999:-99999999999999999999:-9", 2, 0, -1},
        {"99999999999999999999;0", 3, 7, -1},
        {"0", 1, 4294967295u, -1},
        {"12:30:45", 0, 0, -1},
        {"12:30:45", 8, 0, -1},
        {"12:30:45", -1, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " in format " + std::to_string(c.format));
        const CString text(c.text);
        EXPECT_EQ(CTimeFormat::ConvertToSeconds(text, AsFormat(c.format), c.offset), c.expected);
        // Reading must leave the caller's text as it was, blanks included.
        EXPECT_EQ(text.ToStdString(), c.text);
    }
}

TEST(TimeFormatWrite, Forms)
{
    struct Case
    {
        const char* name;
        // A function pointer per row lets the lambda pick the overload by its argument type; int,
        // unsigned and double behave differently and could not share one value column.
        bool (*write)(CString&, Format);
        int format;
        bool written;
        // The text changes even on failure: an unsupported format leaves the bracketed marker,
        // while NaN and infinity leave an empty text.
        const char* expected;
    };
    // The int overload wraps at a day, so 90061 s, which is 25:01:01, becomes 01:01:01; unsigned
    // and double keep the 25 hours. Doubles carry hundredths that are cut, not rounded: 3661.257
    // ends in .25. Yet 0.29 must give .29, although 0.29 * 100 falls just below 29 in binary, and
    // 59.9999999999 must carry over to a full minute.
    const Case cases[] = {
        {"int 45, seconds",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(45, t, f); }, 1,
         true, "45"},
        {"int 90061, colons",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061, t, f); }, 2,
         true, "01:01:01"},
        {"int 90061, semicolons",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061, t, f); }, 3,
         true, "01;01;01"},
        {"int 90061, dots",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061, t, f); }, 4,
         true, "01.01.01"},
        {"int 90061, commas",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061, t, f); }, 5,
         true, "01,01,01"},
        {"int 90061, blanks",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061, t, f); }, 6,
         true, "01 01 01"},
        {"int 90061, hours and minutes",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061, t, f); }, 7,
         true, "01:01"},
        {"int, format 9",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(45, t, f); }, 9,
         false, "[ Unsupported Format ]"},
        {"int, format 0",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(45, t, f); }, 0,
         false, "[ Unsupported Format ]"},
        {"unsigned 90061, colons",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(std::uint32_t{90061}, t, f); },
         2, true, "25:01:01"},
        {"unsigned 90061, hours and minutes",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(std::uint32_t{90061}, t, f); },
         7, true, "25:01"},
        {"unsigned largest, seconds",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(std::uint32_t{4294967295u}, t, f); },
         1, true, "4294967295"},
        {"unsigned largest, commas",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(std::uint32_t{4294967295u}, t, f); },
         5, true, "1193046,28,15"},
        {"unsigned, format -3",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(std::uint32_t{1}, t, f); },
         -3, false, "[ Unsupported Format ]"},
        {"double 3661.257, colons",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(3661.257, t, f); },
         2, true, "01:01:01.25"},
        {"double 0.29, colons",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(0.29, t, f); }, 2,
         true, "00:00:00.29"},
        {"double 0.29, blanks",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(0.29, t, f); }, 6,
         true, "00 00 00.29"},
        {"double 90061.5, dots",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(90061.5, t, f); }, 4,
         true, "25.01.01.50"},
        {"double just below a minute",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(59.9999999999, t, f); },
         2, true, "00:01:00.00"},
        {"double 3661.257, seconds",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(3661.257, t, f); },
         1, true, "3661"},
        {"double 3661.257, hours and minutes",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(3661.257, t, f); },
         7, true, "01:01"},
        {"double, format 9",
         [](CString& t, Format f) { return CTimeFormat::ConvertSecondsToString(1.5, t, f); }, 9,
         false, "[ Unsupported Format ]"},
        {"double NaN",
         [](CString& t, Format f)
         { return CTimeFormat::ConvertSecondsToString(std::nan(""), t, f); },
         2, false, ""},
        {"double infinity",
         [](CString& t, Format f) {
             return CTimeFormat::ConvertSecondsToString(std::numeric_limits<double>::infinity(), t,
                                                        f);
         },
         1, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString text("old text");
        EXPECT_EQ(c.write(text, AsFormat(c.format)), c.written);
        EXPECT_EQ(text.ToStdString(), c.expected);
    }
}

TEST(TimeFormatWrite, HundredthsOfEveryDecimalValue)
{
    // Every value k / 100 up to 2000 s is written with exactly its own hundredths.
    for (int k = 0; k < 200000; ++k)
    {
        CString text;
        ASSERT_TRUE(CTimeFormat::ConvertSecondsToString(k / 100.0, text, CTimeFormat::eColonHMS));
        // The expected text is built from k by integer arithmetic, so no floating-point error
        // enters it: k = 12345 is 123 s and 45 hundredths, "00:02:03.45".
        const int whole = k / 100;
        char expected[32];
        std::snprintf(expected, sizeof(expected), "%02d:%02d:%02d.%02d", whole / 3600,
                      whole % 3600 / 60, whole % 60, k % 100);
        ASSERT_EQ(text.ToStdString(), expected) << k;
    }
}

TEST(TimeFormatWrite, EveryFormReadsBack)
{
    // Form 7 is left out because it writes no seconds and could not read back to the same value.
    const int forms[] = {1, 2, 3, 4, 5, 6};
    for (const int form : forms)
    {
        SCOPED_TRACE(form);
        // Stays below 86400 because the int overload wraps there. Steps of 7 share no factor with
        // 60, so every second of the minute still occurs.
        for (int seconds = 0; seconds < 86400; seconds += 7)
        {
            CString text;
            ASSERT_TRUE(CTimeFormat::ConvertSecondsToString(seconds, text, AsFormat(form)));
            ASSERT_EQ(CTimeFormat::IdentifyFormat(text), form) << text.ToStdString();
            ASSERT_EQ(CTimeFormat::ConvertToSeconds(text, AsFormat(form), 0), seconds)
                << text.ToStdString();
        }
    }
}

TEST(TimeFormatConvert, From)
{
    struct Case
    {
        const char* in;
        int from;
        int to;
        bool converted;
        const char* out;
    };
    // "25:00:00" comes out as "01:00:00", wrapped at a day. If reading fails, the output is
    // untouched; if only writing fails, it holds the marker. A plain "-1" is refused as well,
    // since its value equals the failure result of reading.
    const Case cases[] = {
        {"25:00:00", 2, 2, true, "01:00:00"},
        {"12 30 45", 6, 2, true, "12:30:45"},
        {"12:30:45", 2, 6, true, "12 30 45"},
        {"01:30", 7, 1, true, "5400"},
        {"3600", 1, 9, false, "[ Unsupported Format ]"},
        {"12:30:45", 9, 2, false, "unchanged"},
        {"99999999:00:00", 2, 2, false, "unchanged"},
        {"-1", 1, 2, false, "unchanged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        CString out("unchanged");
        EXPECT_EQ(CTimeFormat::ConvertFrom(CString(c.in), out, AsFormat(c.from), AsFormat(c.to)),
                  c.converted);
        EXPECT_EQ(out.ToStdString(), c.out);
    }
}

TEST(TimeFormatOle, OneSecond)
{
    // An OLE date counts in days, so a second is 1 / 86400 of one. Both comparisons are exact: the
    // nearest double is expected, and multiplying it back must round to 1.0.
    EXPECT_EQ(Orvane::Math::GetOLESecond(), 1.1574074074074073e-5);
    EXPECT_EQ(Orvane::Math::GetOLESecond() * 86400.0, 1.0);
}

} // namespace
