// COrvaneEntityFilterParameterFactory: makes the typed attribute parameter for a host attribute.
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/OrvaneEntityFilterParameter.h"
#include "orvane/host/IEntityAttribute.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Orvane::Utility::EntityFilter
{

/// Makes the COrvaneEntityFilterAttribute<T> that matches a host attribute's type code.
/// Thread-safe.
class ORVANE_API COrvaneEntityFilterParameterFactory
{
public:
    /// A new parameter, owned by the caller, for the attribute's type code: 1 double, 2
    /// std::int32_t, 4 std::uint32_t, 8 bool, 16 std::string and 64 unsigned char, each with a
    /// constant made from `value`; 32 a model object with the constant (`objectType`, `value`
    /// as the object name). The accessor is the attribute cast to its typed form; when the host
    /// does not offer that form the parameter is made with an empty accessor (it then compares
    /// false and fails its check). Null for any other code and for an empty attribute.
    /// \throws boost::bad_lexical_cast when `value` does not convert; nothing is made then.
    static COrvaneEntityFilterParameter*
    CreateEntityFilterAttribute(boost::shared_ptr<Orvane::Simulator::IEntityAttribute> attribute,
                                const std::string& objectType, const std::string& value);
};

} // namespace Orvane::Utility::EntityFilter
