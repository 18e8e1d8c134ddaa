// CEnvironmentMapFileDataCache: resetting the storages.
#include "orvane/imported/EnvironmentMapFileDataCache.h"

// Replaces a layer's storages with fresh ones and zeroes the values that describe them.
CEnvironmentMapFileDataCache::CEnvironmentMapFileDataCache() = default;

CEnvironmentMapFileDataCache::~CEnvironmentMapFileDataCache() = default;

void CEnvironmentMapFileDataCache::ResetStorages(bool withNext)
{
    // Copies of this record share the old storage and keep it alive.
    m_storage.reset(new Storage());
    m_min = 0.0f;
    m_max = 0.0f;
    m_primed = false;
    m_nextTime = 0.0;
    if (withNext)
    {
        m_nextStorage.reset(new Storage());
        m_nextMin = 0.0f;
        m_nextMax = 0.0f;
    }
}
