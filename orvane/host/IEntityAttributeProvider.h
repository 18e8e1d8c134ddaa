// IEntityAttributeProvider: the host's account of what the entities carry.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IStatisticSource.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Simulator
{

/// The entity attribute provider; the library holds it as a pointer to constant, not owned.
/// Thread safety is the host's.
class ORVANE_API IEntityAttributeProvider
{
public:
    virtual ~IEntityAttributeProvider() = default;

    /// The statistic source, or an empty pointer when there is none.
    virtual boost::shared_ptr<IStatisticSource> GetStatisticSource() const = 0;
};

} // namespace Orvane::Simulator
