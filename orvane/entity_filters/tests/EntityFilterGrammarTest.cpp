// Tests of the entity-filter grammar: the accepted language and the syntax tree of each text.
#include "orvane/entity_filters/EntityFilterGrammar.h"

#include "orvane/entity_filters/ExpressionParsingException.h"
#include "orvane/entity_filters/ParseFilterExpression.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

#include "AstPrinter.h"
#include "EntityFilterHostFakes.h"

namespace
{

using Orvane::Exception::ExpressionParsingException;
using Orvane::Test::AstPrinter;
using Orvane::Utility::EntityFilter::EntityFilterGrammar;
using Orvane::Utility::EntityFilter::ParseFilterExpression;

// The fixed numeric names, plus Stress and TRUEFactor offered by the definition and Hidden
// suppressed.
boost::shared_ptr<Orvane::Test::FakeAttributeDefinition> TestDefinition()
{
    // A new definition is made on each call, so a test can drop or change its own without touching
    // another's.
    auto definition = boost::make_shared<Orvane::Test::FakeAttributeDefinition>();
    // Stress has to come from here, since it is not among the fixed numeric names. TRUEFactor
    // begins with the constant TRUE, so its row proves that the longer name is not cut short into
    // a constant followed by stray text. Hidden is refused like an unknown name.
    definition->attributes = {
        Orvane::Test::MakeNumericAttribute("Stress", 101),
        Orvane::Test::MakeNumericAttribute("TRUEFactor", 102),
        Orvane::Test::MakeNumericAttribute("Hidden", 103, 0x40000, true),
    };
    return definition;
}

// The tree of `text` in the given mode, or "" when it is not a filter.
std::string Dump(const std::string& text, bool syntaxCheck)
{
    // Each row gets its own grammar, so no node or state of one text can reach the next. Reuse of
    // one grammar is tested separately below.
    EntityFilterGrammar grammar(TestDefinition());
    try
    {
        // Parsing and printing both happen inside the try block, and syntaxCheck goes through
        // unchanged, so the same rows can be run in both modes.
        return AstPrinter::Print(ParseFilterExpression(grammar, text, syntaxCheck));
    }
    catch (const ExpressionParsingException&)
    {
        // Only the parser's own exception means "not a filter". Any other exception leaves Dump
        // and fails the test, so a crash in the grammar cannot pass for a refusal.
        return "";
    }
}

// One text and the printed form of its tree. A leaf prints as
// L(subject|attribute|comparison|objectType|value|qualifier), with unset fields left blank, so
// Target = Exit:"E1" gives L(Entity|Target|=|Exit|"E1"|). Operators print as and(...), or(...) and
// not(...) around their operands.
struct Case
{
    const char* text;
    const char* tree; // "" when the text is not a filter
};

// Attribute names, object types and activity values come out in the keyword's spelling: speed
// gives Speed. Subjects, qualifiers, constants and plain values stay as typed: ENTITY stays
// ENTITY. Quotes stay in the value, except for activities, where they and the outer blanks go. A
// number starts with a digit and has no sign, so 1. passes and .5 does not. NOT binds tighter than
// AND, and AND tighter than OR; equal operators group to the left, so a AND b AND c becomes
// and(and(a, b), c).
const Case kCases[] = {
    // Prefix forms.
    {"Entity:Speed > 1.5", "L(Entity|Speed|>||1.5|)"},
    {"Speed>1.5", "L(Entity|Speed|>||1.5|)"},
    {"entity : speed > 1.5", "L(entity|Speed|>||1.5|)"},
    {"ENTITY:Speed > 1", "L(ENTITY|Speed|>||1|)"},
    {"Entity:  Speed < 2", "L(Entity|Speed|<||2|)"},
    {"Entity.Speed > 1.5", ""},
    {"Entity:TRUE", ""},
    {"EntityId = 7", "L(Entity|EntityId|=||7|)"},
    {"Entity:EntityId = 7", "L(Entity|EntityId|=||7|)"},
    {"  Speed > 1  ", "L(Entity|Speed|>||1|)"},
    // Comparisons and numbers.
    {"Speed >= 1", ""},
    {"Speed == 1", ""},
    {"Speed > -1", ""},
    {"Speed > 1.", "L(Entity|Speed|>||1.|)"},
    {"Speed > 12", "L(Entity|Speed|>||12|)"},
    {"Speed > .5", ""},
    {"Speed = 2", "L(Entity|Speed|=||2|)"},
    // Qualifiers, numeric clauses only.
    {"Density > 2 : average", "L(Entity|Density|>||2|average)"},
    {"Speed > 1:Cumulative", "L(Entity|Speed|>||1|Cumulative)"},
    {"Speed > 1 : INSTANTANEOUS", "L(Entity|Speed|>||1|INSTANTANEOUS)"},
    {"Speed > 1 : Median", ""},
    {"Speed > 1 : average : average", ""},
    {"Activity = Walking : Average", ""},
    // Names and quoted values.
    {"Gender = female", "L(Entity|Gender|=||female|)"},
    {"Speed > abc_def", "L(Entity|Speed|>||abc_def|)"},
    {"Gender = \"Female 2\"", "L(Entity|Gender|=||\"Female 2\"|)"},
    {"Gender = Female 2", ""},
    {"Gender = female2", ""},
    {"Gender = \"a\\\"b\"", "L(Entity|Gender|=||\"a\\\"b\"|)"},
    {"Gender = \"unterminated", ""},
    // Attributes of the definition.
    {"Stress > 1", "L(Entity|Stress|>||1|)"},
    {"stress > 1", "L(Entity|Stress|>||1|)"},
    {"Hidden > 1", ""},
    {"Unknown > 1", ""},
    {"TRUEFactor > 1", "L(Entity|TRUEFactor|>||1|)"},
    // Object clauses.
    {"Target = Exit:\"Gate 1\"", "L(Entity|Target|=|Exit|\"Gate 1\"|)"},
    {"Target=Exit:\"E1\"", "L(Entity|Target|=|Exit|\"E1\"|)"},
    {"lastvisitedtarget = exit : \"E1\"", "L(Entity|LastVisitedTarget|=|Exit|\"E1\"|)"},
    {"Entity:Target = StairTop:\"S\"", "L(Entity|Target|=|StairTop|\"S\"|)"},
    {"Target = Exit", ""},
    {"Target = Exit:Gate", ""},
    {"Target = PopulatedZone:\"Zone 1\"", ""},
    {"Origin = PopulatedZone:\"Zone 1\"", "L(Entity|Origin|=|PopulatedZone|\"Zone 1\"|)"},
    {"Origin = serviceasorigin : \"S\"", "L(Entity|Origin|=|ServiceAsOrigin|\"S\"|)"},
    {"FinalDestination = WaitingZone:\"W\"", "L(Entity|FinalDestination|=|WaitingZone|\"W\"|)"},
    {"FinalDestination = Queue:\"Q\"", ""},
    {"Type = \"Adult\"", "L(Entity|Type|=||\"Adult\"|)"},
    {"Type = \"\"", "L(Entity|Type|=||\"\"|)"},
    {"Type = Adult", ""},
    // Activity clauses.
    {"Activity = walking", "L(Entity|Activity|=||Walking|)"},
    {"Activity = \"on stairs\"", "L(Entity|Activity|=||On Stairs|)"},
    {"Activity = \" On Stairs Up \"", "L(Entity|Activity|=||On Stairs Up|)"},
    {"Activity = On Stairs Up", "L(Entity|Activity|=||On Stairs Up|)"},
    {"Activity = onescalatordown", "L(Entity|Activity|=||OnEscalatorDown|)"},
    {"Activity = Running", ""},
    {"Activity = \"Walking", ""},
    // Constants and brackets.
    {"TRUE", "L(|BooleanConstant|||TRUE|)"},
    {"false", "L(|BooleanConstant|||false|)"},
    {"[Speed > 1]", "L(Entity|Speed|>||1|)"},
    {"[ Speed > 1 ]", "L(Entity|Speed|>||1|)"},
    {"[TRUE]", ""},
    {"[Speed > 1", ""},
    {"Speed > 1]", ""},
    {"( TRUE )", "L(|BooleanConstant|||TRUE|)"},
    {"((TRUE))", "L(|BooleanConstant|||TRUE|)"},
    {"TRUE)", ""},
    {"", ""},
    {"   ", ""},
    // Operators.
    {"Speed > 1 & Density > 2", "and(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1 && Density > 2", "and(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1 AND Density > 2", "and(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1 and Density > 2", "and(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1AND Density > 2", ""},
    {"TRUEAND FALSE", ""},
    {"Speed > 1 | Density > 2", "or(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1 || Density > 2", "or(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1 Or Density > 2", "or(L(Entity|Speed|>||1|), L(Entity|Density|>||2|))"},
    {"Speed > 1 ||| Density > 2", ""},
    {"Speed > 1 &&& TRUE", ""},
    {"Speed > 1 AND", ""},
    {"AND Speed > 1", ""},
    {"NOT TRUE", "not(L(|BooleanConstant|||TRUE|))"},
    {"!TRUE", "not(L(|BooleanConstant|||TRUE|))"},
    {"NOT(TRUE)", "not(L(|BooleanConstant|||TRUE|))"},
    {"NOTTRUE", ""},
    {"NOT NOT TRUE", ""},
    {"!!TRUE", ""},
    {"NOT (NOT TRUE)", "not(not(L(|BooleanConstant|||TRUE|)))"},
    {"Speed > 1 && !Density > 2", "and(L(Entity|Speed|>||1|), not(L(Entity|Density|>||2|)))"},
    {"NOT Speed > 1 AND TRUE", "and(not(L(Entity|Speed|>||1|)), L(|BooleanConstant|||TRUE|))"},
    // Precedence and grouping.
    {"TRUE OR FALSE AND TRUE", "or(L(|BooleanConstant|||TRUE|), and(L(|BooleanConstant|||FALSE|), "
                               "L(|BooleanConstant|||TRUE|)))"},
    {"TRUE AND FALSE AND Speed > 1",
     "and(and(L(|BooleanConstant|||TRUE|), L(|BooleanConstant|||FALSE|)), "
     "L(Entity|Speed|>||1|))"},
    {"TRUE AND (FALSE OR Speed > 1)",
     "and(L(|BooleanConstant|||TRUE|), or(L(|BooleanConstant|||FALSE|), "
     "L(Entity|Speed|>||1|)))"},
    {"Speed > 1 AND Width < 2 OR NOT Gender = male",
     "or(and(L(Entity|Speed|>||1|), L(Entity|Width|<||2|)), not(L(Entity|Gender|=||male|)))"},
    {"Speed > 1 OR (Density < 2 AND NOT [Width = 3])",
     "or(L(Entity|Speed|>||1|), and(L(Entity|Density|<||2|), not(L(Entity|Width|=||3|))))"},
    {"Speed > 100 AND Speed > 100 AND x", ""},
};

// Comparing whole trees checks acceptance, refusal, grouping and field contents at once: a refused
// text gives "", which no printed tree equals.
TEST(EntityFilterGrammar, AcceptsExactlyTheLanguageAndBuildsTheTree)
{
    for (const Case& c : kCases)
    {
        // All rows share one EXPECT_EQ, so the trace is what tells which text failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dump(c.text, false), c.tree);
    }
}

// Runs the same rows with syntaxCheck set. The check demands the same tree as creation, not just
// the same verdict, so a new row has to hold in both modes.
TEST(EntityFilterGrammar, SyntaxCheckAcceptsWhatCreationAccepts)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dump(c.text, true), c.tree);
    }
}

