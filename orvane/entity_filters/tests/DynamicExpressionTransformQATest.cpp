// Tests of the filter quality check: findings with their texts and sources, object resolution
// and the activity rule.
#include "orvane/entity_filters/DynamicExpressionTransformQA.h"

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using namespace Orvane::Utility::EntityFilter;
using Orvane::Model::ISimulationModelObject;
using Orvane::Model::ObjectIdentifier;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeEntity;
using Orvane::Test::FakeModelObject;
using Orvane::Test::FakeObjectsDatabase;
using Orvane::Test::FakeSpatialObjectsProvider;
using Orvane::Test::MakeStandardDefinition;
using QARef = Notification::CNotificationChannelMessageQARef;
using Tree = ExpressionAST<EntityFilterTerm>;

// Expected method text of a finding. It is compared literally, so it must stay equal to what the
// check posts, including the word struct and the spacing.
const char* const kMethod = "DynamicExpressionTransform<struct EntityFilterTerm,struct "
                            "Orvane::Utility::EntityFilter::EntityContext,bool,struct "
                            "RelationalTerminalVisitorContextQA>::operator ()";

// Makes a single clause from raw filter text; quotes inside value belong to that text and are left
// for the check to interpret. An empty objectType leaves the type to the attribute.
EntityFilterTerm Leaf(const std::string& attribute, const std::string& comparison,
                      const std::string& value, const std::string& objectType = "")
{
    EntityFilterTerm term;
    term.attribute = attribute;
    term.comparison = comparison;
    term.value = value;
    term.objectType = objectType;
    return term;
}

// Holds what a check reads (database, spatial, reference) and what it changes (findings, the
// reference's action, the posted errors). GoogleTest builds a new fixture for each test, so counts
// and messages don't carry over between tests, though they do add up over several checks within
// one.
class QualityCheckTest : public ::testing::Test
{
protected:
    // The reference starts with action value 7, so a test can tell a reference that was left alone
    // from one that a finding has set to ActionNone.
    QualityCheckTest()
        : database(boost::make_shared<FakeObjectsDatabase>()),
          spatial(boost::make_shared<FakeSpatialObjectsProvider>()),
          reference(boost::make_shared<QARef>(boost::any(), "Gate", static_cast<QARef::Action>(7)))
    {
        // Objects are keyed by name and type. E1 is the usual case, Z has the identifier 0, and
        // E9, which the tests ask for, is left out on purpose.
        database->objects[{"E1", "Exit"}] = 11;
        database->objects[{"Z", "Exit"}] = 0;
        spatial->associations[11] = {12, 13};
    }

    // Builds a new checker for each tree but hands it the fixture's counter and reference, so
    // effects remain visible after the call, also when it throws.
    FilterExpression Check(const Tree& tree)
    {
        return FilterQualityCheck(RelationalTerminalVisitorContextQA{
            database, spatial, MakeStandardDefinition(), reference, &findings})(tree);
    }

    // Evaluates with an entity whose target is the given object; null means that the entity has
    // none.
    static bool EvaluateWithTarget(const FilterExpression& e,
                                   boost::shared_ptr<const ISimulationModelObject> target)
    {
        FakeEntity entity;
        entity.target = std::move(target);
        return e.Evaluate(EntityContext{&entity});
    }

    // The name "o" matches no filter text, so a clause can hold for this object through its
    // identifier only.
    static boost::shared_ptr<const ISimulationModelObject> Object(ObjectIdentifier id)
    {
        return boost::make_shared<FakeModelObject>(id, "o", "Exit");
    }

    // Checks all parts of a posted finding, including that its source is the fixture's own
    // reference. The ASSERT leaves just this helper when it fails, so the calling test goes on.
    void ExpectFinding(const Notification::CNotificationChannelMessageError& message,
                       const std::string& text, std::uint32_t line)
    {
        EXPECT_EQ(message.GetText(), text);
        EXPECT_EQ(message.GetLine(), line);
        EXPECT_EQ(message.GetFile(), "entity filters\\orvaneentityfilterexpressionqa");
        EXPECT_EQ(message.GetMethod(), kMethod);
        EXPECT_EQ(message.GetFormat(), Notification::MessageFormatText);
        // The pointer form of any_cast gives null when the stored type differs, instead of
        // throwing; the type must be exactly the shared pointer to QARef.
        const auto* source = boost::any_cast<boost::shared_ptr<QARef>>(&message.GetSource());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(*source, reference);
    }

