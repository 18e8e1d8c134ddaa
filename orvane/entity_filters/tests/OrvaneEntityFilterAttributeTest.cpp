// Tests of the typed attribute parameters of the term-object filter model: comparisons per value
// type and the availability and acceptable-values checks.
#include "orvane/entity_filters/OrvaneEntityFilterAttribute.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using namespace Orvane::Utility::EntityFilter;
using Orvane::Model::ISimulationModelObject;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeAttributeDefinition;
using Orvane::Test::FakeEntity;
using Orvane::Test::FakeEntityAttribute;
using Orvane::Test::FakeModelObject;
using Orvane::Test::FakeObjectsDatabase;
using QARef = Notification::CNotificationChannelMessageQARef;
using Object = boost::shared_ptr<const ISimulationModelObject>;

// The identifier defaults to 1, so a test makes the attribute available with Offer(1) and
// unavailable by offering another number or nothing. The display name "Shown Name" is repeated
// word for word in the expected findings, so changing it here breaks them.
template <typename T>
boost::shared_ptr<FakeEntityAttribute<T>> Accessor(T entityValue, std::uint32_t identifier = 1)
{
    auto accessor = boost::make_shared<FakeEntityAttribute<T>>();
    accessor->identifier = identifier;
    accessor->displayName = "Shown Name";
    accessor->value = entityValue;
    return accessor;
}

// T is deduced from the entity value, so Typed(1.5, "2.5") builds a double parameter. Rows that
// pass a literal such as "abc" must name std::string themselves, because deduction would give a
// character pointer.
template <typename T>
std::shared_ptr<COrvaneEntityFilterParameter> Typed(T entityValue, const std::string& constant)
{
    return std::make_shared<COrvaneEntityFilterAttribute<T>>(Accessor(entityValue),
                                                             COrvaneEntityFilterValue<T>(constant));
}

// The constant takes the type before the name, while MakeObject takes the name before the type. A
// null entityObject stands for an entity whose attribute holds no object at present.
std::shared_ptr<COrvaneEntityFilterParameter>
ObjectTyped(Object entityObject, const std::string& type, const std::string& name)
{
    return std::make_shared<COrvaneEntityFilterAttribute<Object>>(
        Accessor(std::move(entityObject)), COrvaneEntityFilterValue<Object>(type, name));
}

// Only the constant is real here. T comes from the constant's type, which lets a row state the
// value type once.
template <typename T>
std::shared_ptr<COrvaneEntityFilterParameter> WithoutAccessor(const COrvaneEntityFilterValue<T>& v)
{
    return std::make_shared<COrvaneEntityFilterAttribute<T>>(nullptr, v);
}

// The constant of an object comparison is built from a type and a name alone, so the number 5
// plays no part in whether two objects match.
Object MakeObject(const std::string& name, const std::string& type)
{
    return boost::make_shared<FakeModelObject>(5, name, type);
}

