// CCellStorageManagerImpVect: the dense cell store.
#include "orvane/imported/CellStorageManagerImpVect.h"

// Keeps a grid of pointers, one slot per position, where null means that no cell exists.
// AccessCell indexes a slot directly and fills it on demand, and ClearCells deletes the cells and
// leaves the slots null. IterateNextCell scans on from the remembered row and column, so a walk
// must start with n = 0, and any other n only means to go on.
template <class T, class Traits, class Policies>
CCellStorageManagerImpVect<T, Traits, Policies>::CCellStorageManagerImpVect(
    std::uint32_t columnCount, std::uint32_t rowCount)
    : CCellStorageManagerImp<T, Traits, Policies>(columnCount, rowCount),
      m_rows(rowCount, std::vector<T*>(columnCount, nullptr))
{
}

template <class T, class Traits, class Policies>
CCellStorageManagerImpVect<T, Traits, Policies>::~CCellStorageManagerImpVect()
{
    ClearCells();
}

template <class T, class Traits, class Policies>
void CCellStorageManagerImpVect<T, Traits, Policies>::ClearCells()
{
    for (auto& row : m_rows)
        for (auto& slot : row)
        {
            delete slot;
            // Null marks the slot as empty for later accesses and keeps the destructor's
            // ClearCells from deleting the cell twice.
            slot = nullptr;
        }
}

template <class T, class Traits, class Policies>
void CCellStorageManagerImpVect<T, Traits, Policies>::ForEachCell(CCellVisitor& visitor)
{
    for (auto& row : m_rows)
        for (T* cell : row)
            if (cell != nullptr)
                visitor.Visit(cell);
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImpVect<T, Traits, Policies>::NextCell(std::uint32_t n, std::uint32_t& column,
                                                             std::uint32_t& row)
{
    return IterateNextCell(n, column, row);
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImpVect<T, Traits, Policies>::IterateNextCell(std::uint32_t n,
                                                                    std::uint32_t& column,
                                                                    std::uint32_t& row)
{
    const std::uint32_t rows = this->m_rowCount;
    const std::uint32_t columns = this->m_columnCount;
    std::uint32_t y = 0;
    std::uint32_t x = 0;
    if (n != 0)
    {
        y = m_iterationRow;
        x = m_iterationColumn;
        if (y >= rows)
            return nullptr;
        // With 3 columns, a last cell at column 2 of row 0 moves on to column 0 of row 1.
        if (++x >= columns)
        {
            x = 0;
            ++y;
        }
    }
    if (columns == 0)
        y = rows;
    // The starting column applies to the first row scanned; later rows begin at 0.
    for (; y < rows; ++y, x = 0)
        for (; x < columns; ++x)
            if (T* cell = m_rows[y][x])
            {
                m_iterationRow = y;
                m_iterationColumn = x;
                column = x;
                row = y;
                return cell;
            }
    // Parks the position past the last row, so further calls with a nonzero n return null at once.
    m_iterationRow = rows;
    m_iterationColumn = 0;
    return nullptr;
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImpVect<T, Traits, Policies>::AccessCell(std::uint32_t x, std::uint32_t y,
                                                               bool noCreate)
{
    if (y >= this->m_rowCount || x >= this->m_columnCount)
        return nullptr;
    // A reference, so that a new cell is stored in the table itself.
    T*& slot = m_rows[y][x];
    if (slot == nullptr && !noCreate)
        slot = new T();
    return slot;
}

template class CCellStorageManagerImpVect<float, CFloatCellTraits, CFloatCellPolicies>;
