// IStatisticSource: the statistics the host's entities can carry.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IStatisticDescriptor.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Simulator
{

/// Finds the statistics that are available for entities.
/// Thread safety is the host's.
class ORVANE_API IStatisticSource
{
public:
    virtual ~IStatisticSource() = default;

    /// The statistic with that data identifier, or an empty pointer when it is not available.
    virtual boost::shared_ptr<const IStatisticDescriptor>
    FindStatistic(int dataIdentifier) const = 0;
};

} // namespace Orvane::Simulator
