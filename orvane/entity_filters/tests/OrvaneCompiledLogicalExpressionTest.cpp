// Tests of the compiled logical expression: filters from text to evaluation, copies, quality
// checks and errors.
#include "orvane/entity_filters/OrvaneCompiledLogicalExpression.h"

#include "orvane/entity_filters/ExpressionParsingException.h"

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility::EntityFilter;
using Orvane::Exception::ExpressionParsingException;
using Orvane::Model::ISimulationModelObject;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeEntity;
using Orvane::Test::FakeModelObject;
using Orvane::Test::FakeObjectsDatabase;
using Orvane::Test::FakeSpatialObjectsProvider;
using Orvane::Test::MakeFieldAttribute;
using QARef = Orvane::Utility::Notification::CNotificationChannelMessageQARef;

// The standard definition plus a Gender text attribute (a fixed numeric name) and Type.
boost::shared_ptr<Orvane::Test::FakeAttributeDefinition> MakeDefinition()
{
    // The additions go to the end, so Speed stays the first attribute, which the quality check
    // test relies on when it erases begin().
    auto definition = Orvane::Test::MakeStandardDefinition();
    // Gender reads the entity's name field and Type reads typeName, so the tests set those fields
    // to choose the values.
    definition->attributes.push_back(
        MakeFieldAttribute<std::string>("Gender", 20, 16, &FakeEntity::name));
    definition->attributes.push_back(
        MakeFieldAttribute<std::string>("Type", 21, 16, &FakeEntity::typeName));
    return definition;
}

// Name and type are the same for every object, so targets differ in their identifier alone.
boost::shared_ptr<const ISimulationModelObject> Object(Orvane::Model::ObjectIdentifier id)
{
    return boost::make_shared<FakeModelObject>(id, "o", "Exit");
}

// Four entities, in the order of the columns of the expected vectors below. Changing one value can
// change the result of many rows.
std::vector<FakeEntity> MakeEntities()
{
    std::vector<FakeEntity> e(4);
    e[0].speed = 1.0;
    e[0].density = 0.5;
    e[0].entityId = 7;
    e[0].count = 3;
    e[0].name = "female";
    e[0].typeName = "Adult";
    e[0].target = Object(11);
    // Walking; the codes below are On Stairs Up (0x41), On Stairs Down (0x81) and Waiting (0x04).
    e[0].activity = 0x03;

    e[1].speed = 2.5;
    e[1].density = 2.0;
    e[1].entityId = 12;
    e[1].count = 0;
    e[1].flag = true;
    e[1].name = "Male";
    e[1].typeName = "child";
    e[1].target = Object(12);
    e[1].activity = 0x41;

    // Just above 3, so that it equals the constant 3 but not the constant 3.00. This entity has no
    // target, which target clauses have to cope with.
    e[2].speed = 3.004;
    e[2].density = 4.0;
    e[2].entityId = 100;
    e[2].count = 10;
    e[2].flag = true;
    // Differs from entity 0 only in case, and both have to match Gender = female.
    e[2].name = "FEMALE";
    e[2].typeName = "adult";
    e[2].activity = 0x81;

    // NaN is neither less than, greater than nor equal to a number, so each Speed clause in the
    // table is false for this entity.
    e[3].speed = std::numeric_limits<double>::quiet_NaN();
    e[3].density = 9.0;
    // Negative, so EntityId > 10 is false only if the comparison is signed.
    e[3].entityId = -5;
    // The largest 32-bit unsigned value. Count > 5 has to be true, which fails if the count is
    // read as a signed -1.
    e[3].count = 4294967295u;
    e[3].name = "other";
    e[3].target = Object(13);
    e[3].activity = 0x04;
    return e;
}

// Element i of the result belongs to entity i, which lets whole vectors be compared at once.
std::vector<bool> EvaluateAll(const COrvaneCompiledLogicalExpression& filter,
                              const std::vector<FakeEntity>& entities)
{
    std::vector<bool> results;
    for (const auto& entity : entities)
        results.push_back(filter.Evaluate(&entity));
    return results;
}

