// Tests of ParseVariantNumber: what counts as a number with given locale items.
#include "orvane/platform/VariantNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace Orvane::Platform;

// Fills the items that say which text means what. They are strings, not single characters, because
// a separator or currency sign can take several bytes in UTF-8, as the euro sign in German() does.
SVariantNumberSeparators English()
{
    SVariantNumberSeparators separators;
    separators.decimal = ".";
    separators.thousands = ",";
    separators.currency = "$";
    return separators;
}

// Swaps the roles of point and comma against English(), so the same text can change meaning:
// "1.5." reads here as digits with group separators and is refused for ending in one, just as "1,"
// is in English.
SVariantNumberSeparators German()
{
    SVariantNumberSeparators separators;
    separators.decimal = ",";
    separators.thousands = ".";
    separators.currency = "€";
    return separators;
}

TEST(VariantNumber, TableOfTexts)
{
    const std::int32_t ok = eVariantNumberOk;
    const std::int32_t mismatch = eVariantNumberTypeMismatch;
    const std::int32_t overflow = eVariantNumberOverflow;
    // The codes are pinned to their exact 32-bit patterns. Both have the top bit set, so the
    // unsigned literals need the cast to compare with a signed result.
    EXPECT_EQ(mismatch, static_cast<std::int32_t>(0x80020005u));
    EXPECT_EQ(overflow, static_cast<std::int32_t>(0x8002000Au));
    struct Case
    {
        const char* text;
        bool german;
        std::int32_t result;
        // Read for rows whose result is ok. The 0.0 in the failing rows is filler.
        double value;
    };
    // A minus sign before or after, or a pair of parentheses, negates, but two of these together
    // are refused: "(-1)" and "-1-" both mismatch. Exponents too small give zero and succeed
    // ("1e-999"), while those too large report overflow. A leading zero does not mean octal, so
    // "010" is 10.
    const Case cases[] = {
        {"(1,234.5)", false, ok, -1234.5},
        {"1,234,567.25", false, ok, 1234567.25},
        {"\t 12 \n", false, ok, 12.0},
        {"-12", false, ok, -12.0},
        {"12-", false, ok, -12.0},
        {"+3", false, ok, 3.0},
        {"3+", false, ok, 3.0},
        {"$1,000", false, ok, 1000.0},
        {"-$5", false, ok, -5.0},
        {"$-5", false, ok, -5.0},
        {"5$", false, ok, 5.0},
        {"($5)", false, ok, -5.0},
        {"( 5 )", false, ok, -5.0},
        {"1e3", false, ok, 1000.0},
        {"1.5E-2", false, ok, 0.015},
        {"2e+2", false, ok, 200.0},
        {".5", false, ok, 0.5},
        {"5.", false, ok, 5.0},
        {"010", false, ok, 10.0},
        {"1e-999", false, ok, 0.0},
        {"1e999", false, overflow, 0.0},
        {"-1e999", false, overflow, 0.0},
        {"0x10", false, mismatch, 0.0},
        {"", false, mismatch, 0.0},
        {"   ", false, mismatch, 0.0},
        {"abc", false, mismatch, 0.0},
        {"1e", false, mismatch, 0.0},
        {"1e+", false, mismatch, 0.0},
        {"1.2.3", false, mismatch, 0.0},
        {",5", false, mismatch, 0.0},
        {"1,", false, mismatch, 0.0},
        {"1.5,0", false, mismatch, 0.0},
        {"(1", false, mismatch, 0.0},
        {"1)", false, mismatch, 0.0},
        {"(-1)", false, mismatch, 0.0},
        {"--1", false, mismatch, 0.0},
        {"-1-", false, mismatch, 0.0},
        {"1 2", false, mismatch, 0.0},
        {"$$1", false, mismatch, 0.0},
        {"€1", false, mismatch, 0.0},
        {"1.234,5", true, ok, 1234.5},
        {"-1.234,5 €", true, ok, -1234.5},
        {"€ 7", true, ok, 7.0},
        {"2,5-", true, ok, -2.5},
        {"1,5e1", true, ok, 15.0},
        {"1.5.", true, mismatch, 0.0},
        {"1,2,3", true, mismatch, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.german ? "de " : "en ") + "'" + c.text + "'");
        // A marker that no row expects as its value. If parsing fails, it must still be there
        // afterwards.
        double value = 42.0;
        EXPECT_EQ(ParseVariantNumber(c.text, c.german ? German() : English(), &value), c.result);
        // The comparison is exact, without a tolerance, so a text such as "1.5E-2" has to give the
        // very double that the compiler makes of 0.015.
        EXPECT_EQ(value, c.result == ok ? c.value : 42.0);
    }
}

TEST(VariantNumber, NoGroupingOrCurrencyWhenTheLocaleHasNone)
{
    // Nothing is set here, yet the long number below parses with a point, so a default-constructed
    // object must already have "." as its decimal separator.
    const SVariantNumberSeparators plain;
    double value = 0.0;
    EXPECT_EQ(ParseVariantNumber("1,000", plain, &value), eVariantNumberTypeMismatch);
    EXPECT_EQ(ParseVariantNumber("-0", plain, &value), eVariantNumberOk);
    // Minus zero compares equal to zero, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(value));
    // This is the largest finite double. It must be accepted, not taken for an overflow.
    EXPECT_EQ(ParseVariantNumber("1.7976931348623157e308", plain, &value), eVariantNumberOk);
    EXPECT_EQ(value, 1.7976931348623157e308);
}

TEST(VariantNumber, MultiByteGroupSeparator)
{
    SVariantNumberSeparators finnish;
    finnish.decimal = ",";
    // U+202F, the narrow no-break space, takes three bytes in UTF-8, so the parser has to match
    // and skip the separator as a whole.
    finnish.thousands = "\u202f";
    double value = 0.0;
    EXPECT_EQ(ParseVariantNumber("1\u202f234,5", finnish, &value), eVariantNumberOk);
    EXPECT_EQ(value, 1234.5);
}

} // namespace