// Guards the reuse of one grammar object, where nodes left by a failed parse could leak into the
// next tree.
TEST(EntityFilterGrammar, ParsesAgainAfterAFailureOnTheSameGrammar)
{
    EntityFilterGrammar grammar(TestDefinition());
    // The text fails only at x, after two constants and an AND have been read, so the failure
    // comes in the middle of a parse and not at its first word.
    EXPECT_THROW(ParseFilterExpression(grammar, "TRUE AND TRUE AND x", false),
                 ExpressionParsingException);
    EXPECT_EQ(AstPrinter::Print(ParseFilterExpression(grammar, "Speed > 1 OR FALSE", false)),
              "or(L(Entity|Speed|>||1|), L(|BooleanConstant|||FALSE|))");
    // The stack holds the nodes of the last match only.
    EXPECT_EQ(grammar.NodeStack().size(), 1u);
}

TEST(EntityFilterGrammar, OutlivesItsDefinition)
{
    // Held in a variable, unlike in the other tests, so that the test can give up its own
    // reference before parsing.
    auto definition = TestDefinition();
    EntityFilterGrammar grammar(definition);
    // From here on only the grammar can keep what it needs of the definition. Stress is the right
    // name to parse next, because a fixed name such as Speed would be found without the
    // definition.
    definition.reset();
    EXPECT_EQ(AstPrinter::Print(ParseFilterExpression(grammar, "Stress > 2", false)),
              "L(Entity|Stress|>||2|)");
}

TEST(EntityFilterGrammar, RefusesAnEmptyDefinition)
{
    // The refusal comes from the constructor, before any text is parsed, and as
    // std::invalid_argument, so a caller can tell it from a syntax error.
    EXPECT_THROW(EntityFilterGrammar grammar(nullptr), std::invalid_argument);
}

} // namespace
