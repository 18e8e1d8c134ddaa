// Tests of CGrid2D: zero cells after every resize, fill, copies independent of their source,
// moves, and sizes too large to hold.
#include "orvane/math/Grid2D.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{

// Compares exactly, and passes without a single check when either size is 0, so the sizes have to
// be checked separately.
template <class T>
void ExpectAll(const CGrid2D<T>& grid, T value)
{
    for (std::size_t x = 0; x < grid.GetXSize(); ++x)
        for (std::size_t y = 0; y < grid.GetYSize(); ++y)
            EXPECT_EQ(grid.GetAt(x, y), value) << x << "," << y;
}

TEST(Grid2D, CellsAreZeroAfterEveryResize)
{
    CGrid2D<float> grid(3, 2);
    EXPECT_EQ(grid.GetXSize(), 3u);
    EXPECT_EQ(grid.GetYSize(), 2u);
    ExpectAll(grid, 0.0f);
    grid.SetAt(2, 1, 5.0f);
    EXPECT_EQ(grid.GetAt(2, 1), 5.0f);
    // Resizing to the same size must still clear the cells: the 5 written above reads 0
    // afterwards.
    grid.Resize(3, 2);
    EXPECT_EQ(grid.GetAt(2, 1), 0.0f);
    // One zero size is legal and leaves the other as given, although the grid then holds no cells.
    grid.Resize(0, 4);
    EXPECT_EQ(grid.GetXSize(), 0u);
    EXPECT_EQ(grid.GetYSize(), 4u);
}

TEST(Grid2D, CellsAreAddressedRowByColumn)
{
    CGrid2D<int> grid(4, 3);
    // y stays below 10, so 10 * x + y is different for each cell, and swapped or overlapping
    // indices show up in the second pass, which starts after the last write.
    for (std::size_t x = 0; x < 4; ++x)
        for (std::size_t y = 0; y < 3; ++y)
            grid.GetAt(x, y) = static_cast<int>(10 * x + y);
    for (std::size_t x = 0; x < 4; ++x)
        for (std::size_t y = 0; y < 3; ++y)
            EXPECT_EQ(grid.GetAt(x, y), static_cast<int>(10 * x + y));
    // Each row is contiguous.
    EXPECT_EQ(&grid.GetAt(1, 2) + 1, &grid.GetAt(2, 0));
}

TEST(Grid2D, FillSetsEveryCell)
{
    CGrid2D<int> grid(2, 2);
    grid.Fill(7);
    ExpectAll(grid, 7);
}

TEST(Grid2D, CopiesAreIndependent)
{
    CGrid2D<int> source(3, 4);
    source.Fill(2);
    // One cell that differs from the rest shows that positions are copied and not just a common
    // value.
    source.SetAt(1, 3, 9);
    CGrid2D<int> copy(source);
    // Starts with another size, so the assignment has to replace both the sizes and the storage.
    CGrid2D<int> assigned(1, 1);
    assigned = source;
    for (const CGrid2D<int>* grid : {&copy, &assigned})
    {
        EXPECT_EQ(grid->GetXSize(), 3u);
        EXPECT_EQ(grid->GetYSize(), 4u);
        EXPECT_EQ(grid->GetAt(1, 3), 9);
        EXPECT_EQ(grid->GetAt(0, 0), 2);
    }
    source.SetAt(1, 3, -1);
    EXPECT_EQ(copy.GetAt(1, 3), 9);
    EXPECT_EQ(assigned.GetAt(1, 3), 9);

    // Self-assignment must not release or clear the cells before they have been read.
    CGrid2D<int>& self = copy;
    copy = self;
    EXPECT_EQ(copy.GetAt(1, 3), 9);
    EXPECT_EQ(copy.GetXSize(), 3u);
}

TEST(Grid2D, MoveLeavesTheSourceEmpty)
{
    CGrid2D<float> source(2, 3);
    source.SetAt(1, 2, 4.5f);
    CGrid2D<float> moved(std::move(source));
    EXPECT_EQ(moved.GetAt(1, 2), 4.5f);
    // The moved-from grid is read deliberately: 0 by 0 is a promise of the class, beyond what the
    // language asks of a moved-from object.
    EXPECT_EQ(source.GetXSize(), 0u);
    EXPECT_EQ(source.GetYSize(), 0u);
    // An emptied grid must also accept a new value.
    source = std::move(moved);
    EXPECT_EQ(source.GetAt(1, 2), 4.5f);
    EXPECT_EQ(moved.GetXSize(), 0u);
}

TEST(Grid2D, SizeTooLargeRaisesLengthErrorAndKeepsTheGrid)
{
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    CGrid2D<float> grid(2, 2);
    grid.SetAt(1, 1, 3.0f);
    EXPECT_THROW(grid.Resize(max / 2, 3), std::length_error);
    // With a 64-bit size_t this product is 2^64 and wraps to 0, so an unchecked multiplication
    // would request no cells and appear to succeed.
    EXPECT_THROW(grid.Resize(std::size_t{1} << 32, std::size_t{1} << 32), std::length_error);
    // A refused Resize must fail before it touches sizes or cells.
    EXPECT_EQ(grid.GetXSize(), 2u);
    EXPECT_EQ(grid.GetAt(1, 1), 3.0f);
    EXPECT_THROW(CGrid2D<int>(max, 2), std::length_error);
}

} // namespace
