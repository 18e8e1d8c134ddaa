// IEntity: a simulated entity of the host.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEntityType.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Simulator
{

/// A simulated entity. The host's entity object is also its statistics record
/// (CStatCountDataBase): the library reaches one from the other by dynamic cast.
/// Thread safety is the host's.
class ORVANE_API IEntity
{
public:
    virtual ~IEntity() = default;

    /// The entity's type; may be empty.
    virtual boost::shared_ptr<IEntityType> GetEntityType() const = 0;
};

} // namespace Orvane::Simulator
