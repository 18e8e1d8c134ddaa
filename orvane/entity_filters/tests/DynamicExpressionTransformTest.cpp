// Tests of the filter compiler: value conversions per type code, comparison words, TRUE and
// FALSE, missing attributes and the utilised attributes.
#include "orvane/entity_filters/DynamicExpressionTransform.h"

#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/entity_filters/ValueExtractor.h"

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using namespace Orvane::Utility::EntityFilter;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeEntity;
using Orvane::Test::MakeStandardDefinition;
using Tree = ExpressionAST<EntityFilterTerm>;
using QARefPtr = boost::shared_ptr<Notification::CNotificationChannelMessageQARef>;

// Makes one clause from raw text. The value is passed on untouched, so quotes, backslashes and
// spaces in the tests below reach the compiler as written.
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

// Everything a compilation leaves behind, copied out so that a test can look at it afterwards.
struct Compiled
{
    FilterExpression expression;
    // Messages are appended one after another with no separator.
    std::string errors;
    // Identifiers of the attributes that the compiler found, whether or not their clause became a
    // comparison.
    std::set<std::uint32_t> utilized;
};

// Compiles one tree with fresh outputs. The compiler writes errors through a pointer into result
// and identifiers into a shared set, so both are read only after the call operator has returned.
// An exception from a conversion passes to the caller and the partial result is lost.
Compiled Compile(const Tree& tree,
                 boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition =
                     MakeStandardDefinition())
{
    Compiled result;
    auto utilized = boost::make_shared<std::set<std::uint32_t>>();
    RelationalTerminalVisitorContext context{&result.errors, definition, utilized};
    result.expression = FilterCompiler(context)(tree);
    result.utilized = *utilized;
    return result;
}

// Reaches the constant inside an equality on value code 1 and gives null for any other node. The
// pointer leads into the node that the expression owns, so the expression must outlive it.
const DecimalConstant* DecimalOf(const FilterExpression& e)
{
    using Node = DynamicBinaryOp<equal_tag, Terminal<ValueExtractor<1>>, Terminal<DecimalConstant>,
                                 EntityContext, bool>;
    const auto* node = dynamic_cast<const Node*>(e.Node().get());
    return node ? &node->Constant() : nullptr;
}

// The precision is the number of digits written after the point, so trailing zeros count: "2.50"
// has precision 2 and mantissa 2.5 * 10000 = 25000, while "2.5" has precision 1 and mantissa 250.
// This later decides how far entity values are rounded.
TEST(DynamicExpressionTransformTest, DecimalConstantsKeepTheirDigitCountAsPrecision)
{
    const struct
    {
        const char* value;
        std::int32_t precision;
        // The value times 100 to the power of precision. The last row gives 21474836.4 * 100 =
        // 2147483640, just within the 32-bit signed limit of 2147483647.
        std::int32_t mantissa;
    } cases[] = {
        {"2.50", 2, 25000},
        {"2.5", 1, 250},
        {"5", 0, 5},
        {"\"-1.5\"", 1, -150},
        {"\"+2\"", 0, 2},
        {"1.2345", 4, 123450000},
        {"0.00001", 5, 100000},
        {"21474836.4", 1, 2147483640},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Kept in a local because the pointer taken next refers into it.
        const auto compiled = Compile(Leaf("Speed", "=", c.value));
        const DecimalConstant* constant = DecimalOf(compiled.expression);
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->get_scale_policy().get_exponent(), c.precision);
        EXPECT_EQ(constant->get_scaled_value(), c.mantissa);
    }
}

// Shows which input forms each attribute type accepts and what is left of quotes, escapes and
// spaces. An empty objectType falls back to the attribute's own type, as Exit for Target and
// PopulatedZone for Origin.
TEST(DynamicExpressionTransformTest, ValueConversionsPerTypeCode)
{
    // The rendering of the compiled clause shows the converted constant.
    const struct
    {
        const char* attribute;
        const char* value;
        const char* objectType;
        const char* constantText;
    } cases[] = {
        {"Speed", "2.50", "", "2.5"},
        {"EntityId", "2147483647", "", "2147483647"},
        {"EntityId", "-7", "", "-7"},
        {"EntityId", "\"+12\"", "", "12"},
        {"Count", "-1", "", "4294967295"},
        {"Count", "4294967295", "", "4294967295"},
        {"Flag", "1", "", "true"},
        {"Flag", "+1", "", "true"},
        {"Flag", "001", "", "true"},
        {"Flag", "0", "", "false"},
        {"Flag", "-0", "", "false"},
        {"Name", "\"Gate A\"", "", "Gate A"},
        {"Name", "plain", "", "plain"},
        {"Name", "\"Gate \\\"A\\\"\"", "", "Gate \"A\""},
        {"Name", "\"a\\\\b\"", "", "a\\b"},
        {"Name", "\"a\\nb\"", "", "a\\nb"},
        {"Name", "x\"in\"y", "", "in"},
        {"Name", "\"open", "", "\"open"},
        {"Target", " E1 ", "", "Exit:\"E1\""},
        {"Target", "\" My  Door \"", "Entrance", "Entrance:\"My  Door\""},
        {"Origin", "Zone1", "", "PopulatedZone:\"Zone1\""},
        {"Activity", " Walking ", "", " Walking "},
        {"Activity", "\"On Stairs Up\"", "", "On Stairs Up"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.value);
        const auto compiled = Compile(Leaf(c.attribute, "=", c.value, c.objectType));
        EXPECT_EQ(compiled.expression.ToString(),
                  std::string("( <data_from_entity(int)> ) == ( ") + c.constantText + " )");
        EXPECT_EQ(compiled.errors, "");
    }
}

