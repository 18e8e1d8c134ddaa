// IEntityTypeDataProvider: the host's entity types by name.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Model
{

/// Knows the entity types of the host's model.
/// Thread safety is the host's.
class ORVANE_API IEntityTypeDataProvider
{
public:
    virtual ~IEntityTypeDataProvider() = default;

    /// Whether an entity type of that name exists.
    virtual bool IsEntityType(const std::string& name) const = 0;
};

} // namespace Orvane::Model