    boost::shared_ptr<FakeObjectsDatabase> database;
    boost::shared_ptr<FakeSpatialObjectsProvider> spatial;
    boost::shared_ptr<QARef> reference;
    // The checker increments this through a pointer, so it must start at zero.
    std::uint64_t findings = 0;
    CapturedErrors errors;
};

// The clause is replaced by FALSE and the check goes on, so a filter with a missing attribute
// still yields an expression.
TEST_F(QualityCheckTest, MissingAttributeIsOneFindingAndAFalseLeaf)
{
    const auto e = Check(Leaf("Discomfort", ">", "1"));
    EXPECT_EQ(e.ToString(), "FALSE");
    EXPECT_EQ(findings, 1u);
    EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ExpectFinding(messages[0], "Gate filter refers to attribute 'Discomfort' which does not exist.",
                  173);
}

TEST_F(QualityCheckTest, KnownObjectIsResolvedWithItsAssociatedObjects)
{
    // The quotes and the inner spaces are removed before the lookup, so this finds E1. The clause
    // gives no type; Exit comes from the Target attribute.
    const auto e = Check(Leaf("Target", "=", "\" E1 \""));
    EXPECT_EQ(findings, 0u);
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(reference->GetAction(), static_cast<QARef::Action>(7));
    // The associated objects are fetched once during the check, not at each evaluation.
    EXPECT_EQ(spatial->associationQueries, 1);

    using Node = DynamicBinaryOp<equal_tag, Terminal<ValueExtractor<32>>,
                                 Terminal<ValueExtractor<32>::ValueCompare>, EntityContext, bool>;
    // The rendered text doesn't show the identifier, so the test reaches into the node; the cast
    // gives null if any part of the node type differs.
    const auto* node = dynamic_cast<const Node*>(e.Node().get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Constant().identifier, 11u);
    EXPECT_EQ(node->Constant().associatedObjects, (std::set<ObjectIdentifier>{12, 13}));

    // 11 matches as the object itself, 13 through the associated set, and 14 not at all.
    EXPECT_TRUE(EvaluateWithTarget(e, Object(11)));
    EXPECT_TRUE(EvaluateWithTarget(e, Object(13)));
    EXPECT_FALSE(EvaluateWithTarget(e, Object(14)));
    EXPECT_FALSE(EvaluateWithTarget(e, nullptr));
}

// Unlike a missing attribute, a missing object keeps its comparison node. The constant stays
// unresolved, so the clause renders normally but is false for every target tried here, including
// none and the largest identifier.
TEST_F(QualityCheckTest, MissingObjectIsAFindingAndStaysUnresolved)
{
    const auto e = Check(Leaf("Target", "=", "E9"));
    EXPECT_EQ(findings, 1u);
    EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ExpectFinding(messages[0], "'Gate' filter refers to Exit 'E9' which does not exist.", 281);
    EXPECT_EQ(e.ToString(), "( <data_from_entity(int)> ) == ( Exit:\"E9\" )");
    EXPECT_FALSE(EvaluateWithTarget(e, nullptr));
    EXPECT_FALSE(EvaluateWithTarget(e, Object(std::numeric_limits<ObjectIdentifier>::max())));
    // Without an identifier there is nothing to ask associations for.
    EXPECT_EQ(spatial->associationQueries, 0);
}

