// CGrid2D: a dense two-dimensional array of values addressed by cell indices.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

/// A dense grid of xSize rows of ySize values of T, every cell T() (zero) after `Resize`. Rows
/// are stored one after the other, each row contiguous; cell (x, y) is row x, position y.
/// Indices are not checked: x < GetXSize() and y < GetYSize() is the caller's duty.
/// The library holds the instances over float and int.
/// Thread-compatible.
template <class T>
class ORVANE_API CGrid2D
{
public:
    /// A grid of x rows of y zero values.
    /// Throws std::length_error "CGrid2D: size too large" when x * y cells cannot be held, and
    /// std::bad_alloc when the storage cannot be had.
    CGrid2D(std::size_t x = 0, std::size_t y = 0) { Resize(x, y); }

    CGrid2D(const CGrid2D&) = default;
    CGrid2D& operator=(const CGrid2D&) = default;
    /// Takes the other grid's cells; the other grid is left empty (0 by 0).
    CGrid2D(CGrid2D&& other) noexcept
        : m_cells(std::move(other.m_cells)), m_xSize(std::exchange(other.m_xSize, 0)),
          m_ySize(std::exchange(other.m_ySize, 0))
    {
    }
    /// Takes the other grid's cells; the other grid is left empty (0 by 0).
    CGrid2D& operator=(CGrid2D&& other) noexcept
    {
        if (this != &other)
        {
            m_cells = std::move(other.m_cells);
            m_xSize = std::exchange(other.m_xSize, 0);
            m_ySize = std::exchange(other.m_ySize, 0);
            other.m_cells.clear();
        }
        return *this;
    }
    virtual ~CGrid2D() = default;

    /// Makes the grid x rows of y values, every cell T(); the old cells are dropped even when
    /// the sizes stay. On failure the grid is unchanged.
    /// Throws std::length_error "CGrid2D: size too large" when x * y cells cannot be held, and
    /// std::bad_alloc when the storage cannot be had.
    void Resize(std::size_t x, std::size_t y)
    {
        if (y != 0 && x > std::vector<T>().max_size() / y)
            throw std::length_error("CGrid2D: size too large");
        std::vector<T> cells(x * y);
        m_cells.swap(cells);
        m_xSize = x;
        m_ySize = y;
    }

    /// The cell (x, y), writable through the reference.
    T& GetAt(std::size_t x, std::size_t y) { return m_cells[x * m_ySize + y]; }
    const T& GetAt(std::size_t x, std::size_t y) const { return m_cells[x * m_ySize + y]; }
    /// Stores v in the cell (x, y).
    void SetAt(std::size_t x, std::size_t y, const T& v) { m_cells[x * m_ySize + y] = v; }
    /// Stores v in every cell.
    void Fill(const T& v) { m_cells.assign(m_cells.size(), v); }

    std::size_t GetXSize() const { return m_xSize; }
    std::size_t GetYSize() const { return m_ySize; }

private:
    std::vector<T> m_cells;
    std::size_t m_xSize = 0;
    std::size_t m_ySize = 0;
};

extern template class CGrid2D<float>;
extern template class CGrid2D<int>;
