// A test-only printer of entity-filter syntax trees.
#pragma once

#include "orvane/entity_filters/EntityFilterTerm.h"
#include "orvane/entity_filters/ExpressionAST.h"

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/static_visitor.hpp>

#include <string>

namespace Orvane::Test
{

/// nil, L(subject|attribute|comparison|objectType|value|qualifier), and(x, y), or(x, y), not(x),
/// eq(x, y), lt(x, y), gt(x, y).
class AstPrinter : public boost::static_visitor<std::string>
{
public:
    using Tree = Orvane::Utility::ExpressionAST<EntityFilterTerm>;

    static std::string Print(const Tree& tree)
    {
        // The variant's current alternative selects the operator() overload; the overloads for
        // operator nodes call Print again on their operands, so the recursion ends at leaves and
        // nil.
        return boost::apply_visitor(AstPrinter(), tree.expr);
    }

    std::string operator()(const Orvane::Utility::nil&) const { return "nil"; }
    std::string operator()(const EntityFilterTerm& t) const
    {
        // Fields are written as they are, without escaping, and an empty one still keeps its bar:
        // attribute a, comparison = and value 5 alone print as L(|a|=||5|).
        return "L(" + t.subject + "|" + t.attribute + "|" + t.comparison + "|" + t.objectType +
               "|" + t.value + "|" + t.qualifier + ")";
    }
    template <typename Tag>
    std::string operator()(const Orvane::Utility::binary_op<Tag, EntityFilterTerm>& node) const
    {
        // One template covers the binary operators, with Name chosen by tag type at compile time;
        // a tag without a Name overload does not compile. Left prints before right, although Walk
        // compiles the right operand first.
        return Name(Tag()) + "(" + Print(node.left) + ", " + Print(node.right) + ")";
    }
    std::string operator()(
        const Orvane::Utility::unary_op<Orvane::Utility::not_tag, EntityFilterTerm>& node) const
    {
        return "not(" + Print(node.operand) + ")";
    }

private:
    static std::string Name(Orvane::Utility::and_tag) { return "and"; }
    static std::string Name(Orvane::Utility::or_tag) { return "or"; }
    static std::string Name(Orvane::Utility::equal_tag) { return "eq"; }
    static std::string Name(Orvane::Utility::less_than_tag) { return "lt"; }
    static std::string Name(Orvane::Utility::greater_than_tag) { return "gt"; }
};

} // namespace Orvane::Test
