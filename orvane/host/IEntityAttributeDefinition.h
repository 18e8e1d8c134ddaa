// IEntityAttributeDefinition: the host's catalogue of the attributes its entities carry.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEntityAttribute.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Simulator
{

/// All attributes of the host's entities; held as a shared pointer.
/// Thread safety is the host's.
class ORVANE_API IEntityAttributeDefinition
{
public:
    virtual ~IEntityAttributeDefinition() = default;

    /// All attributes, none null.
    virtual const std::vector<boost::shared_ptr<IEntityAttribute>>& GetAttributes() const = 0;
    /// The attribute with that identifier, or an empty pointer.
    virtual boost::shared_ptr<IEntityAttribute> GetAttribute(std::uint32_t identifier) const = 0;
    /// The attribute with that name, or an empty pointer.
    virtual boost::shared_ptr<IEntityAttribute> GetAttribute(const std::string& name) const = 0;
};

} // namespace Orvane::Simulator