// Several rows pin how values are read. The unsigned char constant "3" is the character with code
// 51, so an entity value of 3 is less. The byte 0xC1 is 193 and beats 'A' at 65, though as a
// signed char it would be negative. The string of three bytes with a NUL inside is greater than
// "a", where a comparison of C strings would stop at the NUL and call them equal.
TEST(OrvaneEntityFilterAttribute, ComparisonsFollowEachValueTypesOwnOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The row with the long minimum rules out comparing by subtraction: -2147483648 minus
    // 2147483647 wraps to 1 in 32 bits, which would report greater instead of less.
    const struct
    {
        const char* name;
        std::shared_ptr<COrvaneEntityFilterParameter> parameter;
        // At most one of the three is true in a row. All three are false where the pair has no
        // order: a NaN on either side, objects that do not match, an entity without an object, or
        // a parameter without an accessor.
        bool less, greater, equal;
    } cases[] = {
        {"double below", Typed(1.5, "2.5"), true, false, false},
        {"double equal", Typed(2.5, "2.5"), false, false, true},
        {"double above", Typed(3.0, "2.5"), false, true, false},
        {"double negative zero", Typed(-0.0, "0"), false, false, true},
        {"double entity NaN", Typed(nan, "2.5"), false, false, false},
        {"double constant NaN", Typed(1.0, "nan"), false, false, false},
        {"double infinity", Typed(std::numeric_limits<double>::infinity(), "1e308"), false, true,
         false},
        {"long -1 against 0", Typed<std::int32_t>(-1, "0"), true, false, false},
        {"long minimum against maximum", Typed<std::int32_t>(INT32_MIN, "2147483647"), true, false,
         false},
        {"long equal", Typed<std::int32_t>(-7, "-7"), false, false, true},
        {"unsigned long top bit against 1", Typed<std::uint32_t>(0x80000000u, "1"), false, true,
         false},
        {"unsigned long equal", Typed<std::uint32_t>(5u, "5"), false, false, true},
        {"unsigned char high byte against A", Typed<unsigned char>(0xC1, "A"), false, true, false},
        {"unsigned char equal", Typed<unsigned char>('A', "A"), false, false, true},
        {"unsigned char digit", Typed<unsigned char>(3, "3"), true, false, false},
        {"bool false against true", Typed(false, "true"), true, false, false},
        {"bool true against false", Typed(true, "FALSE"), false, true, false},
        {"bool equal", Typed(true, "True"), false, false, true},
        {"string abc against abd", Typed<std::string>("abc", "abd"), true, false, false},
        {"string ABC against abc", Typed<std::string>("ABC", "abc"), true, false, false},
        {"string prefix is shorter first", Typed<std::string>("abc", "ab"), false, true, false},
        {"string bytes are unsigned", Typed<std::string>("\xE9", "z"), false, true, false},
        {"string embedded NUL", Typed(std::string("a\0b", 3), "a"), false, true, false},
        {"string equal", Typed<std::string>("abc", "abc"), false, false, true},
        {"object same name and type", ObjectTyped(MakeObject("E1", "Exit"), "Exit", "E1"), false,
         false, true},
        {"object name in other case", ObjectTyped(MakeObject("E1", "Exit"), "Exit", "e1"), false,
         false, false},
        {"object other type", ObjectTyped(MakeObject("E1", "Exit"), "Queue", "E1"), false, false,
         false},
        {"object type in other case", ObjectTyped(MakeObject("E1", "Exit"), "exit", "E1"), false,
         false, false},
        {"entity without object", ObjectTyped(nullptr, "Exit", "E1"), false, false, false},
        {"no double accessor", WithoutAccessor(COrvaneEntityFilterValue<double>("0")), false, false,
         false},
        {"no long accessor", WithoutAccessor(COrvaneEntityFilterValue<std::int32_t>("0")), false,
         false, false},
        {"no string accessor", WithoutAccessor(COrvaneEntityFilterValue<std::string>("")), false,
         false, false},
        {"no bool accessor", WithoutAccessor(COrvaneEntityFilterValue<bool>("false")), false, false,
         false},
        {"no object accessor", WithoutAccessor(COrvaneEntityFilterValue<Object>("Exit", "E1")),
         false, false, false},
    };
    // One untouched entity serves all rows, because the value to compare was already stored in
    // each row's fake accessor.
    const FakeEntity entity;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three comparisons run for each row, so an implementation that derives greater as
        // "not less and not equal" fails on the NaN and object rows.
        EXPECT_EQ(c.parameter->EvaluateLessThan(&entity), c.less);
        EXPECT_EQ(c.parameter->EvaluateGreaterThan(&entity), c.greater);
        EXPECT_EQ(c.parameter->EvaluateEqualTo(&entity), c.equal);
    }
}

TEST(OrvaneEntityFilterAttribute, TheEntityIsPassedToTheAccessor)
{
    // This accessor reads a member of the entity it is handed, unlike the ones from Accessor,
    // which carry a fixed value. The result can therefore change only if the parameter passes the
    // entity through.
    auto accessor =
        Orvane::Test::MakeFieldAttribute<std::int32_t>("EntityId", 3, 2, &FakeEntity::entityId);
    const COrvaneEntityFilterAttribute<std::int32_t> parameter(
        accessor, COrvaneEntityFilterValue<std::int32_t>("5"));
    FakeEntity entity;
    entity.entityId = 5;
    EXPECT_TRUE(parameter.EvaluateEqualTo(&entity));
    // The same parameter is asked again after the change, so a value remembered from the first
    // call would still compare as 5 and fail here.
    entity.entityId = 6;
    EXPECT_TRUE(parameter.EvaluateGreaterThan(&entity));
}

// Holds the three inputs of a check and collects the findings it posts. GoogleTest builds a new
// fixture for each test, so the definition starts without attributes and an action changed by one
// test does not reach the next.
class AttributeCheck : public ::testing::Test
{
protected:
    // The action value 7 is a marker. A check that passes, or fails for want of an input, must
    // leave it alone, while a check that posts a finding must change it to ActionNone.
    AttributeCheck()
        : database(boost::make_shared<FakeObjectsDatabase>()),
          definition(boost::make_shared<FakeAttributeDefinition>()),
          reference(boost::make_shared<QARef>(boost::any(), "Gate", static_cast<QARef::Action>(7)))
    {
        // The key is the name followed by the type. This is the one object the database knows, so
        // Exit "E1" is found and Exit "E9" is not.
        database->objects[{"E1", "Exit"}] = 11;
    }

