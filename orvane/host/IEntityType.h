// IEntityType: the type of a simulated entity, as the host describes it.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Simulator
{

/// An entity type of the host's model.
/// Thread safety is the host's.
class ORVANE_API IEntityType
{
public:
    virtual ~IEntityType() = default;

    /// The type's name.
    virtual const std::string& GetName() const = 0;
};

} // namespace Orvane::Simulator
