// IEntityAttributeEx: the typed accessor of an entity attribute.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttribute.h"

#include <boost/function.hpp>

#include <string>
#include <vector>

namespace Orvane::Simulator
{

/// An attribute whose values are of type T; an attribute reporting the type code of T is
/// reachable as this by dynamic cast.
/// Thread safety is the host's.
template <typename T>
class ORVANE_API IEntityAttributeEx : public IEntityAttribute
{
public:
    /// The restriction kind of a list of acceptable values.
    static constexpr int RestrictionAcceptableValues = 2;

    ~IEntityAttributeEx() override = default;

    /// 2 when a list of acceptable values exists.
    virtual int GetRestrictionKind() const = 0;
    /// The entity's value.
    virtual T GetValue(const IEntity* entity) const = 0;
    /// The acceptable values (see GetRestrictionKind).
    virtual const std::vector<T>& GetAcceptableValues() const = 0;
    /// A non-empty function giving an entity's value; the filters keep it and call it on each
    /// evaluation.
    virtual boost::function<T(const IEntity*)> GetValueFunction() const = 0;
    /// For the model-object attribute only: the object type assumed when a filter names none.
    /// Other attributes need not replace it; it then answers an empty text.
    virtual const std::string& GetDefaultObjectType() const
    {
        static const std::string none;
        return none;
    }
};

} // namespace Orvane::Simulator
