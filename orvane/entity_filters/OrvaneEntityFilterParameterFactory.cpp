// COrvaneEntityFilterParameterFactory: the type-code dispatch.
#include "orvane/entity_filters/OrvaneEntityFilterParameterFactory.h"

#include "orvane/entity_filters/OrvaneEntityFilterAttribute.h"

#include <boost/pointer_cast.hpp>

namespace Orvane::Utility::EntityFilter
{

namespace
{

// Turns a host attribute and a text into a typed parameter, choosing the value type by the
// attribute's type code. The switch converts the text into a constant first, and MakeAttribute
// takes T from that constant, so the accessor cast and the constant cannot differ in type.
template <typename T>
COrvaneEntityFilterParameter*
MakeAttribute(const boost::shared_ptr<Orvane::Simulator::IEntityAttribute>& attribute,
              const COrvaneEntityFilterValue<T>& value)
{
    return new COrvaneEntityFilterAttribute<T>(
        boost::dynamic_pointer_cast<Orvane::Simulator::IEntityAttributeEx<T>>(attribute), value);
}

} // namespace

COrvaneEntityFilterParameter* COrvaneEntityFilterParameterFactory::CreateEntityFilterAttribute(
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute> attribute, const std::string& objectType,
    const std::string& value)
{
    if (!attribute)
        return nullptr;
    using Object = boost::shared_ptr<const Orvane::Model::ISimulationModelObject>;
    // Codes are compared whole, not as bit flags: 3 matches neither 1 nor 2 and gives null.
    switch (attribute->GetTypeCode())
    {
    case 1:
        return MakeAttribute(attribute, COrvaneEntityFilterValue<double>(value));
    case 2:
        return MakeAttribute(attribute, COrvaneEntityFilterValue<std::int32_t>(value));
    case 4:
        return MakeAttribute(attribute, COrvaneEntityFilterValue<std::uint32_t>(value));
    case 8:
        return MakeAttribute(attribute, COrvaneEntityFilterValue<bool>(value));
    case 16:
        return MakeAttribute(attribute, COrvaneEntityFilterValue<std::string>(value));
    case 32:
        // Only this case reads objectType. No text is converted, so a name that matches no object
        // is accepted here and found by the value's QA.
        return MakeAttribute(attribute, COrvaneEntityFilterValue<Object>(objectType, value));
    case 64:
        return MakeAttribute(attribute, COrvaneEntityFilterValue<unsigned char>(value));
    default:
        return nullptr;
    }
}

} // namespace Orvane::Utility::EntityFilter
