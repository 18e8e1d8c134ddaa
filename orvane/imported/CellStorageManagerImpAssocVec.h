// CCellStorageManagerImpAssocVec: the sparse cell store, a sorted list of the cells of each row.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/CellStorageManagerImp.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// A cell store whose memory follows the existing cells: each row keeps its (column, cell)
/// pairs in ascending column order. A lookup is a binary search within its row, except along a
/// row from left to right, where the remembered last access answers the next column at once.
/// Creating a cell updates the cumulative cell counts of the rows from its own to the last,
/// which let `IterateNextCell` jump to the row of the n-th cell.
/// Not thread-safe: one thread at a time per store.
template <class T, class Traits, class Policies>
class ORVANE_API CCellStorageManagerImpAssocVec : public CCellStorageManagerImp<T, Traits, Policies>
{
public:
    /// An empty store of `columnCount` columns and `rowCount` rows.
    /// Throws std::bad_alloc when the rows cannot be had.
    CCellStorageManagerImpAssocVec(std::uint32_t columnCount, std::uint32_t rowCount);
    ~CCellStorageManagerImpAssocVec() override;

    void ClearCells() override;
    void ForEachCell(CCellVisitor& visitor) override;
    T* NextCell(std::uint32_t n, std::uint32_t& column, std::uint32_t& row) override;
    /// The cell of ordinal n in row-major order (0 for the first); null when there are n or
    /// fewer cells.
    T* IterateNextCell(std::uint32_t n, std::uint32_t& column, std::uint32_t& row) override;
    T* AccessCell(std::uint32_t x, std::uint32_t y, bool noCreate) override;

    /// The number of cells in rows 0 to `row`; 0 outside the store.
    std::uint32_t GetCumulativeCount(std::uint32_t row) const;

private:
    using Pair = std::pair<std::uint32_t, T*>;
    using Row = std::vector<Pair>;

    /// The number of cells in the rows before `row`.
    std::uint32_t CountBefore(std::uint32_t row) const;
    void ForgetLastAccess();

    std::vector<Row> m_rows;
    std::vector<std::uint32_t> m_cumulative;
    std::uint32_t m_iterationRow = 0;
    std::size_t m_iterationPosition = 0;
    std::uint32_t m_lastAccessRow = 0;
    // An index rather than an iterator: inserting into the row keeps it meaningful.
    std::size_t m_lastAccessPosition = 0;
};

extern template class CCellStorageManagerImpAssocVec<float, CFloatCellTraits, CFloatCellPolicies>;