    // Offers an attribute with this identifier in the definition.
    void Offer(std::uint32_t identifier)
    {
        // The offered attribute is a double whatever the parameter's type. Long and string
        // parameters still pass against it, so availability depends on the identifier and not on
        // the value type.
        auto offered = boost::make_shared<FakeEntityAttribute<double>>();
        offered->identifier = identifier;
        definition->attributes.push_back(offered);
    }

    // The parameter comes in by its base type, so the call reaches the typed override where there
    // is one.
    bool Check(const COrvaneEntityFilterParameter& parameter) const
    {
        return parameter.QA(database, definition, reference);
    }

    // Compares the parts that a finding from the parameter classes has in common. It is only meant
    // for those, since the finding about a missing object carries another file name.
    void ExpectFinding(const Notification::CNotificationChannelMessageError& message,
                       const std::string& text, const std::string& method) const
    {
        EXPECT_EQ(message.GetText(), text);
        EXPECT_EQ(message.GetFile(), "entity filters\\orvaneentityfilterparameters");
        EXPECT_EQ(message.GetMethod(), method);
        // The exact line number is left open, so edits to the checked source do not break the
        // tests.
        EXPECT_GT(message.GetLine(), 0u);
        EXPECT_EQ(message.GetFormat(), Notification::MessageFormatText);
        // The pointer form of any_cast gives null when the source holds another type, so the
        // assertion below has to come before the dereference.
        const auto* source = boost::any_cast<boost::shared_ptr<QARef>>(&message.GetSource());
        ASSERT_NE(source, nullptr);
        // Comparing two shared pointers compares addresses, so the finding must carry the very
        // reference passed to the check and not an equal copy.
        EXPECT_EQ(*source, reference);
    }

    // Joins the reference's name "Gate" with the accessor's display name, so it fits only
    // parameters made through Accessor.
    static constexpr const char* kUnavailable =
        "Gate has a filter that uses Shown Name, which is not available";
    // The availability finding names the base class even when a typed parameter is checked,
    // whereas the list finding names the typed instance.
    static constexpr const char* kBaseMethod =
        "Orvane::Utility::EntityFilter::COrvaneEntityFilterParameter::QA";

    boost::shared_ptr<FakeObjectsDatabase> database;
    boost::shared_ptr<FakeAttributeDefinition> definition;
    boost::shared_ptr<QARef> reference;
    // Messages add up over a whole test, so the counts expected after a later check include those
    // of earlier ones.
    CapturedErrors errors;
};

TEST_F(AttributeCheck, OfferedAttributeWithoutListPasses)
{
    Offer(1);
    auto accessor = Accessor<std::int32_t>(0);
    accessor->acceptableValues = {1, 2}; // not consulted: the restriction kind is not 2
    accessor->restrictionKind = 1;
    // The constant 5 is neither 1 nor 2, so this check would fail if the list were consulted.
    EXPECT_TRUE(Check(COrvaneEntityFilterAttribute<std::int32_t>(
        accessor, COrvaneEntityFilterValue<std::int32_t>("5"))));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(reference->GetAction(), static_cast<QARef::Action>(7));
}

TEST_F(AttributeCheck, UnofferedAttributeWithoutListIsOnlyTheAvailabilityFinding)
{
    // Offering identifier 2 leaves the definition filled but still without identifier 1, so the
    // search has to compare identifiers rather than test for an empty definition.
    Offer(2);
    auto accessor = Accessor<std::int32_t>(0);
    // The restriction kind is left at its default and 5 is not in the list. A second message would
    // show that the list was consulted without being asked for.
    accessor->acceptableValues = {1, 2};
    EXPECT_FALSE(Check(COrvaneEntityFilterAttribute<std::int32_t>(
        accessor, COrvaneEntityFilterValue<std::int32_t>("5"))));
    EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ExpectFinding(messages[0], kUnavailable, kBaseMethod);
}

