// ExpressionAST: the syntax tree of an entity filter, logical nodes over clause leaves.
#pragma once

#include "orvane/entity_filters/OperatorTags.h"

#include <boost/variant/recursive_wrapper.hpp>
#include <boost/variant/variant.hpp>

#include <type_traits>
#include <utility>

namespace Orvane::Utility
{

template <typename Leaf>
struct ExpressionAST;

/// The empty tree.
struct nil
{
};

/// A node of two operands; it owns both.
template <typename Tag, typename Leaf>
struct binary_op
{
    binary_op(ExpressionAST<Leaf> l, ExpressionAST<Leaf> r)
        : left(std::move(l)), right(std::move(r))
    {
    }
    ExpressionAST<Leaf> left;
    ExpressionAST<Leaf> right;
};

/// A node of one operand; it owns it.
template <typename Tag, typename Leaf>
struct unary_op
{
    explicit unary_op(ExpressionAST<Leaf> o) : operand(std::move(o)) {}
    ExpressionAST<Leaf> operand;
};

/// A syntax tree: a tagged union whose index is part of the interface (0 nil, 1 leaf, 2 and,
/// 3 or, 4 not, 5 equal, 6 less than, 7 greater than). Copying copies the whole tree.
/// Thread-compatible.
template <typename Leaf>
struct ExpressionAST
{
    using type = boost::variant<nil, Leaf, boost::recursive_wrapper<binary_op<and_tag, Leaf>>,
                                boost::recursive_wrapper<binary_op<or_tag, Leaf>>,
                                boost::recursive_wrapper<unary_op<not_tag, Leaf>>,
                                boost::recursive_wrapper<binary_op<equal_tag, Leaf>>,
                                boost::recursive_wrapper<binary_op<less_than_tag, Leaf>>,
                                boost::recursive_wrapper<binary_op<greater_than_tag, Leaf>>>;

    ExpressionAST() : expr(nil()) {}

    /// A leaf or a node converts implicitly.
    template <typename Node,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<Node>, ExpressionAST>>>
    ExpressionAST(Node&& node) : expr(std::forward<Node>(node))
    {
    }

    type expr;
};

} // namespace Orvane::Utility
