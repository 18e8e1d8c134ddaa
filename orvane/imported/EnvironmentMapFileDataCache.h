// CEnvironmentMapFileDataCache: the data of one environment-map layer at the current time.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/CellStorageManager.h"

#include <boost/shared_ptr.hpp>

#include <string>

/// The values of one layer at the current time: the current storage with the minimum and
/// maximum of its values, and, for slice files, the time step read ahead into the next storage.
/// The FDS readers fill the current storage; the file cache owns the record. Everything is zero
/// or empty when the record is made.
/// Not thread-safe: one thread at a time per record.
class ORVANE_API CEnvironmentMapFileDataCache
{
public:
    using Storage = CFloatCellStorageManager;

    CEnvironmentMapFileDataCache();
    CEnvironmentMapFileDataCache(const CEnvironmentMapFileDataCache&) = default;
    CEnvironmentMapFileDataCache& operator=(const CEnvironmentMapFileDataCache&) = default;
    virtual ~CEnvironmentMapFileDataCache();

    /// A new current storage (dense, no implementation yet), minimum and maximum 0, not primed,
    /// next time 0; with `withNext` also a new next storage and next minimum and maximum 0,
    /// otherwise the next storage stays.
    /// Throws std::bad_alloc when a storage cannot be had.
    void ResetStorages(bool withNext);

    std::string m_units;
    boost::shared_ptr<Storage> m_storage;
    float m_min = 0.0f;
    float m_max = 0.0f;
    /// The next storage holds a time step read ahead.
    bool m_primed = false;
    /// The time of the step in the next storage; negative when the file has no further step.
    double m_nextTime = 0.0;
    boost::shared_ptr<Storage> m_nextStorage;
    float m_nextMin = 0.0f;
    float m_nextMax = 0.0f;
};
