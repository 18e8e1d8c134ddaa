// CEnvironmentMapFileManager: the process-wide cache of the FDS files that environment maps read.
#pragma once

#include "orvane/Export.h"
#include "orvane/environment_maps/EnvironmentMapFileManagerItem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

/// Keeps one item per file name for the whole process, so that every map over one file shares
/// one reading of it and one current time. Items are never removed before the process exits.
/// Not thread-safe: only the creation of the instance is safe against concurrent first use;
/// the cache, its items and their data caches are used from one thread.
class ORVANE_API CEnvironmentMapFileManager
{
public:
    /// The item kinds of `GetItem`.
    enum : std::uint32_t
    {
        KindSlice = 1,
        KindPlot3D = 2,
    };

    /// The process's instance, made on first use and destroyed at exit.
    static CEnvironmentMapFileManager& GetInstance();

    CEnvironmentMapFileManager(const CEnvironmentMapFileManager&) = delete;
    CEnvironmentMapFileManager& operator=(const CEnvironmentMapFileManager&) = delete;

    /// The item stored under `file`, whatever its kind and whatever `zSpan` is given now; else a
    /// new, initialised item: a slice item for kind 1, a Plot3D item over the Smokeview index
    /// `file` for kind 2 (`zSpan` the vertical span its layers divide), stored under `file`. Any
    /// other kind gives an empty pointer and stores nothing. Files that cannot be opened are
    /// handled by the items (see their classes).
    /// Throws boost::filesystem::filesystem_error when the file system cannot be asked about
    /// the path (a name too long, say), and std::bad_alloc; nothing is stored then.
    boost::shared_ptr<CEnvironmentMapFileManagerItem> GetItem(const std::string& file,
                                                              std::uint32_t kind, double zSpan);

private:
    CEnvironmentMapFileManager();
    ~CEnvironmentMapFileManager();

    std::map<std::string, boost::shared_ptr<CEnvironmentMapFileManagerItem>> m_items;
};
