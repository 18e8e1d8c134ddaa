// CFDSEnvironmentMapSlice: a slice map over the shared item of its file.
#include "orvane/environment_maps/FDSEnvironmentMapSlice.h"

#include "orvane/environment_maps/EnvironmentMapFileManager.h"

// Connects a map to the shared slice item of its file and takes the item's data cache once, so
// queries need not ask the item again.
CFDSEnvironmentMapSlice::CFDSEnvironmentMapSlice(const std::string& file, const VECTOR3& min,
                                                 const VECTOR3& max)
{
    m_item = CEnvironmentMapFileManager::GetInstance().GetItem(
        file, CEnvironmentMapFileManager::KindSlice, 0.0);
    // One fetch is enough because the slice item resets this cache in place.
    if (m_item)
        m_cache = m_item->GetMapCache();
    SetMapExtent(min, max);
}

CFDSEnvironmentMapSlice::~CFDSEnvironmentMapSlice() = default;

boost::shared_ptr<CEnvironmentMapFileDataCache> CFDSEnvironmentMapSlice::GetMapCachePtr() const
{
    return m_cache;
}

const CEnvironmentMapFileDataCache*
CFDSEnvironmentMapSlice::QueryCache(boost::shared_ptr<CEnvironmentMapFileDataCache>&) const
{
    // Leaves the caller's holder empty; m_cache keeps the data alive.
    return m_cache.get();
}
