// CFDSEnvironmentMapPlot3D: an environment map of one Plot3D quantity at one height.
#pragma once

#include "orvane/Export.h"
#include "orvane/environment_maps/EnvironmentMapImp.h"

#include <string>

/// The values of one quantity of the Plot3D snapshots of an FDS run at one height, over the
/// file cache's item of the run's Smokeview index. The height is taken from the floor of the
/// FDS domain at z = 0 (see CEnvironmentMapFileManagerItemPlot3D for the layers and the times;
/// Plot3D maps move both ways in time).
/// Not thread-safe.
class ORVANE_API CFDSEnvironmentMapPlot3D : public CEnvironmentMapImp
{
public:
    /// A map over the Smokeview index `file`, covering min to max (max.z − min.z being the
    /// vertical span of the FDS domain), sampling `quantity` at world height `height`. A map is
    /// made also when its files do not exist. The map's layer is asked for at once, so that the
    /// next snapshot the item reads fills it.
    /// Throws boost::filesystem::filesystem_error when the file system cannot be asked about
    /// the path, and std::bad_alloc.
    CFDSEnvironmentMapPlot3D(const std::string& file, VECTOR3 min, VECTOR3 max, double height,
                             const std::string& quantity);
    ~CFDSEnvironmentMapPlot3D() override;

    /// The item's cache of the quantity at the height, asked on every call; empty when the
    /// index names no such quantity.
    boost::shared_ptr<CEnvironmentMapFileDataCache> GetMapCachePtr() const override;

private:
    std::string m_quantity;
    double m_height;
};
