// ISimulationModelObject: an object of the host's simulation model (a target, an origin, ...).
#pragma once

#include "orvane/Export.h"
#include "orvane/host/ObjectIdentifier.h"

#include <string>

namespace Orvane::Model
{

/// An object of the host's model, held as a shared pointer to constant.
/// Thread safety is the host's.
class ORVANE_API ISimulationModelObject
{
public:
    virtual ~ISimulationModelObject() = default;

    /// The object's identifier.
    virtual ObjectIdentifier GetIdentifier() const = 0;
    /// The object's name.
    virtual const std::string& GetName() const = 0;
    /// The name of the object's type, in key form ("PopulatedZone").
    virtual const std::string& GetTypeName() const = 0;
};

} // namespace Orvane::Model
