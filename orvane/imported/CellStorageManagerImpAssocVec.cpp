// CCellStorageManagerImpAssocVec: the sparse cell store.
#include "orvane/imported/CellStorageManagerImpAssocVec.h"

#include <algorithm>

// Keeps a sparse grid as one column-sorted vector of pairs per row, plus a running total of cells
// up to each row. AccessCell finds or inserts a cell and, on insertion, raises the totals from
// that row on; IterateNextCell relies on those totals to turn an ordinal into a row and an index.
// Two remembered positions, one for access and one for iteration, shorten walks in order, and
// ClearCells resets both along with the totals.
template <class T, class Traits, class Policies>
CCellStorageManagerImpAssocVec<T, Traits, Policies>::CCellStorageManagerImpAssocVec(
    std::uint32_t columnCount, std::uint32_t rowCount)
    : CCellStorageManagerImp<T, Traits, Policies>(columnCount, rowCount), m_rows(rowCount),
      m_cumulative(rowCount, 0)
{
}

template <class T, class Traits, class Policies>
CCellStorageManagerImpAssocVec<T, Traits, Policies>::~CCellStorageManagerImpAssocVec()
{
    // The rows hold raw pointers, so destroying the vectors alone would leak the cells.
    ClearCells();
}

template <class T, class Traits, class Policies>
void CCellStorageManagerImpAssocVec<T, Traits, Policies>::ForgetLastAccess()
{
    m_lastAccessRow = 0;
    // One past the end of row 0 fails the range test in AccessCell, so the next lookup does a
    // binary search.
    m_lastAccessPosition = m_rows.empty() ? 0 : m_rows[0].size();
}

template <class T, class Traits, class Policies>
void CCellStorageManagerImpAssocVec<T, Traits, Policies>::ClearCells()
{
    for (auto& row : m_rows)
    {
        for (auto& pair : row)
            delete pair.second;
        // Swapping with an empty row gives back its memory, which clear() would keep; m_rows
        // itself keeps its length.
        Row().swap(row);
    }
    std::fill(m_cumulative.begin(), m_cumulative.end(), 0u);
    ForgetLastAccess();
    m_iterationRow = 0;
    m_iterationPosition = 0;
}

template <class T, class Traits, class Policies>
void CCellStorageManagerImpAssocVec<T, Traits, Policies>::ForEachCell(CCellVisitor& visitor)
{
    for (auto& row : m_rows)
        for (auto& pair : row)
            visitor.Visit(pair.second);
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImpAssocVec<T, Traits, Policies>::NextCell(std::uint32_t n,
                                                                 std::uint32_t& column,
                                                                 std::uint32_t& row)
{
    return IterateNextCell(n, column, row);
}

template <class T, class Traits, class Policies>
std::uint32_t
CCellStorageManagerImpAssocVec<T, Traits, Policies>::GetCumulativeCount(std::uint32_t row) const
{
    return row < m_cumulative.size() ? m_cumulative[row] : 0u;
}

template <class T, class Traits, class Policies>
std::uint32_t
CCellStorageManagerImpAssocVec<T, Traits, Policies>::CountBefore(std::uint32_t row) const
{
    return row == 0 ? 0u : m_cumulative[row - 1];
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImpAssocVec<T, Traits, Policies>::IterateNextCell(std::uint32_t n,
                                                                        std::uint32_t& column,
                                                                        std::uint32_t& row)
{
    const std::uint32_t rows = this->m_rowCount;
    // The cell lies in the row of the previous call: take it by its index there, which is the
    // pair after the one last returned when n follows the previous call's n.
    std::uint32_t y = 0;
    if (n != 0 && m_iterationRow < rows)
    {
        // With totals 2, 2, 5 and row 0 remembered, n = 2 lies past row 0, so the scan starts at
        // row 1, skips it because its total is not above 2, and stops at row 2 with index 2 - 2 =
        // 0. An n that lies before the remembered row starts again from row 0.
        if (m_cumulative[m_iterationRow] > n && n >= CountBefore(m_iterationRow))
            y = m_iterationRow;
        else if (n >= CountBefore(m_iterationRow))
            y = m_iterationRow + 1;
    }
    for (; y < rows && m_cumulative[y] <= n; ++y)
    {
    }
    if (y >= rows)
        return nullptr;
    m_iterationRow = y;
    m_iterationPosition = n - CountBefore(y);
    const Pair& pair = m_rows[y][m_iterationPosition];
    column = pair.first;
    row = y;
    return pair.second;
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImpAssocVec<T, Traits, Policies>::AccessCell(std::uint32_t x, std::uint32_t y,
                                                                   bool noCreate)
{
    if (y >= this->m_rowCount || x >= this->m_columnCount)
        return nullptr;
    Row& cells = m_rows[y];
    // Walking along a row: the next column is usually the pair after the last one found.
    if (y == m_lastAccessRow && m_lastAccessPosition < cells.size() &&
        x > cells[m_lastAccessPosition].first)
    {
        const std::size_t next = m_lastAccessPosition + 1;
        if (next < cells.size() && cells[next].first == x)
        {
            m_lastAccessPosition = next;
            return cells[next].second;
        }
    }
    const auto place = std::lower_bound(cells.begin(), cells.end(), x,
                                        [](const Pair& p, std::uint32_t c) { return p.first < c; });
    // Taken before the insertion, which may invalidate place; the new pair ends up at this same
    // index.
    const std::size_t index = static_cast<std::size_t>(place - cells.begin());
    if (place != cells.end() && place->first == x)
    {
        m_lastAccessRow = y;
        m_lastAccessPosition = index;
        return place->second;
    }
    if (noCreate)
    {
        ForgetLastAccess();
        return nullptr;
    }
    T* cell = new T();
    try
    {
        cells.insert(place, Pair(x, cell));
    }
    catch (...)
    {
        // Growing the vector may throw; the row does not hold the cell yet, and the totals are
        // still unchanged.
        delete cell;
        throw;
    }
    // The cost grows with the rows that follow: with totals 2, 2, 5, a cell added to row 1 gives
    // 2, 3, 6.
    for (std::uint32_t r = y; r < this->m_rowCount; ++r)
        ++m_cumulative[r];
    m_lastAccessRow = y;
    m_lastAccessPosition = index;
    return cell;
}

template class CCellStorageManagerImpAssocVec<float, CFloatCellTraits, CFloatCellPolicies>;
