// CEnvironmentMapFileManagerItemSlice: a slice file of the environment-map file cache.
#pragma once

#include "orvane/Export.h"
#include "orvane/environment_maps/EnvironmentMapFileManagerItem.h"

#include <memory>
#include <string>

class CFDSSliceFileReader;

/// The time steps of one slice file in one data cache: the current storage holds the latest
/// step whose time is at or before the greatest time asked so far, the next storage the step
/// after it, read ahead. Steps only move forward: a smaller time than before changes nothing,
/// and after the last step that step stays current; `Initialise` starts over from the first.
/// A file that cannot be opened leaves the cache without cells, and every `AdvanceToTime`
/// tries to open it again.
/// Not thread-safe.
class ORVANE_API CEnvironmentMapFileManagerItemSlice : public CEnvironmentMapFileManagerItem
{
public:
    /// No reader yet and a new, empty data cache; call `Initialise` to open the file.
    explicit CEnvironmentMapFileManagerItemSlice(const std::string& file);
    ~CEnvironmentMapFileManagerItemSlice() override;

    /// Makes current the latest step at or before `time`, when it is later than the current.
    /// Throws std::bad_alloc.
    void AdvanceToTime(double time) override;
    /// Reopens the file (keeping the old reader when that fails), empties both storages and,
    /// with an open file, reads the header: units, and NX by NY storages.
    /// Throws boost::filesystem::filesystem_error when the file system cannot be asked about
    /// the path, and std::bad_alloc.
    void Initialise() override;
    /// 1.
    unsigned GetQuantityCount() override;
    /// Always empty.
    boost::shared_ptr<CEnvironmentMapFileDataCache> GetQuantityMapCache(const std::string& quantity,
                                                                        double height) override;
    /// The data cache, made with the item.
    boost::shared_ptr<CEnvironmentMapFileDataCache> GetMapCache() override;

private:
    void ReadNextSliceStep();

    std::string m_fileName;
    std::unique_ptr<CFDSSliceFileReader> m_reader;
    boost::shared_ptr<CEnvironmentMapFileDataCache> m_cache;
};