TEST(OrvaneCompiledLogicalExpressionTest, FiltersFromTextToEvaluation)
{
    // On Stairs without a direction matches both 0x41 and 0x81, while On Stairs Up matches 0x41
    // only. In the row that groups Speed and Flag, entity 1 passes through its flag but is Male,
    // so only entity 2 remains. The Target row is false throughout because its name is tied to an
    // object only by a quality check, and none has run.
    const struct
    {
        const char* text;
        std::vector<bool> expected;
    } cases[] = {
        {"TRUE", {true, true, true, true}},
        {"false", {false, false, false, false}},
        // 2.5 rounds half to even to the constant's 2, so it is not greater.
        {"Speed > 2", {false, false, true, false}},
        {"Speed > 2.0", {false, true, true, false}},
        {"Speed = 2.5", {false, true, false, false}},
        {"Entity:Speed < 1.5", {true, false, false, false}},
        {"Speed = 3", {false, false, true, false}},
        {"Speed = 3.00", {false, false, false, false}},
        {"EntityId = 7", {true, false, false, false}},
        {"EntityId > 10", {false, true, true, false}},
        {"Count < 1", {false, true, false, false}},
        {"Count > 5", {false, false, true, true}},
        {"Flag = 1", {false, true, true, false}},
        {"Gender = female", {true, false, true, false}},
        {"Gender = \"Male\"", {false, true, false, false}},
        {"Type = \"Adult\"", {true, false, true, false}},
        {"Activity = \"On Stairs\"", {false, true, true, false}},
        {"Activity = \"On Stairs Up\"", {false, true, false, false}},
        {"Activity = Walking", {true, false, false, false}},
        {"Speed > 2.0 AND NOT Count > 5", {false, true, false, false}},
        {"Speed < 1.5 OR EntityId = 100", {true, false, true, false}},
        {"(Speed > 2 || Flag = 1) && Gender = female", {false, false, true, false}},
        {"Entity:Density > 1 & !Activity = Walking", {false, true, true, true}},
        {"Target = Exit:\"E1\"", {false, false, false, false}},
    };
    const auto definition = MakeDefinition();
    const auto entities = MakeEntities();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        COrvaneCompiledLogicalExpression filter;
        // A throw has to end the test here: the filter would otherwise stay default-constructed,
        // and an empty expression accepts every entity.
        ASSERT_NO_THROW(filter = COrvaneCompiledLogicalExpression(c.text, definition));
        EXPECT_EQ(EvaluateAll(filter, entities), c.expected);
        EXPECT_EQ(filter.GetExpressionString(), c.text);
        EXPECT_TRUE(filter.ExpressionHasContent());
    }
}

