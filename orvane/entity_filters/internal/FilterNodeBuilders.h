// The walk, the value conversions and the node builders shared by the filter compiler and its
// quality-check twin.
#pragma once

#include "orvane/entity_filters/DynamicExpressionTransform.h"
#include "orvane/entity_filters/ValueExtractor.h"
#include "orvane/host/IEntityAttribute.h"

#include <boost/make_shared.hpp>
#include <boost/variant/get.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace Orvane::Utility::EntityFilter::FilterBuild
{

FilterExpression MakeTrue();
FilterExpression MakeFalse();

/// The value text of a clause: the inside of its first double-quoted part, with an escaped
/// quote or backslash unescaped (other backslash pairs stay as written), or the text unchanged
/// without one.
std::string ValueText(const std::string& value);

/// The constant of a decimal clause; raises bad_lexical_cast for a text that is not a decimal
/// and the overflow errors for a mantissa that does not fit.
DecimalConstant ToDecimalConstant(const std::string& text);
std::int32_t ToSigned(const std::string& text);
std::uint32_t ToUnsigned(const std::string& text);
bool ToBool(const std::string& text);

/// The comparison a clause's comparison text names, or None.
enum class Comparison
{
    None,
    Equal,
    Less,
    Greater
};
Comparison ComparisonOf(const std::string& text);

/// What a leaf step may do with the constants before the node is built (the quality check
/// resolves objects and checks activities here).
class LeafHooks
{
public:
    virtual ~LeafHooks() = default;
    virtual void OnObject(ValueExtractor<32>::ValueCompare&) const {}
    virtual void OnActivity(const ValueExtractor<64>::ValueCompare&,
                            const std::string& /*valueText*/) const
    {
    }
};

/// Steps 4 to 6 of a clause whose attribute was found: the value text, the typed accessor, the
/// constant and the comparison node; FALSE for an unsupported code, a failed cast or an unknown
/// comparison.
FilterExpression CompileClause(const EntityFilterTerm& leaf,
                               const Orvane::Simulator::IEntityAttribute& attribute,
                               const LeafHooks& hooks);

/// True when the leaf is "BooleanConstant" with the value true or false (the answer in `value`).
bool BooleanLeaf(const EntityFilterTerm& leaf, bool& value);

template <typename Tag>
FilterExpression MakeLogical(FilterExpression left, FilterExpression right)
{
    return FilterExpression(
        boost::make_shared<
            DynamicBinaryOp<Tag, FilterExpression, FilterExpression, EntityContext, bool>>(
            std::move(left), std::move(right)));
}

FilterExpression MakeNot(FilterExpression operand);

/// Walks a tree, the right operand before the left one, compiling leaves with `leafCompiler`.
template <typename LeafCompiler>
FilterExpression Walk(const ExpressionAST<EntityFilterTerm>& tree, const LeafCompiler& leafCompiler)
{
    const auto binary = [&](const auto& node, auto tag) -> FilterExpression
    {
        using TagType = decltype(tag);
        FilterExpression right = Walk(node.right, leafCompiler);
        FilterExpression left = Walk(node.left, leafCompiler);
        return MakeLogical<TagType>(std::move(left), std::move(right));
    };
    switch (tree.expr.which())
    {
    case 0:
        return FilterExpression();
    case 1:
        return leafCompiler(boost::get<EntityFilterTerm>(tree.expr));
    case 2:
        return binary(boost::get<binary_op<and_tag, EntityFilterTerm>>(tree.expr), and_tag());
    case 3:
        return binary(boost::get<binary_op<or_tag, EntityFilterTerm>>(tree.expr), or_tag());
    case 4:
        return MakeNot(
            Walk(boost::get<unary_op<not_tag, EntityFilterTerm>>(tree.expr).operand, leafCompiler));
    case 5:
        return binary(boost::get<binary_op<equal_tag, EntityFilterTerm>>(tree.expr), equal_tag());
    case 6:
        return binary(boost::get<binary_op<less_than_tag, EntityFilterTerm>>(tree.expr),
                      less_than_tag());
    case 7:
        return binary(boost::get<binary_op<greater_than_tag, EntityFilterTerm>>(tree.expr),
                      greater_than_tag());
    default:
        return MakeFalse();
    }
}

} // namespace Orvane::Utility::EntityFilter::FilterBuild
