// Tests of CalculateSplit: largest-remainder counts, the shortfall handed out round after round,
// refused shares, and percentage splits.
#include "orvane/math/CalculateSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Orvane::Utility::CalculateSplit;
using Share = std::function<double(double, double)>;

// Checks the division of a total into whole counts and the division of 100 percent among bins. The
// share function receives the two ends of a bin's slice of [0, 1] and returns that bin's share.
// Counts start as share times total rounded down, and missing units go to the largest remainders;
// for percentages the last bin takes the rest. The three functions here are differences of a
// running total, so their shares add up to 1.
const Share cubes = [](double a, double b) { return b * b * b - a * a * a; };
const Share squares = [](double a, double b) { return b * b - a * a; };
const Share uniform = [](double a, double b) { return b - a; };

std::size_t Sum(const std::vector<std::size_t>& counts)
{
    // The typed zero makes the sum run in std::size_t; a plain 0 would add up in int.
    return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

TEST(CalculateSplitCounts, LargestRemainders)
{
    struct Case
    {
        const char* name;
        std::size_t total;
        std::size_t bins;
        Share share;
        std::vector<std::size_t> expected;
    };
    // By cubes the shares are 1/27, 7/27 and 19/27, so 10 units give 0.37, 2.59 and 7.04. Rounding
    // down leaves one unit over, and it goes to bin 1 for its remainder of 0.59. In the last case
    // 8 + 8 exceeds 10 and nothing is taken back.
    const Case cases[] = {
        {"10 into 3 by cubes", 10, 3, cubes, {0, 3, 7}},
        {"100 into 3 by squares", 100, 3, squares, {11, 33, 56}},
        {"0 into 4", 0, 4, uniform, {0, 0, 0, 0}},
        {"7 into 1", 7, 1, uniform, {7}},
        {"shares above 1 are kept", 10, 2, [](double, double) { return 0.8; }, {8, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalculateSplit(c.total, c.bins, c.share), c.expected);
    }
}

TEST(CalculateSplitCounts, EqualRemaindersGiveTwoBinsTheExtraUnit)
{
    // Each bin is due 2.5, so two units remain after rounding down. The remainders tie, and the
    // checks leave open which two bins get them.
    const std::vector<std::size_t> counts = CalculateSplit(10, 4, uniform);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(Sum(counts), 10u);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 3u), 2);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 2u), 2);
}

TEST(CalculateSplitCounts, ShareFunctionSeesTheSliceEnds)
{
    std::vector<std::pair<double, double>> calls;
    CalculateSplit(6, 3,
                   [&calls](double a, double b)
                   {
                       calls.emplace_back(a, b);
                       return b - a;
                   });
    // Neighbouring slices share exactly the same end value, and the list also fixes one call per
    // bin from left to right.
    const std::vector<std::pair<double, double>> expected = {
        {0.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}, {2.0 / 3.0, 1.0}};
    EXPECT_EQ(calls, expected);
}

TEST(CalculateSplitCounts, ShortfallBeyondTheNumberOfBinsIsHandedOutRoundAfterRound)
{
    // Shares adding up to 0.1 leave 9 of 10 units over for 3 bins; the largest remainder is
    // bin 2's (0.5), then bin 1's (0.3), then bin 0's (0.2).
    const Share small = [](double a, double) { return a < 0.3 ? 0.02 : (a < 0.6 ? 0.03 : 0.05); };
    // The products 0.2, 0.3 and 0.5 all round down to 0. Three full rounds then give each bin 3,
    // and the tenth unit goes to bin 2.
    const std::vector<std::size_t> counts = CalculateSplit(10, 3, small);
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 3, 4}));

    // With no shares at all, 11 units make two full rounds of four and three single units.
    const std::vector<std::size_t> none = CalculateSplit(11, 4, [](double, double) { return 0.0; });
    EXPECT_EQ(Sum(none), 11u);
    for (std::size_t c : none)
    {
        EXPECT_GE(c, 2u);
        EXPECT_LE(c, 3u);
    }
}

TEST(CalculateSplitCounts, RefusedShares)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::size_t total;
        double share;
    };
    // In the last case each count is about 8.3e18 and fits, but three of them come to about
    // 2.5e19, above the 64-bit limit of about 1.8e19.
    const Case cases[] = {
        {"negative", 10, -0.1},
        {"NaN", 10, nan},
        {"infinite", 10, inf},
        {"count beyond 64 bits", std::numeric_limits<std::size_t>::max(), 2.0},
        {"sum beyond 64 bits", std::numeric_limits<std::size_t>::max() / 2 + 10, 0.9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double value = c.share;
        EXPECT_THROW(CalculateSplit(c.total, 3, [value](double, double) { return value; }),
                     std::invalid_argument);
    }
}

TEST(CalculateSplitCounts, NegativeShareNamesTheBin)
{
    try
    {
        // The slices start at 0, 1/3 and 2/3, so just the last one is negative; bins are numbered
        // from 0 in the message.
        CalculateSplit(10, 3, [](double a, double) { return a > 0.5 ? -0.25 : 0.25; });
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Share of bin 2 is negative, not a number or too large: -0.25");
    }
}

TEST(CalculateSplit, ZeroBinsRaiseBeforeAnyCall)
{
    bool called = false;
    const Share share = [&called](double, double)
    {
        called = true;
        return 1.0;
    };
    for (int form = 0; form < 2; ++form)
    {
        SCOPED_TRACE(form);
        try
        {
            if (form == 0)
                CalculateSplit(10, 0, share);
            else
                CalculateSplit(0, share);
            FAIL() << "no exception";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(std::string(e.what()), "Number of bins cannot be zero.");
        }
    }
    EXPECT_FALSE(called);
}

TEST(CalculateSplit, EmptyShareFunctionRaisesBadFunctionCall)
{
    // The exception of the empty std::function passes through unchanged. Two bins matter for the
    // percentage form, which makes no call for a single bin.
    EXPECT_THROW(CalculateSplit(10, 2, Share()), std::bad_function_call);
    EXPECT_THROW(CalculateSplit(2, Share()), std::bad_function_call);
}

TEST(CalculateSplitPercentages, AddUpToOneHundred)
{
    EXPECT_EQ(CalculateSplit(4, uniform), (std::vector<double>{25.0, 25.0, 25.0, 25.0}));

    int calls = 0;
    const std::vector<double> one = CalculateSplit(1,
                                                   [&calls](double, double)
                                                   {
                                                       ++calls;
                                                       return 0.3;
                                                   });
    EXPECT_EQ(one, std::vector<double>{100.0});
    EXPECT_EQ(calls, 0);

    const std::vector<double> byCubes = CalculateSplit(3, cubes);
    ASSERT_EQ(byCubes.size(), 3u);
    EXPECT_NEAR(byCubes[0], 100.0 / 27.0, 1e-4);
    EXPECT_NEAR(byCubes[1], 700.0 / 27.0, 1e-4);
    EXPECT_NEAR(byCubes[2], 1900.0 / 27.0, 1e-4);

    // The last bin takes the rest whatever the function returns.
    const std::vector<double> odd = CalculateSplit(3, [](double, double) { return 0.6; });
    EXPECT_DOUBLE_EQ(odd[0] + odd[1] + odd[2], 100.0);
    // The first two bins take 60 each, so the rest is 100 - 120 = -20: shares adding up to more
    // than 1 can make the last percentage negative.
    EXPECT_DOUBLE_EQ(odd[2], -20.0);
}

} // namespace
