// Tests of CDistribution and CDistribution1D: name and key, rank tables, ranks and random values.
#include "orvane/math/Distribution1D.h"

#include "orvane/math/MathRandom.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A distribution over [lo, hi] whose rank table the test sets; everything else is trivial.
class TableDistribution : public CDistribution1D
{
public:
    // The bin count is read from the table in the initialiser list, before the body moves the
    // table away. Without finish the entries stay exactly as given.
    TableDistribution(double lo, double hi, std::vector<double> table, bool finish = false,
                      const std::string& keyString = "")
        : CDistribution1D("table", keyString), m_lo(lo), m_hi(hi), m_bins(table.size())
    {
        GetRankArray() = std::move(table);
        if (finish)
            FinishRankTable();
    }
    void Set(int index, double value) { SetRankContent(index, value); }
    // Lets the cell count differ from the table's length, which the checks for a missing table
    // need.
    void SetNumBins(std::size_t n) { m_bins = n; }
    void Finish() { FinishRankTable(); }

    double LowerBound() const override { return m_lo; }
    double UpperBound() const override { return m_hi; }
    std::size_t GetNumBins() const override { return m_bins; }
    // Inverts the cumulative table at a uniform rank, so a cell is hit in proportion to its
    // weight.
    double GetRandomValue() const override { return GetXOfRank(GetRandomRank()); }
    double GetCentroid() const override { return 0; }
    double GetSigma() const override { return 0; }
    double GetRMS() const override { return 0; }
    double GetMean() const override { return 0; }
    double Eval(double) const override { return 0; }
    double GetMaximumValue() const override { return 0; }
    double GetMaximumValueX() const override { return 0; }
    double Integral(double, double) const override { return 0; }
    boost::shared_ptr<CDistribution1D> Clone() const override
    {
        return boost::make_shared<TableDistribution>(*this);
    }

private:
    double m_lo;
    double m_hi;
    std::size_t m_bins;
};

// Cumulative table of ten equal cells. Dividing i by 10 makes the last entry exactly 1, whereas
// adding 0.1 ten times would end just below it.
std::vector<double> Tenths()
{
    std::vector<double> table;
    for (int i = 1; i <= 10; ++i)
        table.push_back(i / 10.0);
    return table;
}

TEST(Distribution, NameAndKey)
{
    const TableDistribution d(0, 1, {1.0}, false, "loc,venue,type,m,s,n,acceleration");
    EXPECT_STREQ(d.GetName(), "table");
    EXPECT_EQ(d.GetFunction(), "acceleration");
    EXPECT_EQ(d.GetKey().GetLocation(), "loc");
    EXPECT_EQ(d.GetKey().GetSource(), CDistributionKey::SourceText);

    TableDistribution changed = d;
    changed.SetName("other");
    EXPECT_STREQ(changed.GetName(), "other");
    EXPECT_STREQ(d.GetName(), "table");
    // An empty string leaves the key as it was, while the default-constructed key object further
    // down replaces all of it.
    changed.SetKey(std::string());
    EXPECT_EQ(changed.GetFunction(), "acceleration");
    changed.SetKey(std::string("a,b,c,d,e,f,clearance-r0"));
    EXPECT_EQ(changed.GetFunction(), "clearance-r0");
    changed.SetKey(CDistributionKey());
    EXPECT_EQ(changed.GetKey().ToString(), ",,,,,,,profiles");
}

TEST(Distribution1D, RanksOfUniformTable)
{
    // The same lookups through the stepwise search (entries written one by one) and the
    // bisection (a finished table).
    for (const bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "finished table" : "raw table");
        const TableDistribution d(0, 10, Tenths(), finish);
        struct Case
        {
            double in;
            double rankOfX;
        };
        // Cells are 1 wide and weigh 0.1, so x = 0.05 is 5% into the first cell and has rank
        // 0.005. Positions outside the range clamp to rank 0 or 1.
        const Case ranks[] = {{0, 0},      {-1, 0},       {10, 1},      {11, 1},
                              {2.5, 0.25}, {9.99, 0.999}, {0.05, 0.005}};
        for (const Case& c : ranks)
            EXPECT_NEAR(d.GetRankOfX(c.in), c.rankOfX, 1e-12) << "x " << c.in;
        // Here the second member holds the expected x. Rank 0.55 lies halfway between the entries
        // 0.5 and 0.6, hence 5.5.
        const Case xs[] = {{0.25, 2.5}, {0, 0},        {1, 10},  {1.5, 0},
                           {-0.5, 0},   {0.999, 9.99}, {0.1, 1}, {0.55, 5.5}};
        for (const Case& c : xs)
            EXPECT_NEAR(d.GetXOfRank(c.in), c.rankOfX, 1e-12) << "rank " << c.in;
        // NaN comes back as NaN and not as the 0 given for ranks out of range.
        EXPECT_TRUE(std::isnan(d.GetXOfRank(std::nan(""))));
        EXPECT_TRUE(std::isnan(d.GetRankOfX(std::nan(""))));
    }
}

