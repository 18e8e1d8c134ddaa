// DynamicExpression: the shared handle to an immutable node of a compiled filter, with the
// evaluation context, the constants TRUE and FALSE and the logical nodes.
#pragma once

#include "orvane/entity_filters/OperatorTags.h"
#include "orvane/host/IEntity.h"

#include <boost/format.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>

namespace Orvane::Utility::EntityFilter
{

/// The entity under test; made on the stack for one evaluation and never kept.
/// Thread-compatible.
struct EntityContext
{
    const Orvane::Simulator::IEntity* entity = nullptr;
};

} // namespace Orvane::Utility::EntityFilter

namespace Orvane::Utility
{

/// A node of a compiled filter: answers for one context and renders itself as text. Nodes never
/// change after construction.
/// Thread-safe (Evaluate and ToString change nothing).
template <typename Context, typename Result>
class DynamicExpressionImpl
{
public:
    virtual ~DynamicExpressionImpl() = default;
    /// The answer for the context; throws what the entity's value functions throw.
    virtual Result Evaluate(const Context& context) const = 0;
    /// A bracketed rendering for diagnostics; reads no entity.
    virtual std::string ToString() const = 0;
};

/// A shared handle to a node; copies share the node. An empty handle stands for the empty
/// expression: it evaluates true and renders "".
/// Thread-compatible (Evaluate and ToString from any threads; assignment from one).
template <typename Context, typename Result>
class DynamicExpression
{
public:
    using impl_type = DynamicExpressionImpl<Context, Result>;

    DynamicExpression() = default;
    explicit DynamicExpression(boost::shared_ptr<const impl_type> node) : m_node(std::move(node)) {}

    /// The node's answer, or true for an empty handle.
    Result Evaluate(const Context& context) const
    {
        return m_node ? m_node->Evaluate(context) : Result(true);
    }
    /// The node's text, or "" for an empty handle.
    std::string ToString() const { return m_node ? m_node->ToString() : std::string(); }

    bool IsEmpty() const { return !m_node; }
    const boost::shared_ptr<const impl_type>& Node() const { return m_node; }

private:
    boost::shared_ptr<const impl_type> m_node;
};

/// The constant 0 (FALSE) or 1 (TRUE) as a terminal.
template <int Value>
struct BooleanConstant
{
};

/// A terminal node; only the boolean constants are terminal nodes on their own.
template <typename Terminal, typename Context, typename Result>
class TerminalExpression;

/// TRUE or FALSE: answers the constant and reads nothing.
/// Thread-safe.
template <int Value, typename Context, typename Result>
class TerminalExpression<BooleanConstant<Value>, Context, Result>
    : public DynamicExpressionImpl<Context, Result>
{
public:
    Result Evaluate(const Context&) const override { return Result(Value != 0); }
    std::string ToString() const override { return Value != 0 ? "TRUE" : "FALSE"; }
};

/// The word of an operator tag in renderings.
template <typename Tag>
struct OperatorWord;
template <>
struct OperatorWord<and_tag>
{
    static const char* Text() { return "AND"; }
};
template <>
struct OperatorWord<or_tag>
{
    static const char* Text() { return "OR"; }
};
template <>
struct OperatorWord<not_tag>
{
    static const char* Text() { return "NOT"; }
};
template <>
struct OperatorWord<equal_tag>
{
    static const char* Text() { return "=="; }
};
template <>
struct OperatorWord<less_than_tag>
{
    static const char* Text() { return "<"; }
};
template <>
struct OperatorWord<greater_than_tag>
{
    static const char* Text() { return ">"; }
};

/// How a tag combines two truth values (false < true).
template <typename Tag>
struct LogicalCombine;
template <>
struct LogicalCombine<and_tag>
{
    static bool Apply(bool l, bool r) { return l && r; }
};
template <>
struct LogicalCombine<or_tag>
{
    static bool Apply(bool l, bool r) { return l || r; }
};
template <>
struct LogicalCombine<equal_tag>
{
    static bool Apply(bool l, bool r) { return l == r; }
};
template <>
struct LogicalCombine<less_than_tag>
{
    static bool Apply(bool l, bool r) { return !l && r; }
};
template <>
struct LogicalCombine<greater_than_tag>
{
    static bool Apply(bool l, bool r) { return l && !r; }
};

/// A node of two operands. The general form is over two sub-expressions; ValueExtractor.h adds
/// the comparison of an entity's value with a constant.
template <typename Tag, typename Left, typename Right, typename Context, typename Result>
class DynamicBinaryOp;

/// Two sub-expressions combined by Tag. Both are always evaluated, the right one first, so a
/// right operand's error comes before the left operand is asked.
/// Thread-safe.
template <typename Tag, typename Context, typename Result>
class DynamicBinaryOp<Tag, DynamicExpression<Context, Result>, DynamicExpression<Context, Result>,
                      Context, Result> : public DynamicExpressionImpl<Context, Result>
{
public:
    DynamicBinaryOp(DynamicExpression<Context, Result> left,
                    DynamicExpression<Context, Result> right)
        : m_left(std::move(left)), m_right(std::move(right))
    {
    }

    Result Evaluate(const Context& context) const override
    {
        const bool r = m_right.Evaluate(context);
        const bool l = m_left.Evaluate(context);
        return Result(LogicalCombine<Tag>::Apply(l, r));
    }
    std::string ToString() const override
    {
        return (boost::format("( %1% ) %2% ( %3% )") % m_left.ToString() %
                OperatorWord<Tag>::Text() % m_right.ToString())
            .str();
    }

private:
    DynamicExpression<Context, Result> m_left;
    DynamicExpression<Context, Result> m_right;
};

/// A node of one operand.
template <typename Tag, typename Operand, typename Context, typename Result>
class DynamicUnaryOp;

/// The negation of a sub-expression.
/// Thread-safe.
template <typename Context, typename Result>
class DynamicUnaryOp<not_tag, DynamicExpression<Context, Result>, Context, Result>
    : public DynamicExpressionImpl<Context, Result>
{
public:
    explicit DynamicUnaryOp(DynamicExpression<Context, Result> operand)
        : m_operand(std::move(operand))
    {
    }

    Result Evaluate(const Context& context) const override
    {
        return Result(!m_operand.Evaluate(context));
    }
    std::string ToString() const override
    {
        return (boost::format("%1% ( %2% )") % OperatorWord<not_tag>::Text() % m_operand.ToString())
            .str();
    }

private:
    DynamicExpression<Context, Result> m_operand;
};

} // namespace Orvane::Utility
