// CFDSPlot3DFileReader: the five quantities of an FDS Plot3D file, into a grid or layer caches.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/EnvironmentMapFileDataCache.h"
#include "orvane/imported/FDSFileReaderBase.h"
#include "orvane/imported/FDSPlot3DDataPoint.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

/// Reads a Plot3D file: the node counts NX, NY, NZ, four floats that are skipped, then five
/// blocks of NX·NY·NZ values, one per quantity, each i fastest, then j, then k.
///
/// Dimensions below 1, or whose five blocks do not fit in the file, mark a corrupt or foreign
/// file: it holds no data (dimensions 0, an empty grid, no cells for any layer). Values that
/// cannot be read count as 0. A reader serves one `ReadData`.
/// Not thread-safe: one thread at a time per reader.
class ORVANE_API CFDSPlot3DFileReader : public CFDSFileReaderBase
{
public:
    /// Layer index k (a whole number held in a double) to the cache that receives plane k.
    using LayerMap = std::map<double, boost::shared_ptr<CEnvironmentMapFileDataCache>>;
    using LayerMapPtr = boost::shared_ptr<LayerMap>;

    /// Opens the file; every series minimum is the largest finite float and every series
    /// maximum the lowest.
    /// Throws what CFDSFileReaderBase's constructor throws.
    explicit CFDSPlot3DFileReader(const std::string& path);
    ~CFDSPlot3DFileReader() override;

    /// The node counts of the file (0, 0, 0 for a file that holds no data); the stream is at
    /// the start of the file afterwards. Does nothing when the stream is not open.
    void ReadDimensions(int& nx, int& ny, int& nz);
    /// Resizes `grid` to NX by NY by NZ and stores quantity q as value q − 1 of each point
    /// (i, j, k), updating the series minima and maxima; a file without data gives an empty
    /// grid. Reads from the current position, the start for a fresh reader.
    /// Throws std::bad_alloc when the grid cannot be had.
    void ReadData(CGrid3D<CFDSPlot3DDataPoint>& grid);
    /// For each quantity whose map is set, fills the current storage of each layer cache with
    /// plane k of that quantity (cell (i, j)) and sets the cache's minimum and maximum to those
    /// of the plane. A key that is no whole number from 0 to NZ − 1 gets no cells and nothing
    /// is read for it. Reads from the current position, the start for a fresh reader.
    void ReadData(LayerMapPtr quantity1, LayerMapPtr quantity2, LayerMapPtr quantity3,
                  LayerMapPtr quantity4, LayerMapPtr quantity5);
    /// With the stream at the start of one quantity block of planes of NX by NY values, fills
    /// the caches of `layers` as `ReadData` does; the stream stands after the last plane read.
    /// Keys beyond the planes of the file's last dimensions read (or, before any, beyond what
    /// the file holds) get no cells.
    void ReadDataImmediate(const LayerMapPtr& layers, int nx, int ny);

    /// The smallest or largest value of quantity `index` (0 to 4) that the grid-filling
    /// `ReadData` has read; 0.0 for an index of 5 or more.
    float GetSeriesMinValue(std::uint32_t index) const;
    float GetSeriesMaxValue(std::uint32_t index) const;

private:
    /// Reads record 1 and checks the dimensions against the file; false (dimensions 0) for a
    /// corrupt or foreign header.
    bool ReadCheckedDimensions(int& nx, int& ny, int& nz);

    float m_seriesMin[5];
    float m_seriesMax[5];
    // The planes of each quantity block, known once record 1 has been read.
    std::int64_t m_planes = -1;
};