TEST(Distribution1D, OutOfRangeRankIsZeroNotTheLowerBound)
{
    // With a range starting at 5, the 0 for a bad rank is not a position in the distribution, so
    // callers cannot count on a result within the bounds.
    const TableDistribution d(5, 15, Tenths());
    EXPECT_EQ(d.GetXOfRank(1.5), 0.0);
    EXPECT_EQ(d.GetXOfRank(-0.1), 0.0);
    EXPECT_EQ(d.GetXOfRank(0.0), 5.0);
    EXPECT_EQ(d.GetXOfRank(1.0), 15.0);
}

TEST(Distribution1D, CellsWithoutWeightAreSkipped)
{
    for (const bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "finished table" : "raw table");
        // The middle cell has no weight, so the table stays at 0.5 from x = 1 to 2. Rank 0.5 ends
        // at 1, and a rank just above it jumps past the flat cell: 2 + 0.0000001 / 0.5 =
        // 2.0000002.
        const TableDistribution d(0, 3, {0.5, 0.5, 1.0}, finish);
        EXPECT_DOUBLE_EQ(d.GetXOfRank(0.5), 1.0);
        EXPECT_DOUBLE_EQ(d.GetXOfRank(0.75), 2.5);
        EXPECT_DOUBLE_EQ(d.GetXOfRank(0.5000001), 2.0000002);
        EXPECT_DOUBLE_EQ(d.GetRankOfX(1.5), 0.5);
        EXPECT_DOUBLE_EQ(d.GetRankOfX(2.5), 0.75);
    }
}

TEST(Distribution1D, BisectionFindsTheSameCellsAsTheStepwiseSearch)
{
    // Skewed tables with flat stretches: the stepwise search and the bisection must agree on
    // every rank.
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int table = 0; table < 20; ++table)
    {
        // Table sizes run from 1 to 248 cells.
        std::vector<double> weights(1 + table * 13);
        double sum = 0;
        for (double& w : weights)
        {
            const double u = uniform(engine);
            // About three weights in ten become zero, which makes the flat stretches; cubing the
            // others skews the table.
            w = u < 0.3 ? 0.0 : u * u * u;
            sum += w;
        }
        // If every weight came out zero there would be no usable table, so the last cell then gets
        // all the weight.
        if (sum == 0)
            weights.back() = sum = 1;
        std::vector<double> cumulative;
        double running = 0;
        for (double w : weights)
            cumulative.push_back(running += w);
        // Dividing by the final running sum makes the last entry exactly 1. Finishing the table
        // then has nothing left to scale, so both searches see the same numbers and can be
        // compared exactly.
        for (double& c : cumulative)
            c /= running;
        const TableDistribution stepwise(-3, 7, cumulative);
        const TableDistribution bisected(-3, 7, cumulative, true);
        for (int k = 0; k < 200; ++k)
        {
            const double r = uniform(engine);
            ASSERT_EQ(stepwise.GetXOfRank(r), bisected.GetXOfRank(r)) << "rank " << r;
        }
    }
}

TEST(Distribution1D, StepwiseSearchOnATableThatDips)
{
    // A table that decreases in the middle (negative weight inside the range): the search
    // starts at the cell n × rank and steps from there.
    for (const bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "finished table" : "raw table");
        // Rank 0.5 would also fit inside cell 1, between 0.2 and 0.6, at 1.75. The result
        // therefore depends on the way the cell is searched, and finishing a table that dips must
        // not change it.
        const TableDistribution d(0, 4, {0.2, 0.6, 0.4, 1.0}, finish);
        // Starts at cell 1, whose entry reaches 0.3 while the one before does not.
        EXPECT_DOUBLE_EQ(d.GetXOfRank(0.3), 1.25);
        // 4 * 0.45 = 1.8 starts at cell 1 again: 1 + (0.45 - 0.2) / 0.4 = 1.625.
        EXPECT_DOUBLE_EQ(d.GetXOfRank(0.45), 1.625);
        // Starts at cell 2 (0.4 is below 0.5) and steps up to cell 3.
        EXPECT_DOUBLE_EQ(d.GetXOfRank(0.5), 3.0 + 0.1 / 0.6);
    }
}

TEST(Distribution1D, FinishRankTableNormalises)
{
    TableDistribution d(0, 4, {1, 2, 3, 4}, true);
    // The last entry, 4, is the total that the others are divided by. std::as_const selects the
    // read-only accessor, since the other one gives write access to the table.
    EXPECT_EQ(std::as_const(d).GetRankArray(), (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    // Rank 0.6 lies between 0.5 and 0.75, so x is 2 + 0.1 / 0.25 = 2.4.
    EXPECT_DOUBLE_EQ(d.GetXOfRank(0.6), 2.4);
}

TEST(Distribution1D, UnusableTablesRaise)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::vector<double> table;
        std::size_t bins;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, 0, "Distribution has no rank table."},
        {"empty with cells", {}, 100, "Distribution has no rank table."},
        {"fewer entries than cells", {0.5, 1.0}, 3, "Distribution has no rank table."},
        {"zero total", {0, 0, 0}, 3, "Integral over range is zero."},
        {"NaN total", {nan, nan}, 2, "Integral over range is zero."},
        {"infinite total", {1, inf}, 2, "Integral over range is zero."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool finish : {false, true})
        {
            // Finishing an unusable table must not throw, since this line stands outside the try
            // block; the error appears at the lookup.
            TableDistribution d(0, 1, c.table, finish);
            d.SetNumBins(c.bins);
            // The ranks 2.0 and NaN raise as well, so the table is checked before the rank is.
            for (const double r : {0.0, 0.5, 1.0, 2.0, nan})
            {
                try
                {
                    d.GetXOfRank(r);
                    ADD_FAILURE() << "GetXOfRank(" << r << ") did not throw";
                }
                catch (const std::logic_error& e)
                {
                    EXPECT_STREQ(e.what(), c.message);
                }
            }
            EXPECT_THROW(d.GetRankOfX(0.5), std::logic_error);
            EXPECT_THROW(d.GetRankOfX(-5), std::logic_error);
            EXPECT_THROW(d.GetRandomValue(), std::logic_error);
        }
    }
}

