// CEnvironmentMapFileManagerItemPlot3D: the Plot3D snapshots of a Smokeview index in the file
// cache.
#pragma once

#include "orvane/Export.h"
#include "orvane/environment_maps/EnvironmentMapFileManagerItem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// The Plot3D snapshots that a Smokeview index lists, with one data cache per (quantity,
/// layer) that a map has asked for.
///
/// Times: with snapshot times t0 < t1 < … < tn, a time t with tk < t ≤ tk+1 selects snapshot
/// k, a time beyond tn selects tn, and a time at or before t0 selects nothing (the caches keep
/// what they hold). A snapshot file is read only when the selection changes, and time may move
/// both ways.
///
/// Layers: a height h is layer h / (z span / NZ), truncated, which assumes the floor at z = 0
/// and takes NZ as the file's node count along z; a zero z span gives a layer height of 1.0.
/// A negative, non-finite or too-high height (a layer outside 0 to NZ − 1) gives a cache that
/// never receives cells.
///
/// Meshes: only the snapshots of the first listed entry's mesh are used; every snapshot file
/// is expected to have the dimensions of the first.
///
/// Files: snapshot names are joined to the index's folder. An index that cannot be read
/// leaves the item without snapshots (every `AdvanceToTime` tries again); a snapshot that
/// cannot be opened is reported on the error channel of the notification hub, once per change
/// of selection, and the caches keep their earlier values.
/// Not thread-safe.
class ORVANE_API CEnvironmentMapFileManagerItemPlot3D : public CEnvironmentMapFileManagerItem
{
public:
    /// No snapshots yet; call `Initialise` to read the index `file`.
    CEnvironmentMapFileManagerItemPlot3D(const std::string& file, double zSpan);
    ~CEnvironmentMapFileManagerItemPlot3D() override;

    /// Selects the snapshot of `time` and reads it when the selection changes.
    /// Throws boost::filesystem::filesystem_error when the file system cannot be asked about
    /// a path, and std::bad_alloc.
    void AdvanceToTime(double time) override;
    /// Rebuilds the snapshot and quantity lists from the index, rereads the dimensions from the
    /// first snapshot, empties every cache and forgets the selection.
    /// Throws boost::filesystem::filesystem_error when the file system cannot be asked about
    /// a path, and std::bad_alloc.
    void Initialise() override;
    /// 5.
    unsigned GetQuantityCount() override;
    /// The cache of `quantity` (compared with the index's names trimmed at both ends and
    /// without regard to case) at `height`, made on first request without cells; empty when
    /// the index names no such quantity. A new cache receives cells at the next read of a
    /// snapshot.
    /// Throws std::bad_alloc.
    boost::shared_ptr<CEnvironmentMapFileDataCache> GetQuantityMapCache(const std::string& quantity,
                                                                        double height) override;
    /// Always empty.
    boost::shared_ptr<CEnvironmentMapFileDataCache> GetMapCache() override;

    /// The layer height: z span / NZ, or 1.0 for a zero z span; 0.0 until a snapshot's
    /// dimensions have been read.
    double GetLayerHeight() const { return m_layerHeight; }

private:
    using LayerMap = std::map<double, boost::shared_ptr<CEnvironmentMapFileDataCache>>;

    void ReadIndex();
    void ReadDimensions();
    void ReadFileData(std::size_t entry);
    void SetUpCache(CEnvironmentMapFileDataCache& cache, std::size_t quantity) const;

    static constexpr std::size_t c_none = static_cast<std::size_t>(-1);

    std::string m_fileName;
    std::string m_folder;
    std::vector<std::pair<float, std::string>> m_times;
    // An index into m_times, or c_none.
    std::size_t m_current = c_none;
    std::vector<std::pair<std::string, std::string>> m_quantities;
    int m_nx = 0;
    int m_ny = 0;
    int m_nz = 0;
    double m_layerHeight = 0.0;
    boost::shared_ptr<LayerMap> m_layers[5];
    // The caches of heights outside the grid, one per quantity; never read into.
    boost::shared_ptr<CEnvironmentMapFileDataCache> m_offGrid[5];
    double m_zSpan;
    // The last name asked for and the quantity it found, so that a map asking on every query
    // compares names once.
    bool m_haveLastAsked = false;
    std::string m_lastAsked;
    std::size_t m_lastQuantity = 0;
};