// A value that doesn't convert raises an exception and is not turned into a FALSE clause.
// Malformed text and integers out of range give bad_lexical_cast, while decimals too large for
// their scaled form give the numeric overflow errors.
TEST(DynamicExpressionTransformTest, ValuesThatDoNotConvertRaiseTheConversionErrors)
{
    const struct
    {
        const char* attribute;
        const char* value;
        // Each row carries its own check because EXPECT_THROW needs the exception type at compile
        // time.
        std::function<void(const Tree&)> expectThrow;
    } cases[] = {
        {"Speed", "21474836.5",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::numeric::positive_overflow); }},
        {"Speed", "30000000.5",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::numeric::positive_overflow); }},
        {"Speed", "\"-30000000.5\"",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::numeric::negative_overflow); }},
        {"Speed", "0.00000000001",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::numeric::positive_overflow); }},
        {"Speed", "\".5\"",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"Speed", "\"1e3\"",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"Speed", "\"\"", [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"EntityId", "2147483648",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"EntityId", "7x",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"Count", "4294967296",
         [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"Flag", "-1", [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
        {"Flag", "true", [](const Tree& t) { EXPECT_THROW(Compile(t), boost::bad_lexical_cast); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.value);
        c.expectThrow(Tree(Leaf(c.attribute, "=", c.value)));
    }
}

// Words are matched without regard to case, and symbols and names lead to the same nodes. An
// operator that isn't supported, such as "!=" or "<=", makes the clause FALSE without any message,
// so its filter matches nothing through that clause.
TEST(DynamicExpressionTransformTest, ComparisonWordsChooseTheNodeOrGiveFalse)
{
    const struct
    {
        const char* word;
        // Null marks a word that is not recognised, for which the whole clause renders as FALSE.
        const char* rendered;
    } cases[] = {
        {"=", "=="},          {"==", "=="},    {"EQUALS", "=="},
        {"equals", "=="},     {"<", "<"},      {"LESS_THAN", "<"},
        {"LessThan", "<"},    {">", ">"},      {"GREATER_THAN", ">"},
        {"greaterthan", ">"}, {"!=", nullptr}, {"<=", nullptr},
        {">=", nullptr},      {"", nullptr},   {"EQUAL", nullptr},
    };
    // Set up before the loop, so the check at the end covers all rows.
    CapturedErrors errors;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        const auto compiled = Compile(Leaf("EntityId", c.word, "3"));
        EXPECT_EQ(compiled.expression.ToString(),
                  c.rendered ? std::string("( <data_from_entity(int)> ) ") + c.rendered + " ( 3 )"
                             : std::string("FALSE"));
        // EntityId has identifier 3 and is recorded even when the word is unknown, since the
        // attribute itself was found.
        EXPECT_EQ(compiled.utilized, (std::set<std::uint32_t>{3}));
    }
    EXPECT_TRUE(errors.Messages().empty());
}

// The attribute name BooleanConstant is special: with TRUE or FALSE in any case it becomes a
// constant leaf and needs no comparison word.
TEST(DynamicExpressionTransformTest, BooleanConstantLeaves)
{
    CapturedErrors errors;
    EXPECT_EQ(Compile(Leaf("BooleanConstant", "", "TRUE")).expression.ToString(), "TRUE");
    EXPECT_EQ(Compile(Leaf("BooleanConstant", "", "False")).expression.ToString(), "FALSE");
    EXPECT_TRUE(errors.Messages().empty());

    // Any other value is handled as an ordinary attribute lookup, which finds nothing and reports
    // BooleanConstant as missing.
    const auto yes = Compile(Leaf("BooleanConstant", "", "yes"));
    EXPECT_EQ(yes.expression.ToString(), "FALSE");
    EXPECT_EQ(yes.errors, "filter refers to attribute 'BooleanConstant' which does not exist.");
    EXPECT_EQ(errors.Messages().size(), 1u);
}

// Each missing attribute is reported twice, in the context's string and as a posted message, both
// in the order of visiting, right operand first. Compilation goes on after each, and the tree
// keeps its shape with FALSE in place of the clauses.
TEST(DynamicExpressionTransformTest, MissingAttributesArePostedRightOperandFirst)
{
    CapturedErrors errors;
    const Tree tree = binary_op<and_tag, EntityFilterTerm>(Leaf("Discomfort", ">", "1"),
                                                           Leaf("Frustration", "<", "2"));
    const auto compiled = Compile(tree);
    EXPECT_EQ(compiled.errors, "filter refers to attribute 'Frustration' which does not exist."
                               "filter refers to attribute 'Discomfort' which does not exist.");
    EXPECT_EQ(compiled.expression.ToString(), "( FALSE ) AND ( FALSE )");
    // Attributes that don't exist have no identifier to record.
    EXPECT_TRUE(compiled.utilized.empty());

    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 2u);
    const char* const texts[] = {"filter refers to attribute 'Frustration' which does not exist.",
                                 "filter refers to attribute 'Discomfort' which does not exist."};
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].GetText(), texts[i]);
        EXPECT_EQ(messages[i].GetFormat(), Notification::MessageFormatText);
        EXPECT_EQ(messages[i].GetLine(), 1260u);
        EXPECT_EQ(messages[i].GetFile(), "entity filters\\orvaneentityfilterexpression");
        EXPECT_EQ(messages[i].GetMethod(),
                  "DynamicExpressionTransform<struct EntityFilterTerm,struct "
                  "Orvane::Utility::EntityFilter::EntityContext,bool,struct "
                  "RelationalTerminalVisitorContext>::operator ()");
        // The message does carry a QARefPtr, but a null one, since the compiler's context has no
        // reference to offer. The first check is about the stored type, the second about the
        // pointer in it.
        const auto* source = boost::any_cast<QARefPtr>(&messages[i].GetSource());
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(*source);
    }
}

