// The actions of the entity-filter grammar: they fill the current term and reduce the node stack.
#pragma once

#include "orvane/entity_filters/EntityFilterTerm.h"
#include "orvane/entity_filters/ExpressionAST.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvane::Utility
{

/// The grammar's node stack.
using EntityFilterNodeStack = std::vector<ExpressionAST<EntityFilterTerm>>;

/// Makes the current term a default term (subject "Entity", the rest empty).
/// Not thread-safe.
struct reset_filter_impl
{
    using result_type = void;
    void operator()(EntityFilterTerm& term) const { term = EntityFilterTerm(); }
};

/// Makes the current term the constant TRUE or FALSE: attribute "BooleanConstant", the value
/// the word as written, all other fields empty.
/// Not thread-safe.
struct boolean_constant_filter_impl
{
    using result_type = void;
    void operator()(EntityFilterTerm& term, const std::string& word) const
    {
        term = EntityFilterTerm();
        term.subject.clear();
        term.attribute = "BooleanConstant";
        term.value = word;
    }
};

/// Replaces the last node of the stack by a NOT node owning it. The stack must not be empty.
/// Not thread-safe.
struct not_impl
{
    using result_type = void;
    void operator()(EntityFilterNodeStack& stack) const
    {
        ExpressionAST<EntityFilterTerm> operand = std::move(stack.back());
        stack.back() = unary_op<not_tag, EntityFilterTerm>(std::move(operand));
    }
};

/// Replaces the last two nodes of the stack (left, then right) by a node of `Tag` owning them.
/// The stack must hold two nodes.
/// Not thread-safe.
template <typename Tag>
struct binary_impl
{
    using result_type = void;
    void operator()(EntityFilterNodeStack& stack) const
    {
        ExpressionAST<EntityFilterTerm> right = std::move(stack.back());
        stack.pop_back();
        ExpressionAST<EntityFilterTerm> left = std::move(stack.back());
        stack.back() = binary_op<Tag, EntityFilterTerm>(std::move(left), std::move(right));
    }
};

/// The AND reduction.
using and_impl = binary_impl<and_tag>;
/// The OR reduction.
using or_impl = binary_impl<or_tag>;

} // namespace Orvane::Utility