// Zero counts as found: there is no finding and the clause matches object 0. Only the query for
// associated objects is left out.
TEST_F(QualityCheckTest, ObjectWithIdentifierZeroAsksForNoAssociatedObjects)
{
    const auto e = Check(Leaf("Target", "=", "Z"));
    EXPECT_EQ(findings, 0u);
    EXPECT_EQ(spatial->associationQueries, 0);
    EXPECT_TRUE(EvaluateWithTarget(e, Object(0)));
    EXPECT_FALSE(EvaluateWithTarget(e, Object(11)));
}

// Clauses are visited right operand first, as in evaluation, so the finding for Frustration
// precedes the one for E9 although it stands second in the filter.
TEST_F(QualityCheckTest, TwoFindingsUnderOrComeRightClauseFirst)
{
    const Tree tree = binary_op<or_tag, EntityFilterTerm>(Leaf("Target", "=", "E9", "Exit"),
                                                          Leaf("Frustration", "<", "2"));
    const auto e = Check(tree);
    EXPECT_EQ(findings, 2u);
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 2u);
    ExpectFinding(messages[0],
                  "Gate filter refers to attribute 'Frustration' which does not exist.", 173);
    ExpectFinding(messages[1], "'Gate' filter refers to Exit 'E9' which does not exist.", 281);
}

// A code is known when its six lower bits are at most 6 and its two upper bits are not both set:
// 0x86 is kind 6 with one direction bit and passes, 0x47 fails for kind 7, and 0xC0 fails for its
// upper bits although kind 0 is fine.
TEST_F(QualityCheckTest, ActivityRuleAcceptsTheModelsCodes)
{
    const struct
    {
        unsigned char code;
        bool known;
    } cases[] = {{0x00, true}, {0x01, true}, {0x06, true},  {0x07, false}, {0x3F, false},
                 {0x41, true}, {0x86, true}, {0xC0, false}, {0xC1, false}, {0x47, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(IsKnownActivityCode(c.code), c.known);
    }

    const auto walking = Check(Leaf("Activity", "=", "\"On Stairs Up\""));
    // A text that names no activity is no finding here; its clause is kept with the text as
    // written.
    const auto unknownText = Check(Leaf("Activity", "=", "Flying"));
    EXPECT_EQ(findings, 0u);
    EXPECT_EQ(walking.ToString(), "( <data_from_entity(int)> ) == ( On Stairs Up )");
    EXPECT_EQ(unknownText.ToString(), "( <data_from_entity(int)> ) == ( Flying )");

    const RelationalTerminalVisitorContextQA context{database, spatial, MakeStandardDefinition(),
                                                     reference, &findings};
    // Calls the rule directly with a code that breaks it, 0xC1, to reach the finding that the two
    // checks above did not produce.
    EXPECT_FALSE(CheckActivityConstant({"Hovering", 0xC1}, "Hovering", context));
    EXPECT_EQ(findings, 1u);
    EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ExpectFinding(messages[0], "Gate filter refers to activity 'Hovering' which does not exist.",
                  317);
}

// Frustration is on the right and is checked first, which counts one finding. Then "true" fails to
// convert, since Flag takes numbers, and the exception ends the check without undoing the count or
// the message.
TEST_F(QualityCheckTest, ConversionErrorEndsTheCheckWithEarlierFindingsCounted)
{
    const Tree tree = binary_op<and_tag, EntityFilterTerm>(Leaf("Flag", "=", "true"),
                                                           Leaf("Frustration", "<", "2"));
    EXPECT_THROW(Check(tree), boost::bad_lexical_cast);
    EXPECT_EQ(findings, 1u);
    EXPECT_EQ(errors.Messages().size(), 1u);
}

// The context is checked when the checker is constructed, before any tree is seen.
TEST_F(QualityCheckTest, IncompleteContextIsRefused)
{
    EXPECT_THROW(FilterQualityCheck(RelationalTerminalVisitorContextQA{
                     nullptr, spatial, MakeStandardDefinition(), reference, &findings}),
                 std::invalid_argument);
    EXPECT_THROW(FilterQualityCheck(RelationalTerminalVisitorContextQA{
                     database, spatial, MakeStandardDefinition(), reference, nullptr}),
                 std::invalid_argument);
}

} // namespace
