// DynamicExpressionTransform: the compiler from an entity filter's syntax tree to its runtime
// nodes, with the context it compiles against.
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/DynamicExpression.h"
#include "orvane/entity_filters/EntityFilterTerm.h"
#include "orvane/entity_filters/ExpressionAST.h"
#include "orvane/host/IEntityAttributeDefinition.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace Orvane::Utility::EntityFilter
{

/// A compiled filter: the root of its runtime nodes.
using FilterExpression = DynamicExpression<EntityContext, bool>;

/// What the compiler works against; copies share what the members point to.
/// Thread-compatible.
struct RelationalTerminalVisitorContext
{
    /// Receives one message per attribute that the definition does not know; never null.
    std::string* errors = nullptr;
    /// The host's attributes.
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition;
    /// Receives the identifier of every attribute a clause names and the definition knows.
    boost::shared_ptr<std::set<std::uint32_t>> utilizedAttributes;
};

/// The compiler of a syntax tree over a context; specialised for the contexts of the library.
template <typename Leaf, typename Context, typename Result, typename VisitorContext>
class DynamicExpressionTransform;

/// Compiles a filter's syntax tree against the host's attribute definition: the right operand
/// of a node before the left one; a TRUE or FALSE leaf to the constant; a clause to the
/// comparison of the attribute's value with the clause's constant. An attribute the
/// definition does not know appends "filter refers to attribute '<name>' which does not
/// exist." to the error text, posts it on the error channel (level 2, source an empty
/// reference pointer) and gives FALSE; an unsupported type code, a failed cast to the typed
/// accessor or an unknown comparison word gives FALSE silently. A nil tree gives an empty
/// expression.
/// Throws boost::bad_lexical_cast for a value that does not convert to the attribute's type,
/// boost::numeric::positive_overflow / negative_overflow for a decimal value whose mantissa does
/// not fit 32 bits (also for more than nine decimals); std::invalid_argument ("filter compiler:
/// incomplete context") for a context without error text, definition or attribute set.
/// Thread-compatible (one compiler per call; the definition must allow concurrent reading).
template <>
class ORVANE_API DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                                            RelationalTerminalVisitorContext>
{
public:
    explicit DynamicExpressionTransform(RelationalTerminalVisitorContext context);

    FilterExpression operator()(const ExpressionAST<EntityFilterTerm>& tree) const;

private:
    RelationalTerminalVisitorContext m_context;
};

/// The compiler of the compiled logical expression.
using FilterCompiler = DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                                                  RelationalTerminalVisitorContext>;

} // namespace Orvane::Utility::EntityFilter
