// Tests of the factory of term-object filter parameters: the type-code dispatch and its failures.
#include "orvane/entity_filters/OrvaneEntityFilterParameterFactory.h"

#include "orvane/entity_filters/OrvaneEntityFilterAttribute.h"

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using namespace Orvane::Utility::EntityFilter;
using Orvane::Model::ISimulationModelObject;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeEntity;
using Orvane::Test::FakeEntityAttribute;
using Orvane::Test::FakeModelObject;
using Orvane::Test::FakeObjectsDatabase;
using Orvane::Test::MakeStandardDefinition;
using Factory = COrvaneEntityFilterParameterFactory;
using Object = boost::shared_ptr<const ISimulationModelObject>;
using QARef = Notification::CNotificationChannelMessageQARef;

// The factory returns a raw pointer that the caller owns. Wrapping it at once frees it when an
// expectation fails and the test returns early.
std::unique_ptr<COrvaneEntityFilterParameter>
Create(boost::shared_ptr<Orvane::Simulator::IEntityAttribute> attribute,
       const std::string& objectType, const std::string& value)
{
    return std::unique_ptr<COrvaneEntityFilterParameter>(
        Factory::CreateEntityFilterAttribute(std::move(attribute), objectType, value));
}

// The standard definition's attribute of that name.
boost::shared_ptr<Orvane::Simulator::IEntityAttribute> Standard(const std::string& name)
{
    // The definition is a temporary, so the returned shared pointer is what keeps the attribute
    // alive.
    return MakeStandardDefinition()->GetAttribute(name);
}

TEST(OrvaneEntityFilterParameterFactory, EachTypeCodeGetsItsTypedAttribute)
{
    // Each field matches the value text of its row below. The count 0x80000000 is 2147483648, one
    // more than a signed 32-bit number can hold, so a mix-up of the two integer types would show.
    FakeEntity entity;
    entity.speed = 2.5;
    entity.entityId = -7;
    entity.count = 0x80000000u;
    entity.flag = true;
    entity.name = "Alice";
    entity.target = boost::make_shared<FakeModelObject>(11, "E1", "Exit");
    entity.activity = 'W';

    const struct
    {
        const char* attribute;
        // Left empty except for Target, the one row whose constant needs a type besides its name.
        const char* objectType;
        const char* value;
        // The cast result is a pointer that becomes true when it is not null. Each row therefore
        // accepts only its own instance of the attribute template.
        std::function<bool(const COrvaneEntityFilterParameter*)> isTyped;
    } cases[] = {
        {"Speed", "", "2.5",
         [](auto* p) { return dynamic_cast<const COrvaneEntityFilterAttribute<double>*>(p); }},
        {"EntityId", "", "-7",
         [](auto* p)
         { return dynamic_cast<const COrvaneEntityFilterAttribute<std::int32_t>*>(p); }},
        {"Count", "", "2147483648",
         [](auto* p)
         { return dynamic_cast<const COrvaneEntityFilterAttribute<std::uint32_t>*>(p); }},
        {"Flag", "", "TRUE",
         [](auto* p) { return dynamic_cast<const COrvaneEntityFilterAttribute<bool>*>(p); }},
        {"Name", "", "Alice",
         [](auto* p) { return dynamic_cast<const COrvaneEntityFilterAttribute<std::string>*>(p); }},
        {"Target", "Exit", "E1",
         [](auto* p) { return dynamic_cast<const COrvaneEntityFilterAttribute<Object>*>(p); }},
        {"Activity", "", "W",
         [](auto* p)
         { return dynamic_cast<const COrvaneEntityFilterAttribute<unsigned char>*>(p); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        const auto parameter = Create(Standard(c.attribute), c.objectType, c.value);
        // Asserted, not merely expected, because the next two lines use the pointer.
        ASSERT_NE(parameter, nullptr);
        EXPECT_TRUE(c.isTyped(parameter.get()));
        // Equality needs both the converted constant and a working accessor, so this also proves
        // that the factory joined the two correctly.
        EXPECT_TRUE(parameter->EvaluateEqualTo(&entity));
    }
}

TEST(OrvaneEntityFilterParameterFactory, ObjectConstantTakesTheTypeAndTheValueAsName)
{
    // The value text becomes the object's name unchanged, including the space in "Q 1", and no
    // database is involved. An unknown object can therefore still be turned into a parameter.
    const auto parameter = Create(Standard("Target"), "Queue", "Q 1");
    const auto* typed = dynamic_cast<const COrvaneEntityFilterAttribute<Object>*>(parameter.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetValue().GetObjectType(), "Queue");
    EXPECT_EQ(typed->GetValue().GetObjectName(), "Q 1");
}

TEST(OrvaneEntityFilterParameterFactory, UnsupportedCodesAndNoAttributeGiveNull)
{
    for (const int code : {0, 3, 5, 128, -1})
    {
        SCOPED_TRACE(code);
        // Everything but the type code is usable: a double accessor and a value that converts.
        // Null can then only come from the code, and it is returned instead of an exception, so
        // callers have to test for it.
        auto attribute = boost::make_shared<FakeEntityAttribute<double>>();
        attribute->typeCode = code;
        EXPECT_EQ(Create(attribute, "", "1"), nullptr);
    }
    EXPECT_EQ(Create(nullptr, "", "1"), nullptr);
}

TEST(OrvaneEntityFilterParameterFactory, UnconvertibleValuesLeaveTheFactory)
{
    // Name is left out because "7x" is a valid string, and Target because its value is taken as a
    // name.
    for (const char* name : {"Speed", "EntityId", "Count", "Flag", "Activity"})
    {
        SCOPED_TRACE(name);
        // "7x" is neither a whole number nor a boolean word, and it has two characters where
        // Activity takes one. The exception passes through the factory, so a bad value is told
        // apart from an unsupported code, which gives null.
        EXPECT_THROW(Create(Standard(name), "", "7x"), boost::bad_lexical_cast);
    }
}

TEST(OrvaneEntityFilterParameterFactory, AnAttributeWithoutItsTypedAccessorComparesAndChecksFalse)
{
    // Reports the long code but is a double accessor, so the typed cast finds nothing.
    auto attribute = boost::make_shared<FakeEntityAttribute<double>>();
    attribute->typeCode = 2;
    attribute->identifier = 3;
    // The value would equal the constant "5" if it could be read, so the false results below come
    // from the missing typed accessor.
    attribute->value = 5.0;
    const auto parameter = Create(attribute, "", "5");
    // The factory still builds a parameter when the typed cast fails, so a result that is not null
    // does not promise working comparisons.
    ASSERT_NE(parameter, nullptr);
    const FakeEntity entity;
    EXPECT_FALSE(parameter->EvaluateLessThan(&entity));
    EXPECT_FALSE(parameter->EvaluateGreaterThan(&entity));
    EXPECT_FALSE(parameter->EvaluateEqualTo(&entity));

    const CapturedErrors errors;
    const auto reference = boost::make_shared<QARef>();
    // Identifier 3 is offered by the standard definition, so availability is not the reason for
    // the failure. The check stops at the missing accessor and, as the next expectation shows,
    // posts nothing.
    EXPECT_FALSE(parameter->QA(boost::make_shared<FakeObjectsDatabase>(), MakeStandardDefinition(),
                               reference));
    EXPECT_TRUE(errors.Messages().empty());
}

} // namespace
