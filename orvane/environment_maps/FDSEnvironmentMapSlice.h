// CFDSEnvironmentMapSlice: an environment map of the values of one FDS slice file.
#pragma once

#include "orvane/Export.h"
#include "orvane/environment_maps/EnvironmentMapImp.h"

#include <string>

/// The values of one slice file, over the file cache's item of that file. Slice maps never step
/// back in time: the values are those of the latest step at or before the greatest time asked
/// so far (see CEnvironmentMapFileManagerItemSlice); `Initialise` starts over.
/// Not thread-safe.
class ORVANE_API CFDSEnvironmentMapSlice : public CEnvironmentMapImp
{
public:
    /// A map over the slice file `file`, covering min to max. A map is made also when the file
    /// does not exist; when the name is already held by a Plot3D item, it has no data cache.
    /// Throws boost::filesystem::filesystem_error when the file system cannot be asked about
    /// the path, and std::bad_alloc.
    CFDSEnvironmentMapSlice(const std::string& file, const VECTOR3& min, const VECTOR3& max);
    /// Copies share the file item and the data cache; a moved-from map has no data cache.
    CFDSEnvironmentMapSlice(const CFDSEnvironmentMapSlice&) = default;
    CFDSEnvironmentMapSlice& operator=(const CFDSEnvironmentMapSlice&) = default;
    CFDSEnvironmentMapSlice(CFDSEnvironmentMapSlice&&) = default;
    CFDSEnvironmentMapSlice& operator=(CFDSEnvironmentMapSlice&&) = default;
    ~CFDSEnvironmentMapSlice() override;

    /// The data cache taken from the item at construction.
    boost::shared_ptr<CEnvironmentMapFileDataCache> GetMapCachePtr() const override;

protected:
    /// The cache the map holds, without a count taken.
    const CEnvironmentMapFileDataCache*
    QueryCache(boost::shared_ptr<CEnvironmentMapFileDataCache>& hold) const override;

private:
    boost::shared_ptr<CEnvironmentMapFileDataCache> m_cache;
};
