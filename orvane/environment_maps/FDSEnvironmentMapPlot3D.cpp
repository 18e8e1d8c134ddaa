// CFDSEnvironmentMapPlot3D: a Plot3D map over the shared item of its index.
#include "orvane/environment_maps/FDSEnvironmentMapPlot3D.h"

#include "orvane/environment_maps/EnvironmentMapFileManager.h"

CFDSEnvironmentMapPlot3D::CFDSEnvironmentMapPlot3D(const std::string& file, VECTOR3 min,
                                                   VECTOR3 max, double height,
                                                   const std::string& quantity)
    : m_quantity(quantity), m_height(height)
{
    m_item = CEnvironmentMapFileManager::GetInstance().GetItem(
        file, CEnvironmentMapFileManager::KindPlot3D, max.z - min.z);
    SetMapExtent(min, max);
    // The item fills only the layers asked for when it reads a snapshot: asking now lets the
    // first UpdateCachedData fill this map's layer.
    if (m_item)
        m_item->GetQuantityMapCache(m_quantity, m_height);
}

CFDSEnvironmentMapPlot3D::~CFDSEnvironmentMapPlot3D() = default;

boost::shared_ptr<CEnvironmentMapFileDataCache> CFDSEnvironmentMapPlot3D::GetMapCachePtr() const
{
    return m_item ? m_item->GetQuantityMapCache(m_quantity, m_height)
                  : boost::shared_ptr<CEnvironmentMapFileDataCache>();
}
