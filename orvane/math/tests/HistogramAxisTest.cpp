// Tests of Axis<double>: fixed and variable bin geometry and the bin of a value, including values
// below and above the range and NaN.
#include "orvane/math/HistogramAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{

using Orvane::Math::Axis;

// Neither constant compares as a number inside the range, so each needs a defined bin: NaN and
// +infinity are expected in the overflow bin, -infinity in bin 0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One value and the bin it must fall in. Bin 0 is the underflow, 1 to n are the regular bins, and
// n + 1 is the overflow.
struct BinCase
{
    double x;
    std::size_t bin;
};

TEST(HistogramAxis, FixedBinningGeometry)
{
    // Ten bins of width 1, so bin b covers [b - 1, b): bin 10 runs from 9 to 10.
    const Axis<double> axis(10, 0.0, 10.0);
    EXPECT_EQ(axis.GetNumBins(), 10u);
    EXPECT_FALSE(axis.IsVariableBinSize());
    EXPECT_EQ(axis.GetFirstBin(), 1u);
    EXPECT_EQ(axis.GetLastBin(), 10u);
    EXPECT_DOUBLE_EQ(axis.GetBinLowEdge(1), 0.0);
    EXPECT_DOUBLE_EQ(axis.GetBinWidth(1), 1.0);
    EXPECT_DOUBLE_EQ(axis.GetBinLowEdge(10), 9.0);
    EXPECT_DOUBLE_EQ(axis.GetBinUpEdge(10), 10.0);
    EXPECT_DOUBLE_EQ(axis.GetBinCenter(1), 0.5);
    // Under- and overflow bins continue the regular grid.
    EXPECT_DOUBLE_EQ(axis.GetBinLowEdge(0), -1.0);
    EXPECT_DOUBLE_EQ(axis.GetBinCenter(11), 10.5);
    // The logarithmic centre is the geometric mean of the two edges, here 2 and 3. Bin 1 starts at
    // 0, where that mean would collapse to 0, so the plain centre 0.5 is expected instead.
    EXPECT_DOUBLE_EQ(axis.GetBinCenterLog(3), std::sqrt(2.0 * 3.0));
    EXPECT_DOUBLE_EQ(axis.GetBinCenterLog(1), 0.5);
}

TEST(HistogramAxis, FixedBinningFindBin)
{
    const Axis<double> axis(10, 0.0, 10.0);
    // A lower edge belongs to its bin and an upper edge to the next one: 1.0 gives bin 2 and 10.0
    // already gives the overflow bin 11. The last case is the largest double below 10, which
    // rounding must not push out of bin 10.
    const BinCase cases[] = {
        {0.0, 1},
        {9.999, 10},
        {10.0, 11},
        {10.5, 11},
        {11.0, 11},
        {25.0, 11},
        {kInf, 11},
        {kNaN, 11},
        {-0.5, 0},
        {-1.0, 0},
        {-0.999, 0},
        {-1e300, 0},
        {-kInf, 0},
        {0.5, 1},
        {1.0, 2},
        {5.0, 6},
        {std::nextafter(10.0, 0.0), 10},
    };
    for (const BinCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(axis.FindBin(c.x), c.bin);
    }
}

