// CEnvironmentMapFileManagerItemSlice: stepping a slice file forward through time.
#include "orvane/environment_maps/EnvironmentMapFileManagerItemSlice.h"

#include "orvane/core/StandardException.h"
#include "orvane/imported/FDSSliceFileReader.h"

#include <boost/make_shared.hpp>

#include <utility>

// Steps through a slice file with two storages that trade places: one holds the current step, the
// other the step read ahead. AdvanceToTime opens the file through Initialise if needed, then swaps
// and reads until the step ahead lies later than the time asked. The cache object is made once and
// reset in place, so maps may keep their pointer to it.
CEnvironmentMapFileManagerItemSlice::CEnvironmentMapFileManagerItemSlice(const std::string& file)
    : m_fileName(file), m_cache(boost::make_shared<CEnvironmentMapFileDataCache>())
{
}

CEnvironmentMapFileManagerItemSlice::~CEnvironmentMapFileManagerItemSlice() = default;

void CEnvironmentMapFileManagerItemSlice::Initialise()
{
    try
    {
        m_reader = std::make_unique<CFDSSliceFileReader>(m_fileName);
    }
    catch (const Orvane::Exception::FileException&)
    {
        // A missing file is retried by the next AdvanceToTime; the old reader, if any, stays.
    }
    m_cache->ResetStorages(true);
    if (m_reader && m_reader->IsOpen())
    {
        m_reader->ReadHeader();
        m_cache->m_units = m_reader->GetUnits();
        const VECTOR3 extent{double(m_reader->GetXDimension()), double(m_reader->GetYDimension()),
                             0.0};
        m_cache->m_storage->SetDimensions(extent);
        // Both storages need the same size because they swap roles at each step.
        m_cache->m_nextStorage->SetDimensions(extent);
    }
}

void CEnvironmentMapFileManagerItemSlice::ReadNextSliceStep()
{
    m_cache->m_nextTime = double(m_reader->ReadTimestep(*m_cache->m_nextStorage));
    m_cache->m_nextMin = m_reader->GetTimeStepMinValue();
    m_cache->m_nextMax = m_reader->GetTimeStepMaxValue();
    // A negative time means that no step was read; the cache is then not marked as primed.
    if (m_cache->m_nextTime >= 0.0)
        m_cache->m_primed = true;
}

void CEnvironmentMapFileManagerItemSlice::AdvanceToTime(double time)
{
    if (!m_reader || !m_reader->IsOpen())
    {
        Initialise();
        if (!m_reader || !m_reader->IsOpen())
            return;
    }
    // Reading again when a step is already waiting would overwrite it before it became current.
    if (!m_cache->m_primed)
        ReadNextSliceStep();
    // With steps at 0, 1 and 2, a first call for 1.5 makes 0 and then 1 current and leaves 2
    // waiting. A negative next time ends the loop, so the last step stays current.
    while (m_cache->m_nextTime >= 0.0 && time >= m_cache->m_nextTime)
    {
        if (m_cache->m_primed)
        {
            // Only the pointers are exchanged. A storage obtained earlier through GetMap becomes
            // the target of the next read.
            std::swap(m_cache->m_storage, m_cache->m_nextStorage);
            m_cache->m_min = m_cache->m_nextMin;
            m_cache->m_max = m_cache->m_nextMax;
        }
        ReadNextSliceStep();
    }
}

unsigned CEnvironmentMapFileManagerItemSlice::GetQuantityCount()
{
    return 1;
}

boost::shared_ptr<CEnvironmentMapFileDataCache>
CEnvironmentMapFileManagerItemSlice::GetQuantityMapCache(const std::string&, double)
{
    return {};
}

boost::shared_ptr<CEnvironmentMapFileDataCache> CEnvironmentMapFileManagerItemSlice::GetMapCache()
{
    return m_cache;
}