// An attribute is recorded as soon as it is found, before its type code, accessor or value is
// looked at. Callers thus learn of each attribute that the filter names and the definition knows,
// even if the clause is useless.
TEST(DynamicExpressionTransformTest, FoundAttributesAreRecordedAlsoWhenTheLeafIsFalseOrThrows)
{
    auto definition = MakeStandardDefinition();
    auto unsupported = boost::make_shared<Orvane::Test::FakeEntityAttribute<double>>();
    unsupported->name = "Odd";
    unsupported->identifier = 40;
    // No conversion exists for code 3, so the clause becomes FALSE.
    unsupported->typeCode = 3;
    definition->attributes.push_back(unsupported);
    // Reports code 1 but is no accessor of double: the cast fails.
    auto miscast = boost::make_shared<Orvane::Test::FakeEntityAttribute<std::int32_t>>();
    miscast->name = "Miscast";
    miscast->identifier = 41;
    miscast->typeCode = 1;
    definition->attributes.push_back(miscast);

    CapturedErrors errors;
    const Tree tree = binary_op<or_tag, EntityFilterTerm>(
        Leaf("Odd", "=", "1"),
        binary_op<or_tag, EntityFilterTerm>(Leaf("Miscast", "=", "1"), Leaf("Speed", "=", "1")));
    const auto compiled = Compile(tree, definition);
    // Speed is 1; 40 and 41 come from the two clauses that ended up FALSE.
    EXPECT_EQ(compiled.utilized, (std::set<std::uint32_t>{1, 40, 41}));
    EXPECT_EQ(compiled.expression.ToString(),
              "( FALSE ) OR ( ( FALSE ) OR ( ( <data_from_entity(int)> ) == ( 1 ) ) )");
    // In contrast to missing attributes, an unsupported code and a failed cast are not reported.
    EXPECT_TRUE(errors.Messages().empty());

    // Calls the compiler directly, because Compile would throw away its set together with the
    // result when the exception passes through.
    auto utilized = boost::make_shared<std::set<std::uint32_t>>();
    std::string text;
    FilterCompiler compiler(RelationalTerminalVisitorContext{&text, definition, utilized});
    EXPECT_THROW(compiler(Tree(Leaf("Flag", "=", "true"))), boost::bad_lexical_cast);
    // Flag has identifier 5 and was recorded before its value failed to convert.
    EXPECT_EQ(*utilized, (std::set<std::uint32_t>{5}));
}

// An empty tree is valid input: it gives an empty handle, which evaluates to true, so a missing
// filter accepts every entity. A context without a definition or an error string is refused at
// construction, before a clause could need it.
TEST(DynamicExpressionTransformTest, NilTreeGivesTheEmptyExpressionAndIncompleteContextsAreRefused)
{
    const auto compiled = Compile(Tree());
    EXPECT_TRUE(compiled.expression.IsEmpty());
    FakeEntity entity;
    EXPECT_TRUE(compiled.expression.Evaluate(EntityContext{&entity}));

    std::string text;
    EXPECT_THROW(FilterCompiler(RelationalTerminalVisitorContext{
                     &text, nullptr, boost::make_shared<std::set<std::uint32_t>>()}),
                 std::invalid_argument);
    EXPECT_THROW(
        FilterCompiler(RelationalTerminalVisitorContext{
            nullptr, MakeStandardDefinition(), boost::make_shared<std::set<std::uint32_t>>()}),
        std::invalid_argument);
}

} // namespace
