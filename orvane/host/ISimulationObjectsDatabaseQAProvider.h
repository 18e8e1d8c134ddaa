// ISimulationObjectsDatabaseQAProvider: the host's model database, asked whether objects exist.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/ObjectIdentifier.h"

#include <string>

namespace Orvane::Model
{

/// Answers the quality checks' questions about the objects of the host's model; held as a shared
/// pointer to constant.
/// Thread safety is the host's.
class ORVANE_API ISimulationObjectsDatabaseQAProvider
{
public:
    virtual ~ISimulationObjectsDatabaseQAProvider() = default;

    /// True when an object of that name and type exists; a non-null `found` then receives its
    /// identifier.
    virtual bool ObjectExists(const std::string& name, const std::string& type,
                              ObjectIdentifier* found) const = 0;
};

} // namespace Orvane::Model
