// CEnvironmentMapFileManager: one item per file name for the whole process.
#include "orvane/environment_maps/EnvironmentMapFileManager.h"

#include "orvane/environment_maps/EnvironmentMapFileManagerItemPlot3D.h"
#include "orvane/environment_maps/EnvironmentMapFileManagerItemSlice.h"

#include <boost/make_shared.hpp>

// Hands out shared file items from a map keyed by file name, creating and initialising an item on
// the first request for its name.
CEnvironmentMapFileManager::CEnvironmentMapFileManager() = default;

CEnvironmentMapFileManager::~CEnvironmentMapFileManager() = default;

CEnvironmentMapFileManager& CEnvironmentMapFileManager::GetInstance()
{
    static CEnvironmentMapFileManager s_instance;
    return s_instance;
}

boost::shared_ptr<CEnvironmentMapFileManagerItem>
CEnvironmentMapFileManager::GetItem(const std::string& file, std::uint32_t kind, double zSpan)
{
    // The name alone decides, before the kind is looked at, so a stored item is returned even for
    // an unknown kind.
    const auto found = m_items.find(file);
    if (found != m_items.end())
        return found->second;

    // Still empty when neither kind matches, and returned so before Initialise could be called
    // through it.
    boost::shared_ptr<CEnvironmentMapFileManagerItem> item;
    if (kind == KindSlice)
        item = boost::make_shared<CEnvironmentMapFileManagerItemSlice>(file);
    else if (kind == KindPlot3D)
        item = boost::make_shared<CEnvironmentMapFileManagerItemPlot3D>(file, zSpan);
    else
        return item;
    // Stored only once initialised, so that a failure leaves nothing behind.
    item->Initialise();
    // The map holds its own share, so the item outlives its callers.
    m_items.emplace(file, item);
    return item;
}
