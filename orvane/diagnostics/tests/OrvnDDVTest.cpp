// Tests of the dialog data-exchange range and character checks.
#include "orvane/diagnostics/OrvnDDV.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Test = COrvnDDV::eDDVTests;

// The cast also makes values that may have no name in the enum, such as -1 or 7, so the checks can
// be tried with test numbers they do not handle.
Test AsTest(int value)
{
    return static_cast<Test>(value);
}

// Whether the range check of `first` and `second` passes, for every value type at once.
template <typename T>
bool MinMax(CDataExchange* pDX, T first, T second, int test)
{
    // Both values are passed on as T, so the comparison is made for that type and not for a wider
    // common one.
    return COrvnDDV::OrvnDDV_MinMax(pDX, first, second, AsTest(test));
}

// Runs one table for a given type. The compared values lie between 0 and 6, so converting them
// from int changes nothing in any type used.
template <typename T>
void ExpectRangeTable()
{
    struct Case
    {
        int first;
        int second;
        int test;
        bool passes;
    };
    // Test 1 needs the first value below the second; tests 2 and 3 also accept equal values. The
    // other numbers check no range, so 6 and 5 pass with them although they are in the wrong
    // order.
    const Case cases[] = {
        {5, 5, 1, false}, {5, 5, 2, true},  {5, 5, 3, true},  {5, 6, 1, true},
        {5, 6, 2, true},  {5, 6, 3, true},  {6, 5, 1, false}, {6, 5, 2, false},
        {6, 5, 3, false}, {6, 5, 0, true},  {6, 5, 7, true},  {6, 5, 4, true},
        {6, 5, 6, true},  {6, 5, -1, true}, {0, 0, 1, false}, {0, 1, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second) + " test " +
                     std::to_string(c.test));
        // Without an exchange object a failed check just returns false, which lets the table
        // include failing cases.
        EXPECT_EQ(MinMax<T>(nullptr, static_cast<T>(c.first), static_cast<T>(c.second), c.test),
                  c.passes);
    }
}

TEST(OrvnDDVTest, RangeTestsForEveryValueType)
{
    ExpectRangeTable<float>();
    ExpectRangeTable<double>();
    ExpectRangeTable<char>();
    ExpectRangeTable<short>();
    ExpectRangeTable<int>();
    ExpectRangeTable<long>();
    ExpectRangeTable<unsigned char>();
    ExpectRangeTable<unsigned short>();
    ExpectRangeTable<unsigned int>();
    ExpectRangeTable<unsigned long>();
}

TEST(OrvnDDVTest, ValuesKeepTheirTypesRange)
{
    EXPECT_TRUE(MinMax<char>(nullptr, -5, 3, 1));
    // Read as a signed char, 250 would be -6 and the check would pass; it must fail as 250 against
    // 5.
    EXPECT_FALSE(MinMax<unsigned char>(nullptr, 250, 5, 2));
    // The two ends of the type's range: a difference computed in 16 bits would overflow, a direct
    // comparison does not.
    EXPECT_TRUE(MinMax<short>(nullptr, -32768, 32767, 1));
    // As a signed int, 4000000000 would be negative and the check would fail.
    EXPECT_TRUE(MinMax<unsigned int>(nullptr, 1u, 4000000000u, 1));
    EXPECT_FALSE(MinMax<int>(nullptr, 1, -2000000000, 2));
    // These two are neighbouring float values, so a comparison with a tolerance would take them
    // for equal and fail test 1.
    EXPECT_TRUE(MinMax<float>(nullptr, 0.1f, 0.10000001f, 1));
    // As a float, 1e-300 would become 0, equal to the second value, and test 3 would pass.
    EXPECT_FALSE(MinMax<double>(nullptr, 1e-300, 0.0, 3));
}

TEST(OrvnDDVTest, FailingTestAbortsOnlyASavingExchange)
{
    // The second argument picks the direction: 1 saves from the dialog, 0 loads into it.
    CDataExchange saving(nullptr, 1);
    CDataExchange loading(nullptr, 0);
    // While saving, a failed check throws, which keeps the caller from going on with a bad value.
    // While loading, the same values just return false.
    EXPECT_THROW(MinMax<int>(&saving, 5, 5, 1), CUserException);
    EXPECT_THROW(COrvnDDV::OrvnDDV_String(&saving, "a:b", AsTest(6)), CUserException);
    EXPECT_FALSE(MinMax<int>(&loading, 5, 5, 1));
    EXPECT_FALSE(COrvnDDV::OrvnDDV_String(&loading, "a:b", AsTest(6)));
    EXPECT_TRUE(MinMax<int>(&saving, 5, 6, 1));
    EXPECT_TRUE(COrvnDDV::OrvnDDV_String(&saving, "ab", AsTest(6)));
}

TEST(OrvnDDVTest, CharacterTests)
{
    struct Case
    {
        const char* text;
        int test;
        bool passes;
    };
    const Case cases[] = {
        {"1 234,5.6", 4, true},
        {"1234567890., ", 4, true},
        {"-12", 4, false},
        {"12a", 4, false},
        {"12\t3", 4, false},
        {"Hello World", 5, true},
        {"abcXYZ", 5, true},
        {"abc1", 5, false},
        {"caf\xC3\xA9", 5, false},
        {"a-b", 5, false},
        {"report \"final\".txt", 6, true},
        {"C:report", 6, false},
        {"a\\b", 6, false},
        {"a/b", 6, false},
        {"what?", 6, false},
        {"a*b", 6, false},
        {"<x>", 6, false},
        {"a|b", 6, false},
        {"", 4, true},
        {"", 5, true},
        {"", 6, true},
        {"-:*", 1, true},
        {"-:*", 3, true},
        {"-:*", 7, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " test " + std::to_string(c.test));
        EXPECT_EQ(COrvnDDV::OrvnDDV_String(nullptr, c.text, AsTest(c.test)), c.passes);
    }
}

} // namespace