TEST_F(AttributeCheck, AListedConstantPasses)
{
    // The attribute is offered, so the result rests on the list alone. The entity's empty string
    // is not in the list either, which shows that the constant is looked up and not the entity's
    // value.
    Offer(1);
    auto accessor = Accessor<std::string>("");
    accessor->restrictionKind = 2;
    accessor->acceptableValues = {"Male", "Female"};
    EXPECT_TRUE(Check(COrvaneEntityFilterAttribute<std::string>(
        accessor, COrvaneEntityFilterValue<std::string>("Female"))));
    EXPECT_TRUE(errors.Messages().empty());
}

// A failed availability check must not end the run: the list is still examined, and its finding
// comes second.
TEST_F(AttributeCheck, UnofferedAndUnlistedPostsBothFindingsInOrder)
{
    Offer(2);
    auto accessor = Accessor<std::string>("");
    accessor->restrictionKind = 2;
    accessor->acceptableValues = {"Male", "Female"};
    // Equality in the list is exact, as in the comparison.
    EXPECT_FALSE(Check(COrvaneEntityFilterAttribute<std::string>(
        accessor, COrvaneEntityFilterValue<std::string>("female"))));
    EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 2u);
    ExpectFinding(messages[0], kUnavailable, kBaseMethod);
    EXPECT_EQ(messages[1].GetText(), "Gate has a filter that uses a value of female, which is not "
                                     "in the list of acceptable values for Shown Name");
}

// An instance whose constant (from `text`) is outside the accessor's list of `listed`.
template <typename T>
std::shared_ptr<COrvaneEntityFilterParameter> Unlisted(const std::string& text,
                                                       std::vector<T> listed)
{
    // The entity value is just a default, since the check never needs an entity. The identifier
    // stays 1, so a test that wants the list finding alone must call Offer(1) first.
    auto accessor = Accessor<T>(T{});
    accessor->restrictionKind = 2;
    accessor->acceptableValues = std::move(listed);
    return std::make_shared<COrvaneEntityFilterAttribute<T>>(accessor,
                                                             COrvaneEntityFilterValue<T>(text));
}

