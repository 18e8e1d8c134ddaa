// CCellStorageManagerImp: the abstract cell store behind a cell storage manager.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/OrvnPtrBase.h"

#include <cstdint>

/// The cell traits of the float store; they carry no code.
struct ORVANE_API CFloatCellTraits
{
};

/// The cell policies of the float store; they carry no code.
struct ORVANE_API CFloatCellPolicies
{
};

/// What `ForEachCell` calls with every existing cell.
/// Not thread-safe.
class ORVANE_API CCellVisitor
{
public:
    /// Called once per existing cell; `cell` is never null.
    virtual void Visit(float* cell) = 0;
    virtual ~CCellVisitor();
};

/// A two-dimensional store of cells addressed by column x (0 to column count − 1) and row y
/// (0 to row count − 1), in which a cell exists once it has been created. Each cell lives on its
/// own on the heap, holds 0 when created and keeps its address until the cells are cleared or
/// the store is destroyed. Coordinates outside the store give a null cell from every access.
/// The dimensions are fixed at construction. The library holds the instance over float.
/// Not thread-safe: one thread at a time per store (the reference count is not atomic either).
template <class T, class Traits, class Policies>
class ORVANE_API CCellStorageManagerImp : public COrvnPtrBase
{
public:
    CCellStorageManagerImp(const CCellStorageManagerImp&) = delete;
    CCellStorageManagerImp& operator=(const CCellStorageManagerImp&) = delete;
    ~CCellStorageManagerImp() override;

    /// The cell at (x, y), or null when it does not exist; creates nothing.
    virtual const T* GetCell(std::uint32_t x, std::uint32_t y) const;
    /// The cell at (x, y), or null when it does not exist; creates nothing.
    virtual T* GetCell(std::uint32_t x, std::uint32_t y);
    /// The cell at (x, y), created holding 0 when missing; null outside the store.
    virtual T* GetOrCreateCell(std::uint32_t x, std::uint32_t y);
    /// Deletes every cell; the dimensions stay.
    virtual void ClearCells() = 0;
    /// Calls the visitor with every existing cell, rows in ascending order and, within a row,
    /// columns in ascending order.
    virtual void ForEachCell(CCellVisitor& visitor) = 0;
    /// As `IterateNextCell`; null in this base.
    virtual T* NextCell(std::uint32_t n, std::uint32_t& column, std::uint32_t& row);
    /// The next existing cell in row-major order, called with n = 0, 1, 2, … in turn; its column
    /// and row are written to the outputs. Null (outputs untouched) once every cell has been
    /// given, and always in this base.
    virtual T* IterateNextCell(std::uint32_t n, std::uint32_t& column, std::uint32_t& row);
    /// The cell at (x, y); when it is missing, null if `noCreate` is set, else a new cell
    /// holding 0. Null outside the store.
    virtual T* AccessCell(std::uint32_t x, std::uint32_t y, bool noCreate) = 0;

    std::uint32_t GetRowCount() const { return m_rowCount; }
    std::uint32_t GetColumnCount() const { return m_columnCount; }

protected:
    CCellStorageManagerImp(std::uint32_t columnCount, std::uint32_t rowCount);

    std::uint32_t m_rowCount;
    std::uint32_t m_columnCount;
};

extern template class CCellStorageManagerImp<float, CFloatCellTraits, CFloatCellPolicies>;
