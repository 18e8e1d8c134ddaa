// CCellStorageManagerImpVect: the dense cell store, one slot for every cell of the area.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/CellStorageManagerImp.h"

#include <cstdint>
#include <vector>

/// A cell store with a slot for every cell: constant-time access at the cost of one pointer per
/// cell of the area. Iteration continues from the last cell it gave; n = 0 starts it again.
/// Not thread-safe: one thread at a time per store.
template <class T, class Traits, class Policies>
class ORVANE_API CCellStorageManagerImpVect : public CCellStorageManagerImp<T, Traits, Policies>
{
public:
    /// An empty store of `columnCount` columns and `rowCount` rows.
    /// Throws std::bad_alloc when the slots cannot be had.
    CCellStorageManagerImpVect(std::uint32_t columnCount, std::uint32_t rowCount);
    ~CCellStorageManagerImpVect() override;

    void ClearCells() override;
    void ForEachCell(CCellVisitor& visitor) override;
    T* NextCell(std::uint32_t n, std::uint32_t& column, std::uint32_t& row) override;
    T* IterateNextCell(std::uint32_t n, std::uint32_t& column, std::uint32_t& row) override;
    T* AccessCell(std::uint32_t x, std::uint32_t y, bool noCreate) override;

private:
    std::vector<std::vector<T*>> m_rows;
    std::uint32_t m_iterationRow = 0;
    std::uint32_t m_iterationColumn = 0;
};

extern template class CCellStorageManagerImpVect<float, CFloatCellTraits, CFloatCellPolicies>;
