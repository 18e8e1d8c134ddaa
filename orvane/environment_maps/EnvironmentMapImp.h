// CEnvironmentMapImp: a floor-plan field of FDS values over a world rectangle.
#pragma once

#include "orvane/Export.h"
#include "orvane/environment_maps/EnvironmentMapFileManagerItem.h"
#include "orvane/imported/CellStorageManager.h"
#include "orvane/imported/EnvironmentMapFileDataCache.h"
#include "orvane/imported/Vector3.h"

#include <boost/shared_ptr.hpp>

#include <string>

/// A two-dimensional field over the rectangle min to max of the world's x-y plane that changes
/// with simulation time: one value per cell, the grid (column and row counts) being that of the
/// file data of the current time, whatever the extent. Cells are (row, column): the row along
/// world y, the column along world x. Every query answers from the data cache that the concrete
/// map supplies; without one it gives the empty results: 0 cells, 0.0 values and extremes,
/// "Unknown" units, an empty storage and `WorldToCell` false.
/// Not thread-safe: maps, and the file cache behind them, are used from one thread.
class ORVANE_API CEnvironmentMapImp
{
public:
    using Storage = CFloatCellStorageManager;

    /// No file item, zero extents.
    CEnvironmentMapImp();
    CEnvironmentMapImp(const CEnvironmentMapImp&) = default;
    CEnvironmentMapImp& operator=(const CEnvironmentMapImp&) = default;
    CEnvironmentMapImp(CEnvironmentMapImp&&) = default;
    CEnvironmentMapImp& operator=(CEnvironmentMapImp&&) = default;
    virtual ~CEnvironmentMapImp();

    /// The world corners of cell (row, column): low = min + (column, row) · cell size, high one
    /// cell further; z is not written. Without data (no cache or no cells in the grid) nothing
    /// is written.
    virtual void CellToWorld(unsigned row, unsigned column, VECTOR3& low, VECTOR3& high) const;
    /// The cell of `position`, truncating (position − min) / cell size; the bounds belong to
    /// the map, so a position on the maximum edge gives the count, one past the last cell.
    /// False outside the rectangle (or for a position that is no number), without a data cache,
    /// with no cells in the grid, or when the cell size is not finite and positive.
    virtual bool WorldToCell(const VECTOR3& position, unsigned& row, unsigned& column) const;
    /// Moves the shared file item, and so every map over the same file, to `time`.
    /// Throws what the item's AdvanceToTime throws.
    virtual void UpdateCachedData(double time);
    /// Starts the shared file item over.
    /// Throws what the item's Initialise throws.
    virtual void Initialise();
    /// The smallest and largest value loaded; 0.0 without a data cache.
    virtual float GetMinDataValue() const;
    virtual float GetMaxDataValue() const;
    /// The units text of the data; "Unknown" without a data cache.
    virtual std::string GetUnits();
    /// The data cache of the current time, or an empty pointer.
    virtual boost::shared_ptr<CEnvironmentMapFileDataCache> GetMapCachePtr() const = 0;

    void SetMapExtent(const VECTOR3& min, const VECTOR3& max);
    VECTOR3 GetWorldExtentMin() const { return m_min; }
    VECTOR3 GetWorldExtentMax() const { return m_max; }
    /// The column and row counts of the current storage; 0 without a data cache.
    unsigned GetMapXCellCount() const;
    unsigned GetMapYCellCount() const;
    /// The value of cell (row, column); 0.0 for a cell never loaded or outside the grid.
    float GetCellValue(unsigned row, unsigned column) const;
    /// The value of the cell at `position`; 0.0 when `WorldToCell` fails.
    float GetCellValue(const VECTOR3& position) const;
    /// The current storage, or an empty pointer without a data cache.
    boost::shared_ptr<Storage> GetMap();
    boost::shared_ptr<const Storage> GetMap() const;

protected:
    /// The data cache of a query, kept alive for the query either by the map itself or through
    /// `hold`; the default takes `GetMapCachePtr` into `hold`. A map that owns its cache
    /// answers without touching `hold`, which spares a query the shared count.
    virtual const CEnvironmentMapFileDataCache*
    QueryCache(boost::shared_ptr<CEnvironmentMapFileDataCache>& hold) const;

    boost::shared_ptr<CEnvironmentMapFileManagerItem> m_item;
    VECTOR3 m_min;
    VECTOR3 m_max;

private:
    static float CellValue(const CEnvironmentMapFileDataCache* cache, unsigned row,
                           unsigned column);
    bool ToCell(const CEnvironmentMapFileDataCache* cache, const VECTOR3& position, unsigned& row,
                unsigned& column) const;
};
