// CEnvironmentMapImp: cells, world positions and values of an environment map.
#include "orvane/environment_maps/EnvironmentMapImp.h"

#include <cmath>

namespace
{

// Turns world positions into cells and cells into world corners and values, for whatever data
// cache the concrete map supplies. The grid counts come from the cache's current storage and the
// rectangle from SetMapExtent, so cell sizes are worked out anew in each query and follow a change
// of either. Position lookups go through QueryCache, ToCell and CellValue, while time changes go
// to the shared file item. A missing cache is an ordinary state that each query answers with its
// empty result.
bool HasCells(const CEnvironmentMapFileDataCache* cache)
{
    return cache && cache->m_storage && cache->m_storage->GetColumnCount() != 0 &&
           cache->m_storage->GetRowCount() != 0;
}

} // namespace

CEnvironmentMapImp::CEnvironmentMapImp() = default;

CEnvironmentMapImp::~CEnvironmentMapImp() = default;

// The raw pointer is good only while `hold` lives, so callers declare `hold` in their own scope.
const CEnvironmentMapFileDataCache*
CEnvironmentMapImp::QueryCache(boost::shared_ptr<CEnvironmentMapFileDataCache>& hold) const
{
    hold = GetMapCachePtr();
    return hold.get();
}

// With x from 0 to 10 and 5 columns, a cell is 2 wide and column 3 spans 6 to 8. The indices are
// not checked against the grid.
void CEnvironmentMapImp::CellToWorld(unsigned row, unsigned column, VECTOR3& low,
                                     VECTOR3& high) const
{
    const auto cache = GetMapCachePtr();
    if (!HasCells(cache.get()))
        return;
    const double width = (m_max.x - m_min.x) / cache->m_storage->GetColumnCount();
    const double height = (m_max.y - m_min.y) / cache->m_storage->GetRowCount();
    low.x = m_min.x + column * width;
    low.y = m_min.y + row * height;
    // Adding 1.0 in floating point keeps the largest unsigned index from wrapping to 0. The result
    // equals the low edge of the next column, so neighbours meet without a gap.
    high.x = m_min.x + (column + 1.0) * width;
    high.y = m_min.y + (row + 1.0) * height;
}

// Takes the cache as an argument so that GetCellValue can find the cell and read it from the same
// cache with one lookup. The z coordinate is ignored, and row and column are written only on
// success.
bool CEnvironmentMapImp::ToCell(const CEnvironmentMapFileDataCache* cache, const VECTOR3& position,
                                unsigned& row, unsigned& column) const
{
    if (!HasCells(cache))
        return false;
    // Written so that a position that is no number falls outside too.
    if (!(position.x >= m_min.x && position.x <= m_max.x && position.y >= m_min.y &&
          position.y <= m_max.y))
        return false;
    const double width = (m_max.x - m_min.x) / cache->m_storage->GetColumnCount();
    const double height = (m_max.y - m_min.y) / cache->m_storage->GetRowCount();
    // A degenerate extent gives no cell size to divide by.
    if (!(std::isfinite(width) && width > 0.0 && std::isfinite(height) && height > 0.0))
        return false;
    // The checks above rule out negative and NaN quotients, which must not be cast to unsigned.
    // With cells 2 wide from 0, x = 7.5 gives 3.75 and so column 3.
    column = static_cast<unsigned>((position.x - m_min.x) / width);
    row = static_cast<unsigned>((position.y - m_min.y) / height);
    return true;
}

bool CEnvironmentMapImp::WorldToCell(const VECTOR3& position, unsigned& row, unsigned& column) const
{
    boost::shared_ptr<CEnvironmentMapFileDataCache> hold;
    return ToCell(QueryCache(hold), position, row, column);
}

void CEnvironmentMapImp::UpdateCachedData(double time)
{
    // A map without an item ignores time changes.
    if (m_item)
        m_item->AdvanceToTime(time);
}

void CEnvironmentMapImp::Initialise()
{
    if (m_item)
        m_item->Initialise();
}

float CEnvironmentMapImp::GetMinDataValue() const
{
    const auto cache = GetMapCachePtr();
    return cache ? cache->m_min : 0.0f;
}

float CEnvironmentMapImp::GetMaxDataValue() const
{
    const auto cache = GetMapCachePtr();
    return cache ? cache->m_max : 0.0f;
}

std::string CEnvironmentMapImp::GetUnits()
{
    const auto cache = GetMapCachePtr();
    return cache ? cache->m_units : std::string("Unknown");
}

// Stored unchecked: with min above max on x or y, no position is inside and WorldToCell returns
// false.
void CEnvironmentMapImp::SetMapExtent(const VECTOR3& min, const VECTOR3& max)
{
    m_min = min;
    m_max = max;
}

unsigned CEnvironmentMapImp::GetMapXCellCount() const
{
    const auto cache = GetMapCachePtr();
    return cache && cache->m_storage ? cache->m_storage->GetColumnCount() : 0u;
}

unsigned CEnvironmentMapImp::GetMapYCellCount() const
{
    const auto cache = GetMapCachePtr();
    return cache && cache->m_storage ? cache->m_storage->GetRowCount() : 0u;
}

float CEnvironmentMapImp::CellValue(const CEnvironmentMapFileDataCache* cache, unsigned row,
                                    unsigned column)
{
    if (!cache || !cache->m_storage || !cache->m_storage->GetImp())
        return 0.0f;
    const auto* imp = cache->m_storage->GetImp();
    // The storage takes the column first, the reverse of this class's (row, column) order. A null
    // cell reads as 0.0.
    const float* cell = imp->GetCell(column, row);
    return cell ? *cell : 0.0f;
}

float CEnvironmentMapImp::GetCellValue(unsigned row, unsigned column) const
{
    boost::shared_ptr<CEnvironmentMapFileDataCache> hold;
    return CellValue(QueryCache(hold), row, column);
}

float CEnvironmentMapImp::GetCellValue(const VECTOR3& position) const
{
    boost::shared_ptr<CEnvironmentMapFileDataCache> hold;
    const CEnvironmentMapFileDataCache* cache = QueryCache(hold);
    unsigned row = 0;
    unsigned column = 0;
    // Calls ToCell directly, so an override of WorldToCell does not affect this lookup.
    if (!ToCell(cache, position, row, column))
        return 0.0f;
    return CellValue(cache, row, column);
}

boost::shared_ptr<CEnvironmentMapImp::Storage> CEnvironmentMapImp::GetMap()
{
    const auto cache = GetMapCachePtr();
    // The caller shares the live storage, not a copy; later reads of the file can change its
    // values.
    return cache ? cache->m_storage : boost::shared_ptr<Storage>();
}

boost::shared_ptr<const CEnvironmentMapImp::Storage> CEnvironmentMapImp::GetMap() const
{
    const auto cache = GetMapCachePtr();
    return cache ? boost::shared_ptr<const Storage>(cache->m_storage)
                 : boost::shared_ptr<const Storage>();
}
