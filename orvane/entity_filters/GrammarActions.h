// The actions of the entity-filter grammar: they fill the current term and reduce the node stack.
#pragma once

#include "orvane/entity_filters/EntityFilterTerm.h"
#include "orvane/entity_filters/ExpressionAST.h"

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/get.hpp>
#include <boost/variant/static_visitor.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Orvane::Utility
{

/// The grammar's node stack.
using EntityFilterNodeStack = std::vector<ExpressionAST<EntityFilterTerm>>;

/// Moves a tree into a nil tree in constant time (see MoveSubtree).
/// Not thread-safe.
template <typename Leaf>
class SubtreeMover : public boost::static_visitor<void>
{
public:
    SubtreeMover(ExpressionAST<Leaf>& from, ExpressionAST<Leaf>& into) : m_from(from), m_into(into)
    {
    }

    void operator()(nil&) const { m_into.expr = nil(); }
    void operator()(Leaf& leaf) const { m_into.expr = std::move(leaf); }
    template <typename Tag>
    void operator()(binary_op<Tag, Leaf>&) const
    {
        // Nodes of one kind swap their heap pointers.
        m_into.expr = binary_op<Tag, Leaf>(ExpressionAST<Leaf>(), ExpressionAST<Leaf>());
        m_into.expr.swap(m_from.expr);
    }
    template <typename Tag>
    void operator()(unary_op<Tag, Leaf>&) const
    {
        m_into.expr = unary_op<Tag, Leaf>(ExpressionAST<Leaf>());
        m_into.expr.swap(m_from.expr);
    }

private:
    ExpressionAST<Leaf>& m_from;
    ExpressionAST<Leaf>& m_into;
};

/// Moves the tree `from` into the nil tree `into` in constant time (moving the tree's variant
/// itself would rebuild every node below it on the heap). `from` is left nil or moved-from.
/// Not thread-safe.
template <typename Leaf>
void MoveSubtree(ExpressionAST<Leaf>& from, ExpressionAST<Leaf>& into)
{
    SubtreeMover<Leaf> mover(from, into);
    boost::apply_visitor(mover, from.expr);
}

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
        ExpressionAST<EntityFilterTerm> node =
            unary_op<not_tag, EntityFilterTerm>(ExpressionAST<EntityFilterTerm>());
        MoveSubtree(stack.back(),
                    boost::get<unary_op<not_tag, EntityFilterTerm>>(node.expr).operand);
        stack.back().expr.swap(node.expr);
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
        ExpressionAST<EntityFilterTerm> node = binary_op<Tag, EntityFilterTerm>(
            ExpressionAST<EntityFilterTerm>(), ExpressionAST<EntityFilterTerm>());
        auto& parts = boost::get<binary_op<Tag, EntityFilterTerm>>(node.expr);
        MoveSubtree(stack.back(), parts.right);
        stack.pop_back();
        MoveSubtree(stack.back(), parts.left);
        stack.back().expr.swap(node.expr);
    }
};

/// The AND reduction.
using and_impl = binary_impl<and_tag>;
/// The OR reduction.
using or_impl = binary_impl<or_tag>;

} // namespace Orvane::Utility
