// CEnvironmentMapFileManagerItemPlot3D: selecting and reading the Plot3D snapshots of an index.
#include "orvane/environment_maps/EnvironmentMapFileManagerItemPlot3D.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/StandardException.h"
#include "orvane/imported/FDSPlot3DFileReader.h"
#include "orvane/imported/FDSSmvFileReader.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/any.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/make_shared.hpp>

#include <cmath>
#include <locale>

namespace
{

using Orvane::Utility::Notification::CNotificationChannelManager;
using Orvane::Utility::Notification::MessageFormat;
using Orvane::Utility::Notification::NotificationChannelErrorLevels;

// Keeps the snapshot times and quantity names of an index and fills per-layer data caches from the
// snapshot that the simulation time selects. Initialise runs ReadIndex, ReadDimensions and then
// SetUpCache on the existing caches, because each step uses what the earlier ones stored.
// GetQuantityMapCache makes caches on request and ReadFileData hands those made so far to the
// reader, so a cache gets cells only from a read after its creation. File exceptions end here: an
// unreadable index leaves the lists empty for a retry, a snapshot failure goes to the notification
// channel.
void ReportOpenFailure(const Orvane::Exception::FileException& error, std::uint32_t line,
                       const char* function)
{
    CNotificationChannelManager::ProcessMessage(
        std::string(), error.GetMessage(), NotificationChannelErrorLevels::Error,
        static_cast<MessageFormat>(0), boost::any(int(0)), line, __FILE__, function);
}

} // namespace

CEnvironmentMapFileManagerItemPlot3D::CEnvironmentMapFileManagerItemPlot3D(const std::string& file,
                                                                           double zSpan)
    : m_fileName(file), m_folder(boost::filesystem::path(file).parent_path().string()),
      m_zSpan(zSpan)
{
}

CEnvironmentMapFileManagerItemPlot3D::~CEnvironmentMapFileManagerItemPlot3D() = default;

void CEnvironmentMapFileManagerItemPlot3D::ReadIndex()
{
    m_times.clear();
    m_quantities.clear();
    // The remembered lookup is an index into m_quantities, so it must not outlive the list it was
    // found in.
    m_haveLastAsked = false;
    try
    {
        CFDSSmvFileReader index(m_fileName);
        const auto& entries = index.GetPlot3DInformation();
        // An index lists one snapshot per mesh and time; caches are sized from the first
        // entry's file, so only that entry's mesh is used.
        const int mesh = entries.empty() ? 0 : entries.front().m_mesh;
        for (const Plot3DInfo& entry : entries)
        {
            if (entry.m_mesh != mesh)
                continue;
            const std::string name = boost::algorithm::trim_copy(
                std::string(static_cast<const char*>(entry.m_texts[0])));
            m_times.emplace_back(entry.m_time, (boost::filesystem::path(m_folder) / name).string());
        }
        Plot3DInfo first;
        index.GetFirstPlot3D(first);
        // Quantity q has its name in text 3q - 2 and its units in text 3q: 1 and 3 for the first,
        // 13 and 15 for the fifth. It lands at index q - 1, the index that m_layers and m_offGrid
        // use too.
        for (int q = 1; q <= 5; ++q)
        {
            m_quantities.emplace_back(boost::algorithm::trim_copy(std::string(
                                          static_cast<const char*>(first.m_texts[3 * q - 2]))),
                                      std::string(static_cast<const char*>(first.m_texts[3 * q])));
        }
    }
    catch (const Orvane::Exception::FileException&)
    {
        // A missing index is retried by the next AdvanceToTime.
        m_times.clear();
        // Lists filled only in part are dropped; AdvanceToTime takes an empty m_times as the sign
        // to try again.
        m_quantities.clear();
    }
}

// Needs at least one entry in m_times, which Initialise checks. If the file does not open, the
// earlier dimensions and layer height stay.
void CEnvironmentMapFileManagerItemPlot3D::ReadDimensions()
{
    try
    {
        CFDSPlot3DFileReader reader(m_times.front().second);
        if (reader.IsOpen())
        {
            reader.ReadDimensions(m_nx, m_ny, m_nz);
            // A z span of 4.0 over 8 nodes gives layers 0.5 high.
            m_layerHeight = m_zSpan > 0.0 ? m_zSpan / m_nz : 1.0;
        }
    }
    catch (const Orvane::Exception::FileException& error)
    {
        ReportOpenFailure(error, __LINE__, "CEnvironmentMapFileManagerItemPlot3D::Initialise");
    }
}

void CEnvironmentMapFileManagerItemPlot3D::SetUpCache(CEnvironmentMapFileDataCache& cache,
                                                      std::size_t quantity) const
{
    cache.ResetStorages(false);
    // The name list is empty after a failed index read while older caches still exist; they then
    // get empty units.
    cache.m_units = quantity < m_quantities.size() ? m_quantities[quantity].second : std::string();
    cache.m_storage->SetDimensions(VECTOR3{double(m_nx), double(m_ny), 0.0});
}

