// Tests of the term-object filter constants: conversion of the texts and the model-object check.
#include "orvane/entity_filters/OrvaneEntityFilterValue.h"

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using namespace Orvane::Utility::EntityFilter;
using Orvane::Model::ISimulationModelObject;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeObjectsDatabase;
using Orvane::Test::MakeStandardDefinition;
using QARef = Notification::CNotificationChannelMessageQARef;
using ObjectValue = COrvaneEntityFilterValue<boost::shared_ptr<const ISimulationModelObject>>;

// Builds filter constants from text and checks the value and the text they hold. Conversion takes
// place in the constructor, so a text that does not convert is tested by construction alone. The
// object form converts nothing: it keeps a type and a name, and only its QA call looks the pair up
// in a database. The tests of that call share a fixture with a database of one object, a message
// reference and a capture of posted errors.
TEST(OrvaneEntityFilterValue, BoolWordsInAnyCaseAndTheTextIsKept)
{
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {{"TRUE", true},   {"true", true},   {"tRuE", true},
                 {"False", false}, {"false", false}, {"FALSE", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const COrvaneEntityFilterValue<bool> value(c.text);
        EXPECT_EQ(value.GetValue(), c.value);
        EXPECT_EQ(value.GetText(), c.text);
    }
}

TEST(OrvaneEntityFilterValue, TextsThatDoNotConvertRaiseBadLexicalCast)
{
    const struct
    {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so one table can construct
        // values of different types.
        void (*make)();
    } cases[] = {
        {"bool 1", [] { COrvaneEntityFilterValue<bool>("1"); }},
        {"bool yes", [] { COrvaneEntityFilterValue<bool>("yes"); }},
        {"bool empty", [] { COrvaneEntityFilterValue<bool>(""); }},
        {"bool padded", [] { COrvaneEntityFilterValue<bool>(" true"); }},
        {"unsigned char empty", [] { COrvaneEntityFilterValue<unsigned char>(""); }},
        {"unsigned char 12", [] { COrvaneEntityFilterValue<unsigned char>("12"); }},
        {"long 7x", [] { COrvaneEntityFilterValue<std::int32_t>("7x"); }},
        {"long 2147483648", [] { COrvaneEntityFilterValue<std::int32_t>("2147483648"); }},
        {"unsigned long 4294967296", [] { COrvaneEntityFilterValue<std::uint32_t>("4294967296"); }},
        {"unsigned long empty", [] { COrvaneEntityFilterValue<std::uint32_t>(""); }},
        {"double 2.5.1", [] { COrvaneEntityFilterValue<double>("2.5.1"); }},
        {"double out of range", [] { COrvaneEntityFilterValue<double>("1e400"); }},
        {"double padded", [] { COrvaneEntityFilterValue<double>(" 2.5"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lambdas only construct, so the exception has to come from the constructor.
        // 2147483648 and 4294967296 are each one past the largest value of their type.
        EXPECT_THROW(c.make(), boost::bad_lexical_cast);
    }
}

TEST(OrvaneEntityFilterValue, NumbersAndCharactersConvertFromTheWholeText)
{
    // An unsigned char takes exactly one character and holds its code, not a number read from
    // digits: "3" gives 51, while "12" throws in the test above.
    const COrvaneEntityFilterValue<unsigned char> letter("A");
    EXPECT_EQ(letter.GetValue(), 65);
    EXPECT_EQ(COrvaneEntityFilterValue<unsigned char>("3").GetValue(), 51);
    EXPECT_EQ(COrvaneEntityFilterValue<unsigned char>("\xC1").GetValue(), 0xC1);

    const COrvaneEntityFilterValue<std::int32_t> negative("-7");
    EXPECT_EQ(negative.GetValue(), -7);
    EXPECT_EQ(negative.GetText(), "-7");
    // The lowest 32-bit value has no positive counterpart in the type, so a conversion that
    // negated a signed number would overflow here.
    EXPECT_EQ(COrvaneEntityFilterValue<std::int32_t>("-2147483648").GetValue(), INT32_MIN);

    EXPECT_EQ(COrvaneEntityFilterValue<std::uint32_t>("4294967295").GetValue(), UINT32_MAX);
    // boost::lexical_cast wraps a negative text for an unsigned type.
    EXPECT_EQ(COrvaneEntityFilterValue<std::uint32_t>("-1").GetValue(), UINT32_MAX);

    const COrvaneEntityFilterValue<double> real("2.5");
    // 2.5 has an exact binary form, so comparing without a tolerance works.
    EXPECT_EQ(real.GetValue(), 2.5);
    EXPECT_EQ(real.GetText(), "2.5");
}

TEST(OrvaneEntityFilterValue, TextAndObjectFormsKeepTheirTextsUnchanged)
{
    const COrvaneEntityFilterValue<std::string> text(" Mixed Case ");
    EXPECT_EQ(text.GetValue(), " Mixed Case ");
    EXPECT_EQ(text.GetText(), " Mixed Case ");

    const ObjectValue object("Exit", " E 1 ");
    EXPECT_EQ(object.GetObjectType(), "Exit");
    EXPECT_EQ(object.GetObjectName(), " E 1 ");

    ObjectValue copy = object;
    // Assigning to the copy must leave the first object as it was, so the two may not share their
    // texts.
    copy = ObjectValue("Queue", "Q");
    EXPECT_EQ(copy.GetObjectType(), "Queue");
    EXPECT_EQ(object.GetObjectType(), "Exit");
}

// GoogleTest makes a new fixture object for each test, so changes to the action or the database do
// not carry over.
class ObjectValueCheck : public ::testing::Test
{
protected:
    ObjectValueCheck()
        : database(boost::make_shared<FakeObjectsDatabase>()),
          reference(boost::make_shared<QARef>(boost::any(), "Gate", static_cast<QARef::Action>(7)))
    {
        // The key is name first, then type, the reverse of the ObjectValue constructor, which
        // takes the type first.
        database->objects[{"E1", "Exit"}] = 11;
    }

    boost::shared_ptr<FakeObjectsDatabase> database;
    boost::shared_ptr<QARef> reference;
    CapturedErrors errors;
};

TEST_F(ObjectValueCheck, AKnownObjectPassesWithoutAPost)
{
    // The definition is null here and the check still passes, so the object form must not depend
    // on it.
    EXPECT_TRUE(ObjectValue("Exit", "E1").QA(database, nullptr, reference));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(reference->GetAction(), static_cast<QARef::Action>(7));
}

TEST_F(ObjectValueCheck, MissingDatabaseOrReferenceFailsWithoutAPost)
{
    // This object is not in the database, so a check that went on to the lookup and reported the
    // result would post an error and show up below.
    const ObjectValue value("Exit", "nowhere");
    EXPECT_FALSE(value.QA(nullptr, MakeStandardDefinition(), reference));
    EXPECT_FALSE(value.QA(database, MakeStandardDefinition(), nullptr));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(reference->GetAction(), static_cast<QARef::Action>(7));
}

TEST_F(ObjectValueCheck, AnUnknownObjectIsOneErrorNamingTheReferenceTypeAndName)
{
    // The lookup is exact: another type or another letter case is another object.
    for (const auto& [type, name] : {std::pair<std::string, std::string>{"Queue", "E1"},
                                     std::pair<std::string, std::string>{"Exit", "e1"}})
    {
        SCOPED_TRACE(type + " " + name);
        // The round before leaves ActionNone behind, so the action is set again to show that this
        // call changes it.
        reference->SetAction(static_cast<QARef::Action>(7));
        // The capture lives through both rounds and its messages add up, so the count is taken
        // before each call.
        const auto before = errors.Messages().size();
        EXPECT_FALSE(ObjectValue(type, name).QA(database, nullptr, reference));
        EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
        // Declared with plain auto, this is a local copy, which keeps the reference taken from
        // back() valid to the end of the round.
        const auto messages = errors.Messages();
        ASSERT_EQ(messages.size(), before + 1);
        const auto& message = messages.back();
        // The first word comes from the reference made in the fixture. The first round gives: Gate
        // filter refers to Queue 'E1' which does not exist.
        EXPECT_EQ(message.GetText(),
                  "Gate filter refers to " + type + " '" + name + "' which does not exist.");
        EXPECT_EQ(message.GetFile(), "entity filters\\orvaneentityfiltervalue");
        EXPECT_EQ(message.GetMethod(),
                  "Orvane::Utility::EntityFilter::COrvaneEntityFilterValue<class "
                  "boost::shared_ptr<class Orvane::Model::ISimulationModelObject const > >::QA");
        // Only a line above zero is asked for, so the checked code can move within its file.
        EXPECT_GT(message.GetLine(), 0u);
        EXPECT_EQ(message.GetFormat(), Notification::MessageFormatText);
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the
        // match is exact: the source must hold a boost::shared_ptr to a non-const QARef.
        const auto* source = boost::any_cast<boost::shared_ptr<QARef>>(&message.GetSource());
        ASSERT_NE(source, nullptr);
        // Compares pointers, so the source has to be the same reference object, not an equal copy.
        EXPECT_EQ(*source, reference);
    }
}

} // namespace
