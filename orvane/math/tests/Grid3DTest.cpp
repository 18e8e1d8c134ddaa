// Tests of CGrid3D: zero cells after a resize, independent planes, a five-float sample type
// written in the order a Plot3D reader writes it, and sizes too large to hold.
#include "orvane/math/Grid3D.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{

// Stands for a Plot3D sample: five floats, zero when value-initialised.
struct DataPoint
{
    // There is no default initialiser, so the zeros expected below depend on the grid
    // value-initialising its cells; plain default initialisation would leave the floats
    // indeterminate.
    float q[5];
};

TEST(Grid3D, CellsAreZeroAndPlanesIndependent)
{
    CGrid3D<float> grid(2, 3, 4);
    EXPECT_EQ(grid.GetXSize(), 2u);
    EXPECT_EQ(grid.GetYSize(), 3u);
    EXPECT_EQ(grid.GetZSize(), 4u);
    std::size_t cells = 0;
    for (std::size_t x = 0; x < 2; ++x)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t z = 0; z < 4; ++z, ++cells)
                EXPECT_EQ(grid.GetAt(x, y, z), 0.0f);
    EXPECT_EQ(cells, 24u);
    // Writes the last cell, then reads the one with the same y and z in the other x plane, which
    // must still be 0.
    grid.SetAt(1, 2, 3, 9.5f);
    EXPECT_EQ(grid.GetAt(1, 2, 3), 9.5f);
    EXPECT_EQ(grid.GetAt(0, 2, 3), 0.0f);
    // The same size again must still clear the cells.
    grid.Resize(2, 3, 4);
    EXPECT_EQ(grid.GetAt(1, 2, 3), 0.0f);
}

TEST(Grid3D, SamplesAreZeroAfterResizeAndKeepWhatTheReaderWrites)
{
    // Starts without sizes, so Resize has to allocate the first cells as well as clear them.
    CGrid3D<DataPoint> grid;
    grid.Resize(3, 4, 5);
    for (std::size_t x = 0; x < 3; ++x)
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t z = 0; z < 5; ++z)
                for (float f : grid.GetAt(x, y, z).q)
                    ASSERT_EQ(f, 0.0f);
    // Quantity by quantity, k outermost, then j, then i.
    for (int q = 0; q < 5; ++q)
        for (std::size_t k = 0; k < 5; ++k)
            for (std::size_t j = 0; j < 4; ++j)
                for (std::size_t i = 0; i < 3; ++i)
                    grid.GetAt(i, j, k).q[q] = static_cast<float>(q * 1000 + i * 100 + j * 10 + k);
    // Read in another order than written, so a value is found by its indices and not by its turn.
    // The indices stay below 10 and each takes one decimal digit: q = 4, i = 2, j = 3, k = 4 gives
    // 4234, which a float holds exactly.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            for (std::size_t k = 0; k < 5; ++k)
                for (int q = 0; q < 5; ++q)
                    ASSERT_EQ(grid.GetAt(i, j, k).q[q],
                              static_cast<float>(q * 1000 + i * 100 + j * 10 + k));
}

TEST(Grid3D, CopiesAreIndependentAndMovesEmptyTheSource)
{
    CGrid3D<float> source(2, 2, 2);
    source.SetAt(1, 1, 1, 2.5f);
    CGrid3D<float> copy(source);
    CGrid3D<float> assigned;
    assigned = source;
    // Changed after both copies were made, so storage shared with either of them would show -1.
    source.SetAt(1, 1, 1, -1.0f);
    EXPECT_EQ(copy.GetAt(1, 1, 1), 2.5f);
    EXPECT_EQ(assigned.GetAt(1, 1, 1), 2.5f);
    EXPECT_EQ(assigned.GetZSize(), 2u);

    CGrid3D<float> moved(std::move(copy));
    EXPECT_EQ(moved.GetAt(1, 1, 1), 2.5f);
    // The moved-from grid is read deliberately: its sizes must be 0, not the former 2.
    EXPECT_EQ(copy.GetXSize(), 0u);
    EXPECT_EQ(copy.GetZSize(), 0u);
}

TEST(Grid3D, SizeTooLargeRaisesLengthErrorAndKeepsTheGrid)
{
    // With a 64-bit size_t, 2^22 cubed is 2^66 and wraps to 0, so the overflow has to be detected
    // while multiplying and not from the product.
    const std::size_t big = std::size_t{1} << 22;
    CGrid3D<float> grid(1, 1, 2);
    grid.SetAt(0, 0, 1, 8.0f);
    EXPECT_THROW(grid.Resize(big, big, big), std::length_error);
    EXPECT_THROW(grid.Resize(2, std::numeric_limits<std::size_t>::max(), 2), std::length_error);
    // Both refused calls must leave the sizes and the written cell as they were.
    EXPECT_EQ(grid.GetZSize(), 2u);
    EXPECT_EQ(grid.GetAt(0, 0, 1), 8.0f);
    // A zero size makes the cell count 0 however large the others are, so this must not count as
    // too large.
    CGrid3D<float> empty(0, big, big);
    EXPECT_EQ(empty.GetXSize(), 0u);
}

} // namespace
