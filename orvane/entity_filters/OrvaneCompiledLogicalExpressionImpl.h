// COrvaneCompiledLogicalExpressionImpl: the compiled tree of an entity filter with its text and
// the attributes it reads, shared by all copies of a compiled expression.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/entity_filters/DynamicExpression.h"
#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttributeDefinition.h"
#include "orvane/host/ISimulationObjectsDatabaseQAProvider.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace Orvane::Utility::EntityFilter
{

/// A filter compiled from its text against the host's attribute definition.
/// Thread-compatible: Evaluate from any threads; QA replaces the tree and must not run while
/// another thread evaluates.
class ORVANE_API COrvaneCompiledLogicalExpressionImpl
{
public:
    /// Parses and compiles `text`.
    /// Throws Orvane::Exception::ExpressionParsingException for a text that is not a filter (with
    /// the parse driver's position) and for compile problems (empty location, the compiler's
    /// collected messages, position 0, flag false); the compiler's conversion errors
    /// (boost::bad_lexical_cast, boost::numeric::positive_overflow / negative_overflow);
    /// std::invalid_argument ("NumericAttributeKeywords: no attribute definition") for an empty
    /// definition; boost::xpressive::regex_error for a text too deep for the stack.
    COrvaneCompiledLogicalExpressionImpl(
        const std::string& text,
        boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition);
    COrvaneCompiledLogicalExpressionImpl(const COrvaneCompiledLogicalExpressionImpl& other);
    COrvaneCompiledLogicalExpressionImpl(COrvaneCompiledLogicalExpressionImpl&& other) noexcept;
    COrvaneCompiledLogicalExpressionImpl&
    operator=(const COrvaneCompiledLogicalExpressionImpl& other);
    COrvaneCompiledLogicalExpressionImpl&
    operator=(COrvaneCompiledLogicalExpressionImpl&& other) noexcept;
    ~COrvaneCompiledLogicalExpressionImpl();

    /// The filter's answer for `entity` (passed to the value functions as it is); throws what
    /// they throw and boost::bad_function_call for an empty one.
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const;

    /// Re-parses the text against `definition`, checks it against the model (findings posted on
    /// the error channel with `reference` as source) and keeps the resulting tree in place of
    /// the current one. True when there was no finding; false, with nothing posted, when an
    /// argument is empty. Throws what the parse and the check throw.
    bool QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
            boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> spatialObjects,
            boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
            boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>
                reference);

    /// The identifiers of the attributes the filter reads (as compiled at construction).
    const std::set<std::uint32_t>& GetUtilizedAttributes() const { return m_utilizedAttributes; }

    /// The compiled tree.
    const DynamicExpression<EntityContext, bool>& GetTree() const { return m_tree; }

private:
    std::string m_text;
    DynamicExpression<EntityContext, bool> m_tree;
    std::set<std::uint32_t> m_utilizedAttributes;
};

} // namespace Orvane::Utility::EntityFilter
