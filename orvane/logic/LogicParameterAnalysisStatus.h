// CLogicParameterAnalysisStatus: the host's account of one analysis, for quality checks.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEnvironmentStatisticDescriptor.h"
#include "orvane/host/IStatisticDescriptor.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Utility::Logic
{

/// One analysis: whether it is enabled, which standard statistics it computes (one bit each)
/// and its other and environment statistics. The host fills a vector of these for every quality
/// check of a condition; the checks only read it.
/// Thread-compatible.
struct ORVANE_API CLogicParameterAnalysisStatus
{
    std::string m_analysisName;
    bool m_enabled = false;
    std::uint32_t m_standardStatistics = 0;
    std::vector<boost::shared_ptr<Orvane::Simulator::IStatisticDescriptor>> m_statistics;
    std::vector<boost::shared_ptr<Orvane::Simulator::IEnvironmentStatisticDescriptor>>
        m_environmentStatistics;
};

} // namespace Orvane::Utility::Logic