TEST(HistogramAxis, VariableBinning)
{
    const double edges[] = {0.0, 1.0, 3.0, 6.0};
    // Three bins take four edges, giving [0, 1), [1, 3) and [3, 6).
    const Axis<double> axis(3, edges);
    EXPECT_TRUE(axis.IsVariableBinSize());
    EXPECT_DOUBLE_EQ(axis.GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(axis.GetMax(), 6.0);
    const BinCase cases[] = {{-0.1, 0}, {0.0, 1},   {0.5, 1},  {1.0, 2},   {5.9, 3},
                             {6.0, 4},  {100.0, 4}, {kNaN, 4}, {-kInf, 0}, {kInf, 4}};
    for (const BinCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(axis.FindBin(c.x), c.bin);
    }
    EXPECT_DOUBLE_EQ(axis.GetBinWidth(2), 2.0);
    EXPECT_DOUBLE_EQ(axis.GetBinCenter(3), 4.5);
    EXPECT_DOUBLE_EQ(axis.GetBinUpEdge(3), 6.0);
    // Bin 2 has edges 1 and 3, hence sqrt(1 * 3). Bin 1 again starts at 0 and falls back to its
    // plain centre.
    EXPECT_DOUBLE_EQ(axis.GetBinCenterLog(2), std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(axis.GetBinCenterLog(1), 0.5);
    // Bins 0 and n + 1 have no edges of their own: they take the regular width (max - min) / n.
    EXPECT_DOUBLE_EQ(axis.GetBinWidth(0), 2.0);
    EXPECT_DOUBLE_EQ(axis.GetBinWidth(4), 2.0);
    EXPECT_DOUBLE_EQ(axis.GetBinLowEdge(0), -2.0);
    EXPECT_DOUBLE_EQ(axis.GetBinLowEdge(4), 6.0);
    EXPECT_DOUBLE_EQ(axis.GetBinUpEdge(4), 8.0);
}

TEST(HistogramAxis, SetWithLimitsMakesBinningFixed)
{
    const double edges[] = {0.0, 1.0, 3.0, 6.0};
    Axis<double> axis(3, edges);
    // Setting limits must drop the old edges as well as the old count. The new width is 1 / 5 =
    // 0.2, so 0.99 lies in [0.8, 1.0), which is bin 5.
    axis.Set(5, 0.0, 1.0);
    EXPECT_FALSE(axis.IsVariableBinSize());
    EXPECT_EQ(axis.GetNumBins(), 5u);
    EXPECT_DOUBLE_EQ(axis.GetBinWidth(5), 0.2);
    EXPECT_EQ(axis.FindBin(0.99), 5u);
    EXPECT_EQ(axis.GetLastBin(), 5u);
    axis.SetLimits(2.0, 4.0);
    EXPECT_DOUBLE_EQ(axis.GetMin(), 2.0);
    EXPECT_DOUBLE_EQ(axis.GetMax(), 4.0);
    EXPECT_EQ(axis.GetNumBins(), 5u);
}

TEST(HistogramAxis, DefaultAndWholeAxisArrays)
{
    const Axis<double> byDefault;
    EXPECT_EQ(byDefault.GetNumBins(), 1u);
    EXPECT_DOUBLE_EQ(byDefault.GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(byDefault.GetMax(), 1.0);
    EXPECT_EQ(byDefault.GetFirstBin(), 1u);
    EXPECT_EQ(byDefault.GetLastBin(), 1u);
    EXPECT_EQ(byDefault.FindBin(0.5), 1u);
    EXPECT_EQ(byDefault.FindBin(1.0), 2u);

    const Axis<double> axis(4, 0.0, 2.0);
    // The buffers start at -1, a value no edge or centre here has, so an element left unwritten
    // would show. Just the n regular bins are written, without underflow or overflow.
    std::vector<double> low(4, -1.0);
    axis.GetLowEdge(low.data());
    EXPECT_EQ(low, (std::vector<double>{0.0, 0.5, 1.0, 1.5}));
    std::vector<double> centres(4, -1.0);
    axis.GetCenter(centres.data());
    EXPECT_EQ(centres, (std::vector<double>{0.25, 0.75, 1.25, 1.75}));

    // With no bins the width must come out as 0 instead of a division by zero. The overflow bin is
    // then n + 1 = 1, so 0.5 lands there although it is within the limits.
    const Axis<double> empty(0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(empty.GetBinWidth(1), 0.0);
    EXPECT_EQ(empty.FindBin(-1.0), 0u);
    EXPECT_EQ(empty.FindBin(0.5), 1u);
    empty.GetLowEdge(nullptr); // n = 0 writes nothing
}

TEST(HistogramAxis, CopiesAreIndependent)
{
    const double edges[] = {0.0, 1.0, 3.0};
    Axis<double> original(2, edges);
    Axis<double> copy(original);
    // Changing the original after the copy shows whether the two share edges: bin 2 of the copy
    // must still measure 3 - 1 = 2.
    original.Set(1, 5.0, 6.0);
    EXPECT_TRUE(copy.IsVariableBinSize());
    EXPECT_DOUBLE_EQ(copy.GetBinWidth(2), 2.0);
    // Assigning a fixed axis over a variable one must also clear the edges the target held.
    copy = original;
    EXPECT_FALSE(copy.IsVariableBinSize());
    EXPECT_DOUBLE_EQ(copy.GetMin(), 5.0);
}

} // namespace