void CEnvironmentMapFileManagerItemPlot3D::Initialise()
{
    ReadIndex();
    if (!m_times.empty())
        ReadDimensions();
    // Without this, the next AdvanceToTime could find its selection unchanged and leave the
    // emptied caches unfilled.
    m_current = c_none;
    for (std::size_t q = 0; q < 5; ++q)
    {
        if (m_layers[q])
        {
            // Caches are reset in place, not replaced, so pointers already handed out stay in use.
            for (auto& layer : *m_layers[q])
                SetUpCache(*layer.second, q);
        }
        if (m_offGrid[q])
            SetUpCache(*m_offGrid[q], q);
    }
}

void CEnvironmentMapFileManagerItemPlot3D::AdvanceToTime(double time)
{
    if (m_times.empty())
    {
        Initialise();
        if (m_times.empty())
            return;
    }
    // With snapshots at 0, 10 and 20, time 10 stops at first = 1 and selects 0, time 10.5 selects
    // 1, time 25 selects 2, and time 0 selects none. This relies on m_times being in ascending
    // order.
    std::size_t first = 0;
    while (first < m_times.size() && double(m_times[first].first) < time)
        ++first;
    // tk < t <= tk+1 selects k; beyond the last snapshot the last one stays in force.
    const std::size_t selected =
        first == 0 ? c_none : (first == m_times.size() ? m_times.size() - 1 : first - 1);
    if (selected == m_current)
        return;
    if (selected == c_none)
    {
        // The caches keep their cells, but forgetting the selection means that moving forward
        // again rereads the file.
        m_current = c_none;
        return;
    }
    ReadFileData(selected);
    // Set even when the read failed, so the error is reported once and not on every call with the
    // same selection.
    m_current = selected;
}

void CEnvironmentMapFileManagerItemPlot3D::ReadFileData(std::size_t entry)
{
    try
    {
        CFDSPlot3DFileReader reader(m_times[entry].second);
        // A quantity nobody has asked for still has a null layer map here. The off-grid caches are
        // not passed, which keeps them without cells.
        if (reader.IsOpen())
            reader.ReadData(m_layers[0], m_layers[1], m_layers[2], m_layers[3], m_layers[4]);
    }
    catch (const Orvane::Exception::FileException& error)
    {
        ReportOpenFailure(error, __LINE__, "CEnvironmentMapFileManagerItemPlot3D::ReadFileData");
    }
}

boost::shared_ptr<CEnvironmentMapFileDataCache>
CEnvironmentMapFileManagerItemPlot3D::GetQuantityMapCache(const std::string& quantity,
                                                          double height)
{
    if (m_quantities.empty())
        return {};

    // Compares the name as the caller wrote it, before trimming. A name that was not found is
    // remembered as well, as c_none.
    if (!m_haveLastAsked || quantity != m_lastAsked)
    {
        const std::locale locale;
        const std::string asked = boost::algorithm::trim_copy(quantity, locale);
        m_lastQuantity = c_none;
        for (std::size_t q = 0; q < m_quantities.size(); ++q)
        {
            if (boost::algorithm::iequals(m_quantities[q].first, asked, locale))
            {
                m_lastQuantity = q;
                break;
            }
        }
        m_lastAsked = quantity;
        m_haveLastAsked = true;
    }
    const std::size_t q = m_lastQuantity;
    if (q == c_none)
        return {};

    // With layers 0.5 high and 8 nodes, height 1.7 gives 3.4 and so key 3, while height 4.0 gives
    // 8 and is off the grid. NaN stands for a layer height not yet known and fails the range test
    // below.
    const double layer = m_layerHeight > 0.0 ? height / m_layerHeight : std::nan("");
    // Outside the grid (below the floor, at or above the top, or no number at all) a layer
    // would read another quantity's planes or convert without meaning: such a cache stays
    // without cells.
    if (!(layer >= 0.0 && layer < double(m_nz)))
    {
        if (!m_offGrid[q])
        {
            m_offGrid[q] = boost::make_shared<CEnvironmentMapFileDataCache>();
            SetUpCache(*m_offGrid[q], q);
        }
        return m_offGrid[q];
    }

    if (!m_layers[q])
        m_layers[q] = boost::make_shared<LayerMap>();
    // Dropping the fraction makes all heights within one layer share one cache.
    const double key = double(static_cast<std::uint32_t>(layer));
    auto found = m_layers[q]->find(key);
    if (found != m_layers[q]->end())
        return found->second;
    auto cache = boost::make_shared<CEnvironmentMapFileDataCache>();
    m_layers[q]->emplace(key, cache);
    SetUpCache(*cache, q);
    return cache;
}

unsigned CEnvironmentMapFileManagerItemPlot3D::GetQuantityCount()
{
    return 5;
}

boost::shared_ptr<CEnvironmentMapFileDataCache> CEnvironmentMapFileManagerItemPlot3D::GetMapCache()
{
    return {};
}