TEST(Distribution1D, RankContent)
{
    const TableDistribution d(0, 10, Tenths());
    struct Case
    {
        float rank;
        double entry;
    };
    // The entry is that of cell 10 * rank rounded down, so 0.55 reads cell 5, which holds 0.6.
    // Rank 1 would give index 10 and is held at the last cell.
    const Case cases[] = {{0.0f, 0.1},  {0.05f, 0.1}, {0.1f, 0.2},
                          {0.55f, 0.6}, {0.99f, 1.0}, {1.0f, 1.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(d.GetRankContent(c.rank), c.entry) << "rank " << c.rank;
    for (const float bad : {-0.01f, 1.01f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()})
        EXPECT_THROW(d.GetRankContent(bad), std::out_of_range) << "rank " << bad;
    TableDistribution empty(0, 1, {});
    empty.SetNumBins(100);
    EXPECT_THROW(empty.GetRankContent(0.5f), std::out_of_range);
}

TEST(Distribution1D, SetRankContentChecksTheIndex)
{
    TableDistribution d(0, 10, Tenths(), true);
    // The value is stored as given, and the finished table is not normalised again.
    d.Set(9, 2.0);
    EXPECT_DOUBLE_EQ(std::as_const(d).GetRankArray()[9], 2.0);
    EXPECT_THROW(d.Set(10, 1.0), std::out_of_range);
    EXPECT_THROW(d.Set(-1, 1.0), std::out_of_range);
}

TEST(Distribution1D, RandomValuesStayInTheRangeAndFollowTheTable)
{
    // The fixed seed makes the draws repeatable, so the tolerance below cannot fail by chance from
    // run to run.
    MATH_RandomResetEverything(1234);
    const TableDistribution d(2, 6, {0.1, 0.2, 0.7, 1.0}, true);
    constexpr int kDraws = 1000000;
    int perCell[4] = {0, 0, 0, 0};
    for (int k = 0; k < kDraws; ++k)
    {
        const double r = d.GetRandomRank();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        const double x = d.GetRandomValue();
        ASSERT_GE(x, 2.0);
        ASSERT_LT(x, 6.0);
        // Cells are 1 wide and start at 2, so truncating x - 2 gives the cell. The assertions
        // above keep the index within 0 to 3.
        ++perCell[static_cast<int>(x - 2.0)];
    }
    // These are the differences of neighbouring table entries, for example 0.7 - 0.2 = 0.5. For
    // that share the standard error over a million draws is 0.0005, so 0.002 allows four of them.
    const double shares[4] = {0.1, 0.1, 0.5, 0.3};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(perCell[c] / double(kDraws), shares[c], 0.002) << "cell " << c;
}

TEST(Distribution1D, RandomRankIsTheThreadsNextValueOver2To32)
{
    MATH_RandomResetEverything(99);
    const TableDistribution d(0, 1, {1.0});
    std::vector<std::uint32_t> raw;
    for (int k = 0; k < 5; ++k)
        raw.push_back(RandomInteger());
    // Resetting with the same seed restarts the sequence, so the ranks must use up the same values
    // one for one.
    MATH_RandomResetEverything(99);
    // Dividing a 32-bit integer by 2^32 is exact in a double, which allows the strict comparison
    // and keeps the largest rank below 1.
    for (const std::uint32_t u : raw)
        EXPECT_EQ(d.GetRandomRank(), u / 4294967296.0);
}

TEST(Distribution1D, CloneAndCopyKeepTheTable)
{
    const TableDistribution d(0, 10, Tenths(), true);
    const boost::shared_ptr<CDistribution1D> clone = d.Clone();
    EXPECT_EQ(std::as_const(*clone).GetRankArray(), std::as_const(d).GetRankArray());
    EXPECT_DOUBLE_EQ(clone->GetXOfRank(0.25), 2.5);
    // Starts with other bounds and a single cell, so the comparison after the assignment shows
    // that the table was replaced.
    TableDistribution assigned(0, 1, {1.0});
    assigned = d;
    EXPECT_EQ(std::as_const(assigned).GetRankArray(), std::as_const(d).GetRankArray());
}

} // namespace