// The method names are compared as literal text. The instance for std::int32_t must call itself
// long, the one for std::uint32_t unsigned long, and the string instance must give the full
// template spelling, whichever compiler builds the test.
TEST_F(AttributeCheck, EachInstanceNamesItsOwnFunctionInTheListFinding)
{
    // The rows also pin the lookup. 2.5 does not match 2.50001, so there is no tolerance. NaN is
    // refused even by a list that holds NaN, because it equals nothing. An empty list accepts no
    // value at all.
    const struct
    {
        std::shared_ptr<COrvaneEntityFilterParameter> parameter;
        // The constant as it was written, not as converted: "False" has to come back in the
        // message as "False", with its capital letter.
        const char* text;
        const char* method;
    } cases[] = {
        {Unlisted<double>("2.5", {2.0, 2.50001}), "2.5",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<double>::QA"},
        {Unlisted<double>("nan", {std::numeric_limits<double>::quiet_NaN()}), "nan",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<double>::QA"},
        {Unlisted<std::int32_t>("-1", {1}), "-1",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<long>::QA"},
        {Unlisted<std::uint32_t>("7", {}), "7",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<unsigned long>::QA"},
        {Unlisted<bool>("False", {true}), "False",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<bool>::QA"},
        {Unlisted<std::string>("x", {"X"}), "x",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<class "
         "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > "
         ">::QA"},
        {Unlisted<unsigned char>("A", {'B'}), "A",
         "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<unsigned char>::QA"},
    };
    Offer(1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.method);
        // The previous row left the action at ActionNone. Without this reset the expectation below
        // would hold even if the row's check never touched the reference.
        reference->SetAction(static_cast<QARef::Action>(7));
        // Messages from earlier rows are still there, so each row is judged by an increase of
        // exactly one and by the last message.
        const auto before = errors.Messages().size();
        EXPECT_FALSE(Check(*c.parameter));
        EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
        const auto messages = errors.Messages();
        ASSERT_EQ(messages.size(), before + 1);
        ExpectFinding(messages.back(),
                      std::string("Gate has a filter that uses a value of ") + c.text +
                          ", which is not in the list of acceptable values for Shown Name",
                      c.method);
    }
}

TEST_F(AttributeCheck, MissingInputsFailWithoutAPost)
{
    // With all inputs present this parameter would post two findings, since nothing is offered and
    // 1 is not in its list. Silence therefore shows that the inputs are tested before either check
    // starts.
    const auto parameter = Unlisted<std::int32_t>("1", {2});
    const auto object = ObjectTyped(nullptr, "Exit", "nowhere");
    const auto noAccessor = WithoutAccessor(COrvaneEntityFilterValue<std::int32_t>("1"));
    const auto noObjectAccessor = WithoutAccessor(COrvaneEntityFilterValue<Object>("Exit", "x"));
    // The object instance is run beside the long one because it has its own check of the object,
    // which must refuse missing inputs in the same way.
    for (const auto* p : {parameter.get(), object.get()})
    {
        EXPECT_FALSE(p->QA(nullptr, definition, reference));
        EXPECT_FALSE(p->QA(database, nullptr, reference));
        EXPECT_FALSE(p->QA(database, definition, nullptr));
    }
    // Here the inputs are complete and the accessor is what is missing. That also fails silently
    // and leaves the action at 7.
    EXPECT_FALSE(Check(*noAccessor));
    EXPECT_FALSE(Check(*noObjectAccessor));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(reference->GetAction(), static_cast<QARef::Action>(7));
}

TEST_F(AttributeCheck, ObjectAttributeRunsTheAvailabilityAndTheObjectChecks)
{
    const auto known = ObjectTyped(nullptr, "Exit", "E1");
    const auto unknown = ObjectTyped(nullptr, "Exit", "E9");

    // Nothing is offered yet, so both checks fail, and the availability finding must come before
    // the one about the object.
    EXPECT_FALSE(Check(*unknown));
    auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 2u);
    ExpectFinding(messages[0], kUnavailable, kBaseMethod);
    EXPECT_EQ(messages[1].GetText(), "Gate filter refers to Exit 'E9' which does not exist.");
    EXPECT_EQ(messages[1].GetFile(), "entity filters\\orvaneentityfiltervalue");

    // The object exists, so only the availability finding is added: two messages become three.
    EXPECT_FALSE(Check(*known));
    EXPECT_EQ(errors.Messages().size(), 3u);

    // From here on availability passes, which leaves the object check to decide alone. The known
    // object adds nothing and the unknown one adds a single message, making four.
    Offer(1);
    reference->SetAction(static_cast<QARef::Action>(7));
    EXPECT_TRUE(Check(*known));
    EXPECT_FALSE(Check(*unknown));
    messages = errors.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[3].GetText(), "Gate filter refers to Exit 'E9' which does not exist.");
}

TEST_F(AttributeCheck, UntypedParameterComparesNothingAndChecksAvailability)
{
    // The base class is used directly, with a working accessor. It has no constant to compare
    // with, so the comparisons below are false for lack of a typed override and not for lack of a
    // value.
    const COrvaneEntityFilterParameter parameter(Accessor<double>(1.0, 4));
    const FakeEntity entity;
    EXPECT_FALSE(parameter.EvaluateLessThan(&entity));
    EXPECT_FALSE(parameter.EvaluateGreaterThan(&entity));
    EXPECT_FALSE(parameter.EvaluateEqualTo(&entity));

    // Without an accessor the base check fails before posting, just as the typed ones do.
    EXPECT_FALSE(COrvaneEntityFilterParameter(nullptr).QA(database, definition, reference));
    EXPECT_TRUE(errors.Messages().empty());

    EXPECT_FALSE(Check(parameter));
    ASSERT_EQ(errors.Messages().size(), 1u);
    ExpectFinding(errors.Messages()[0], kUnavailable, kBaseMethod);
    // Offering the matching identifier is enough to turn the same parameter from failing to
    // passing, and the message count stays at one.
    Offer(4);
    EXPECT_TRUE(Check(parameter));
    EXPECT_EQ(errors.Messages().size(), 1u);
}

TEST(OrvaneEntityFilterAttribute, CopiesAndMovesKeepTheConstantAndTheAccessor)
{
    auto accessor = Accessor<std::string>("abc");
    COrvaneEntityFilterAttribute<std::string> original(
        accessor, COrvaneEntityFilterValue<std::string>("abc"));
    COrvaneEntityFilterAttribute<std::string> copy(original);
    // Starts with the constant "z", which does not equal the entity's "abc". The equality below
    // can only hold if the assignment replaced the constant.
    COrvaneEntityFilterAttribute<std::string> assigned(accessor,
                                                       COrvaneEntityFilterValue<std::string>("z"));
    assigned = copy;
    // The source is moved from after it was assigned onward, so `assigned` must hold its own state
    // and not depend on `copy`.
    const COrvaneEntityFilterAttribute<std::string> moved(std::move(copy));
    const FakeEntity entity;
    EXPECT_TRUE(assigned.EvaluateEqualTo(&entity));
    EXPECT_TRUE(moved.EvaluateEqualTo(&entity));
    EXPECT_EQ(moved.GetValue().GetText(), "abc");
}

} // namespace
