// Tests of Orvane::Platform::TextWidthPixels: known widths, UTF-8 against the Windows-1252
// fallback, and the average width for characters outside the table.
#include "orvane/platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Orvane::Platform::TextWidthPixels;

TEST(TextMetrics, WidthsOfKnownTexts)
{
    struct Case
    {
        const char* name;
        std::string text;
        int pixels;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"eight zeros", "00000000", 56},
        {"space", " ", 4},
        {"capital W", "W", 12},
        {"narrow letters", "il", 6},
        {"time text", "00:00:00.0", 61},
        {"UTF-8 pound", "\xC2\xA3", 7},
        {"Windows-1252 pound byte", "\xA3", 7},
        {"pound byte then a number",
         "\xA3"
         "1.5000",
         7 + 7 + 4 + 7 * 4},
        {"UTF-8 euro", "\xE2\x82\xAC", 7},
        {"Windows-1252 euro byte", "\x80", 7},
        {"UTF-8 e acute", "\xC3\xA9", 7},
        {"Windows-1252 e acute byte", "\xE9", 7},
        {"em dash both ways", "\xE2\x80\x94\x97", 13 + 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pixels, TextWidthPixels(c.text));
    }
}

TEST(TextMetrics, CharactersOutsideTheTableCountAsTheAverage)
{
    const int average = TextWidthPixels("\xE4\xB8\xAD"); // a CJK character
    EXPECT_GT(average, 3);
    EXPECT_LT(average, 13);
    EXPECT_EQ(average, TextWidthPixels("\x81")); // undefined in Windows-1252
    EXPECT_EQ(average, TextWidthPixels("\t"));   // control character
    EXPECT_EQ(2 * average, TextWidthPixels("\xF0\x9F\x98\x80\xE4\xB8\xAD"));
}

TEST(TextMetrics, BrokenSequencesFallBackBytewise)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string sameWidthAs;
    };
    const Case cases[] = {
        // A lead byte without its continuation: both bytes are Windows-1252 characters.
        {"lead then ASCII",
         "\xC3"
         "A",
         "\xC3\x41"},
        {"overlong slash", "\xC0\xAF", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int bytewise = 0;
        for (unsigned char byte : c.sameWidthAs)
        {
            // Each byte alone: bytes >= 0xC0 alone are invalid UTF-8 and take their
            // Windows-1252 width; continuation bytes likewise.
            bytewise += TextWidthPixels(std::string(1, static_cast<char>(byte)));
        }
        EXPECT_EQ(bytewise, TextWidthPixels(c.text));
    }
    // "Ã" (0xC3) and "A" are 9 each.
    EXPECT_EQ(18, TextWidthPixels("\xC3"
                                  "A"));
}

} // namespace
