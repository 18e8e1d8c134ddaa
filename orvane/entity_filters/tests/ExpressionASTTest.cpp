// Tests of the entity-filter syntax tree and the grammar actions that build it.
#include "orvane/entity_filters/ExpressionAST.h"

#include "orvane/entity_filters/GrammarActions.h"

#include <gtest/gtest.h>

#include <memory>

#include "AstPrinter.h"

namespace
{

using namespace Orvane::Utility;
using Orvane::Test::AstPrinter;
using Tree = ExpressionAST<EntityFilterTerm>;

// Builds a leaf that differs from others only in its attribute. The subject keeps its default and
// the object type and qualifier stay empty, so Clause("A") prints as L(Entity|A|>||1|).
EntityFilterTerm Clause(const char* attribute)
{
    EntityFilterTerm term;
    term.attribute = attribute;
    term.comparison = ">";
    term.value = "1";
    return term;
}

// Pins the position of each alternative in the variant. Code that switches on which() depends on
// it, so reordering or inserting alternatives has to fail here.
TEST(ExpressionAST, AlternativesKeepTheirIndices)
{
    const Tree leaf = Clause("A");
    // A default-constructed variant holds its first alternative, hence 0 for a tree that was given
    // no content.
    EXPECT_EQ(Tree().expr.which(), 0);
    EXPECT_EQ(leaf.expr.which(), 1);
    EXPECT_EQ(Tree(binary_op<and_tag, EntityFilterTerm>(leaf, leaf)).expr.which(), 2);
    EXPECT_EQ(Tree(binary_op<or_tag, EntityFilterTerm>(leaf, leaf)).expr.which(), 3);
    EXPECT_EQ(Tree(unary_op<not_tag, EntityFilterTerm>(leaf)).expr.which(), 4);
    EXPECT_EQ(Tree(binary_op<equal_tag, EntityFilterTerm>(leaf, leaf)).expr.which(), 5);
    EXPECT_EQ(Tree(binary_op<less_than_tag, EntityFilterTerm>(leaf, leaf)).expr.which(), 6);
    EXPECT_EQ(Tree(binary_op<greater_than_tag, EntityFilterTerm>(leaf, leaf)).expr.which(), 7);
}

TEST(ExpressionAST, DefaultTermAndTermActions)
{
    const EntityFilterTerm fresh;
    EXPECT_EQ(fresh.subject, "Entity");
    EXPECT_TRUE(fresh.attribute.empty() && fresh.comparison.empty() && fresh.objectType.empty() &&
                fresh.value.empty() && fresh.qualifier.empty());

    // Fields that Clause leaves empty are filled too, so that the reset has something to clear in
    // them.
    EntityFilterTerm term = Clause("Speed");
    term.qualifier = "Average";
    term.objectType = "Exit";
    reset_filter_impl()(term);
    EXPECT_EQ(term, EntityFilterTerm());

    term = Clause("Speed");
    // Starts from a full Speed clause to show that subject, comparison and attribute are
    // overwritten. The constant keeps the case it was typed in.
    boolean_constant_filter_impl()(term, "tRuE");
    EXPECT_EQ(AstPrinter::Print(term), "L(|BooleanConstant|||tRuE|)");
}

TEST(ExpressionAST, StackActionsReduceLikeAPostfixEvaluation)
{
    // A AND B OR NOT C, as the grammar runs the actions.
    EntityFilterNodeStack stack;
    // The stack goes [A, B], [and], [and, C], [and, not C], [or]. Binary actions take the earlier
    // pushed node as the left operand.
    stack.push_back(Clause("A"));
    stack.push_back(Clause("B"));
    and_impl()(stack);
    stack.push_back(Clause("C"));
    not_impl()(stack);
    or_impl()(stack);
    // Stops the test on a wrong count, since back() needs a node to return.
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(AstPrinter::Print(stack.back()),
              "or(and(L(Entity|A|>||1|), L(Entity|B|>||1|)), not(L(Entity|C|>||1|)))");
}

TEST(ExpressionAST, ACopyOwnsItsWholeTree)
{
    // Held by pointer so that the source can be destroyed while the copy lives on. The nested
    // operators make a copy that shares inner nodes show up.
    auto source = std::make_unique<Tree>(binary_op<and_tag, EntityFilterTerm>(
        unary_op<not_tag, EntityFilterTerm>(Tree(Clause("A"))),
        binary_op<or_tag, EntityFilterTerm>(Tree(Clause("B")), Tree(Clause("C")))));
    const std::string printed = AstPrinter::Print(*source);
    const Tree copy = *source;
    source.reset();
    EXPECT_EQ(AstPrinter::Print(copy), printed);
    // Pins the text itself, as two equally wrong prints would pass the comparison above.
    EXPECT_EQ(printed, "and(not(L(Entity|A|>||1|)), or(L(Entity|B|>||1|), L(Entity|C|>||1|)))");
}

} // namespace
