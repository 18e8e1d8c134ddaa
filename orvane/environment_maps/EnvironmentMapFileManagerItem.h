// CEnvironmentMapFileManagerItem: one FDS file of the environment-map file cache.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/EnvironmentMapFileDataCache.h"

#include <boost/shared_ptr.hpp>

#include <string>

/// One file (a Smokeview index for Plot3D snapshots, or a slice file) shared by every
/// environment map over it: it moves through time and keeps the values of the current time in
/// data caches. Items are made and kept by CEnvironmentMapFileManager.
/// Not thread-safe: items and their caches are used from one thread.
class ORVANE_API CEnvironmentMapFileManagerItem
{
public:
    CEnvironmentMapFileManagerItem() = default;
    CEnvironmentMapFileManagerItem(const CEnvironmentMapFileManagerItem&) = delete;
    CEnvironmentMapFileManagerItem& operator=(const CEnvironmentMapFileManagerItem&) = delete;
    virtual ~CEnvironmentMapFileManagerItem();

    /// Brings the data caches to simulation time `time` (seconds).
    virtual void AdvanceToTime(double time) = 0;
    /// (Re)opens the file and starts over; the caches lose their values.
    virtual void Initialise() = 0;
    /// The number of quantities: 5 for Plot3D snapshots, 1 for a slice.
    virtual unsigned GetQuantityCount() = 0;
    /// The cache of `quantity` at world height `height`; always empty for a slice.
    virtual boost::shared_ptr<CEnvironmentMapFileDataCache>
    GetQuantityMapCache(const std::string& quantity, double height) = 0;
    /// The slice's data cache; always empty for Plot3D snapshots.
    virtual boost::shared_ptr<CEnvironmentMapFileDataCache> GetMapCache() = 0;
};