// An empty expression means no restriction: it accepts any entity, even a null pointer, and passes
// the quality check without needing any of its arguments.
TEST(OrvaneCompiledLogicalExpressionTest, DefaultExpressionIsEmpty)
{
    // Created before the filter, so that a message posted during construction would be counted
    // too.
    CapturedErrors errors;
    COrvaneCompiledLogicalExpression filter;
    FakeEntity entity;
    EXPECT_TRUE(filter.Evaluate(&entity));
    EXPECT_TRUE(filter.Evaluate(nullptr));
    EXPECT_TRUE(filter.QA(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(filter.GetExpressionString(), "");
    EXPECT_FALSE(filter.ExpressionHasContent());
    EXPECT_TRUE(filter.GetUtilizedAttributes().empty());
    EXPECT_TRUE(errors.Messages().empty());
}

// Constants refer to no attribute and add nothing. Speed has identifier 1 and Target 7; Target is
// listed even though its object has not been looked up yet.
TEST(OrvaneCompiledLogicalExpressionTest, UtilizedAttributesListEachAttributeOnce)
{
    const auto definition = MakeDefinition();
    EXPECT_TRUE(
        COrvaneCompiledLogicalExpression("TRUE", definition).GetUtilizedAttributes().empty());
    EXPECT_TRUE(
        COrvaneCompiledLogicalExpression("FALSE", definition).GetUtilizedAttributes().empty());
    EXPECT_EQ(COrvaneCompiledLogicalExpression("Speed > 1 AND Speed < 3", definition)
                  .GetUtilizedAttributes(),
              (std::set<std::uint32_t>{1}));
    EXPECT_EQ(COrvaneCompiledLogicalExpression("Speed > 1 OR Target = Exit:\"E1\"", definition)
                  .GetUtilizedAttributes(),
              (std::set<std::uint32_t>{1, 7}));
}

TEST(OrvaneCompiledLogicalExpressionTest, TextIsKeptUntrimmed)
{
    // The grammar skips the outer blanks when parsing, but the stored text keeps all 13 characters
    // and not just the 9 of the clause.
    const COrvaneCompiledLogicalExpression filter("  Speed > 1  ", MakeDefinition());
    EXPECT_EQ(filter.GetExpressionString(), "  Speed > 1  ");
}

TEST(OrvaneCompiledLogicalExpressionTest, SyntaxErrorsCarryTheParsePosition)
{
    // A try block and not EXPECT_THROW, because the exception's text and fields are checked as
    // well.
    try
    {
        COrvaneCompiledLogicalExpression("Speed > 1x", MakeDefinition());
        // Reached only if the constructor accepts the text. FAIL records the failure and returns
        // from the test.
        FAIL() << "no exception";
    }
    catch (const ExpressionParsingException& e)
    {
        EXPECT_STREQ(e.what(), "Error parsing expression string.");
        EXPECT_EQ(e.m_errorPosition, 1u);
        EXPECT_FALSE(e.m_locationSearchSkipped);
    }
}

// Here the text parses and the later compile step fails. The exception then carries the compiler's
// messages and position 0, where a syntax error carries the fixed text and position 1.
TEST(OrvaneCompiledLogicalExpressionTest, UnknownAttributesRaiseOneExceptionWithTheCompilerText)
{
    // Speed and Discomfort are fixed numeric names, but this definition has neither.
    auto definition = boost::make_shared<Orvane::Test::FakeAttributeDefinition>();
    CapturedErrors errors;
    try
    {
        COrvaneCompiledLogicalExpression("Speed > 1 AND Discomfort < 2", definition);
        FAIL() << "no exception";
    }
    catch (const ExpressionParsingException& e)
    {
        // The two messages are joined with no separator, and Discomfort comes first although Speed
        // stands first in the text.
        EXPECT_STREQ(e.what(), "filter refers to attribute 'Discomfort' which does not exist."
                               "filter refers to attribute 'Speed' which does not exist.");
        EXPECT_EQ(e.m_errorPosition, 0u);
        EXPECT_FALSE(e.m_locationSearchSkipped);
    }
    // Each unknown attribute is also posted as its own message, so there are two messages for the
    // one exception.
    EXPECT_EQ(errors.Messages().size(), 2u);
}

TEST(OrvaneCompiledLogicalExpressionTest, ConversionErrorsPassThroughUnchanged)
{
    // boost::lexical_cast reads only 0 and 1 as bool, so 2 fails. The caller sees that exception
    // itself and not an ExpressionParsingException, so code that catches only the latter will miss
    // it.
    EXPECT_THROW(COrvaneCompiledLogicalExpression("Flag = 2", MakeDefinition()),
                 boost::bad_lexical_cast);
    EXPECT_THROW(COrvaneCompiledLogicalExpression("Speed > 1", nullptr), std::invalid_argument);
}

TEST(OrvaneCompiledLogicalExpressionTest, QualityCheckThroughOneCopyChangesAllCopies)
{
    const auto definition = MakeDefinition();
    const auto entities = MakeEntities();
    // Before any quality check the Target clause is false, so only entity 1 passes, through its
    // speed of 2.5.
    COrvaneCompiledLogicalExpression filter("Target = Exit:\"E1\" OR Speed = 2.5", definition);
    // Taken before the check and const, so a change in its results can only come through state
    // that it shares with filter.
    const COrvaneCompiledLogicalExpression copy = filter;
    EXPECT_EQ(EvaluateAll(copy, entities), (std::vector<bool>{false, true, false, false}));

    auto database = boost::make_shared<FakeObjectsDatabase>();
    // E1 resolves to object 11, and the spatial provider ties 13 to it. Entity 0 has target 11 and
    // entity 3 has target 13, so both can match, while entity 1 with target 12 cannot.
    database->objects[{"E1", "Exit"}] = 11;
    auto spatial = boost::make_shared<FakeSpatialObjectsProvider>();
    spatial->associations[11] = {13};
    auto reference = boost::make_shared<QARef>(boost::any(), "Filter 1", QARef::ActionNone);

    CapturedErrors errors;
    // A definition without Speed: the check keeps the construction's utilised attributes.
    auto targetsOnly = boost::make_shared<Orvane::Test::FakeAttributeDefinition>();
    targetsOnly->attributes = definition->attributes;
    // Removes Speed, the first attribute of the standard definition. The list was copied before,
    // so the original definition stays whole for the second check.
    targetsOnly->attributes.erase(targetsOnly->attributes.begin());
    EXPECT_FALSE(filter.QA(database, spatial, targetsOnly, reference));
    ASSERT_EQ(errors.Messages().size(), 1u);
    // The reference's name and a blank are put in front, so the reader of the message can tell
    // which filter it concerns.
    EXPECT_EQ(errors.Messages()[0].GetText(),
              "Filter 1 filter refers to attribute 'Speed' which does not exist.");
    EXPECT_EQ(copy.GetUtilizedAttributes(), (std::set<std::uint32_t>{1, 7}));
    // The failed check still took effect: Target now matches entities 0 and 3, while entity 1 is
    // lost because its Speed clause has no attribute to read.
    EXPECT_EQ(EvaluateAll(copy, entities), (std::vector<bool>{true, false, false, true}));

    // With the full definition the Speed clause works again, so entity 1 returns. A check
    // therefore starts from the whole expression and not from what the last check left of it.
    EXPECT_TRUE(filter.QA(database, spatial, definition, reference));
    // Still the one message of the first check, as a check that succeeds posts nothing.
    EXPECT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(EvaluateAll(copy, entities), (std::vector<bool>{true, true, false, true}));
}

// A missing argument gives false without a message, so a caller cannot count on a posted error to
// explain each failed check.
TEST(OrvaneCompiledLogicalExpressionTest, QualityCheckWithEmptyArgumentsPostsNothing)
{
    const auto definition = MakeDefinition();
    COrvaneCompiledLogicalExpression filter("Target = Exit:\"E9\"", definition);
    auto database = boost::make_shared<FakeObjectsDatabase>();
    auto spatial = boost::make_shared<FakeSpatialObjectsProvider>();
    auto reference = boost::make_shared<QARef>(boost::any(), "F", QARef::ActionNone);
    CapturedErrors errors;
    // Each of the four calls leaves out one argument and keeps the others valid, so each argument
    // is tested by itself.
    EXPECT_FALSE(filter.QA(nullptr, spatial, definition, reference));
    EXPECT_FALSE(filter.QA(database, nullptr, definition, reference));
    EXPECT_FALSE(filter.QA(database, spatial, nullptr, reference));
    EXPECT_FALSE(filter.QA(database, spatial, definition, nullptr));
    EXPECT_TRUE(errors.Messages().empty());
    // With all arguments present the check runs and fails for a real reason: the database is
    // empty, so E9 is not found, and this is posted.
    EXPECT_FALSE(filter.QA(database, spatial, definition, reference));
    EXPECT_EQ(errors.Messages().size(), 1u);
}

TEST(OrvaneCompiledLogicalExpressionTest, MoveLeavesTheSourceEmpty)
{
    // FALSE is chosen because an empty expression evaluates to true, so the result alone tells a
    // filter with content from an emptied one.
    COrvaneCompiledLogicalExpression filter("FALSE", MakeDefinition());
    COrvaneCompiledLogicalExpression moved(std::move(filter));
    FakeEntity entity;
    EXPECT_FALSE(moved.Evaluate(&entity));
    // The moved-from filter acts like a default-constructed one: it accepts everything and its
    // text is empty. Callers may rely on that.
    EXPECT_TRUE(filter.Evaluate(&entity)); // NOLINT(bugprone-use-after-move): specified state
    EXPECT_EQ(filter.GetExpressionString(), "");

    COrvaneCompiledLogicalExpression assigned;
    // Move assignment is tested apart from move construction and has to empty its source in the
    // same way.
    assigned = std::move(moved);
    EXPECT_FALSE(assigned.Evaluate(&entity));
    EXPECT_EQ(assigned.GetExpressionString(), "FALSE");
    EXPECT_FALSE(moved.ExpressionHasContent()); // NOLINT(bugprone-use-after-move)
}

// Evaluation of one shared const filter must need no lock, so any scratch state kept inside the
// filter would have to be made thread-safe.
TEST(OrvaneCompiledLogicalExpressionTest, EightThreadsEvaluateOneFilter)
{
    const COrvaneCompiledLogicalExpression filter(
        "(Speed > 2 || Flag = 1) && Gender = female AND NOT Activity = Walking", MakeDefinition());
    const auto entities = MakeEntities();
    // Computed on one thread before the others start, and only read afterwards.
    const auto expected = EvaluateAll(filter, entities);
    constexpr int kThreads = 8;
    constexpr int kEvaluations = 1000000;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Counted locally and added to the atomic once at the end, so the threads do not
                // slow each other down inside the loop.
                int wrong = 0;
                for (int i = 0; i < kEvaluations; ++i)
                {
                    // Adding t shifts the starting entity: thread 1 starts at entity 1 and thread
                    // 5 at 5 % 4 = 1 as well. Neighbouring threads thus tend to evaluate different
                    // entities at the same time, which makes mixed-up results visible.
                    const std::size_t k = static_cast<std::size_t>(i + t) % entities.size();
                    if (filter.Evaluate(&entities[k]) != expected[k])
                        ++wrong;
                }
                mismatches += wrong;
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Checks the reference values too, since threads that agree on a wrong answer would give no
    // mismatch. Only entity 2 passes: its speed rounds to 3, it is FEMALE and it is on stairs, not
    // walking.
    EXPECT_EQ(expected, (std::vector<bool>{false, false, true, false}));
}

} // namespace
