// CGrid3D: a dense three-dimensional array of values addressed by cell indices.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

/// A dense grid of xSize planes of ySize rows of zSize values of T, every cell T() (zero) after
/// `Resize`. Planes are stored one after the other, rows within a plane likewise, each row
/// contiguous; cell (x, y, z) is plane x, row y, position z. Indices are not checked.
/// The library holds the instance over float.
/// Thread-compatible.
template <class T>
class ORVANE_API CGrid3D
{
public:
    /// A grid of x planes of y rows of z zero values.
    /// Throws std::length_error "CGrid3D: size too large" when x * y * z cells cannot be held,
    /// and std::bad_alloc when the storage cannot be had.
    CGrid3D(std::size_t x = 0, std::size_t y = 0, std::size_t z = 0) { Resize(x, y, z); }

    CGrid3D(const CGrid3D&) = default;
    CGrid3D& operator=(const CGrid3D&) = default;
    /// Takes the other grid's cells; the other grid is left empty (0 by 0 by 0).
    CGrid3D(CGrid3D&& other) noexcept
        : m_cells(std::move(other.m_cells)), m_xSize(std::exchange(other.m_xSize, 0)),
          m_ySize(std::exchange(other.m_ySize, 0)), m_zSize(std::exchange(other.m_zSize, 0))
    {
    }
    /// Takes the other grid's cells; the other grid is left empty (0 by 0 by 0).
    CGrid3D& operator=(CGrid3D&& other) noexcept
    {
        if (this != &other)
        {
            m_cells = std::move(other.m_cells);
            m_xSize = std::exchange(other.m_xSize, 0);
            m_ySize = std::exchange(other.m_ySize, 0);
            m_zSize = std::exchange(other.m_zSize, 0);
            other.m_cells.clear();
        }
        return *this;
    }
    virtual ~CGrid3D() = default;

    /// Makes the grid x planes of y rows of z values, every cell T(); the old cells are
    /// dropped. On failure the grid is unchanged.
    /// Throws std::length_error "CGrid3D: size too large" when x * y * z cells cannot be held,
    /// and std::bad_alloc when the storage cannot be had.
    void Resize(std::size_t x, std::size_t y, std::size_t z)
    {
        const std::size_t max = std::vector<T>().max_size();
        if ((z != 0 && y > max / z) || (y * z != 0 && x > max / (y * z)))
            throw std::length_error("CGrid3D: size too large");
        std::vector<T> cells(x * y * z);
        m_cells.swap(cells);
        m_xSize = x;
        m_ySize = y;
        m_zSize = z;
    }

    /// The cell (x, y, z), writable through the reference.
    T& GetAt(std::size_t x, std::size_t y, std::size_t z) { return m_cells[Index(x, y, z)]; }
    const T& GetAt(std::size_t x, std::size_t y, std::size_t z) const
    {
        return m_cells[Index(x, y, z)];
    }
    /// Stores v in the cell (x, y, z).
    void SetAt(std::size_t x, std::size_t y, std::size_t z, const T& v)
    {
        m_cells[Index(x, y, z)] = v;
    }

    std::size_t GetXSize() const { return m_xSize; }
    std::size_t GetYSize() const { return m_ySize; }
    std::size_t GetZSize() const { return m_zSize; }

private:
    std::size_t Index(std::size_t x, std::size_t y, std::size_t z) const
    {
        return (x * m_ySize + y) * m_zSize + z;
    }

    std::vector<T> m_cells;
    std::size_t m_xSize = 0;
    std::size_t m_ySize = 0;
    std::size_t m_zSize = 0;
};

extern template class CGrid3D<float>;
