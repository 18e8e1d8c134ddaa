// COrvaneCompiledLogicalExpression: the host's handle to a compiled entity filter.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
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

class COrvaneCompiledLogicalExpressionImpl;

/// An entity filter compiled from its text: a cheap handle whose copies share one compiled
/// filter (a quality check through one copy changes the tree all copies evaluate). A default
/// or moved-from expression is empty: it evaluates true and passes every quality check.
/// Thread-compatible: Evaluate from any threads at once; QA must not run while another thread
/// evaluates any copy.
class ORVANE_API COrvaneCompiledLogicalExpression
{
public:
    COrvaneCompiledLogicalExpression();
    /// Parses and compiles `text` against `definition`.
    /// Throws Orvane::Exception::ExpressionParsingException for a text that is not a filter
    /// ("Error parsing expression string." with the error position) and for attributes the
    /// definition does not know (empty location, the messages "filter refers to attribute
    /// '<name>' which does not exist." one after the other, position 0, flag false);
    /// boost::bad_lexical_cast and boost::numeric::positive_overflow / negative_overflow for
    /// values that do not convert; std::invalid_argument ("NumericAttributeKeywords: no
    /// attribute definition") for an empty definition.
    COrvaneCompiledLogicalExpression(
        const std::string& text,
        boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition);
    COrvaneCompiledLogicalExpression(const COrvaneCompiledLogicalExpression& other);
    COrvaneCompiledLogicalExpression(COrvaneCompiledLogicalExpression&& other) noexcept;
    COrvaneCompiledLogicalExpression& operator=(const COrvaneCompiledLogicalExpression& other);
    COrvaneCompiledLogicalExpression& operator=(COrvaneCompiledLogicalExpression&& other) noexcept;
    ~COrvaneCompiledLogicalExpression();

    /// The filter's answer for `entity` (true for an empty expression). Throws what the host's
    /// value functions throw.
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const;

    /// Checks the filter against the model: re-parses the text with `definition`, posts each
    /// finding (missing attribute, object or activity) on the error channel at level 2 with
    /// `reference` as source, resolves object references and keeps the resulting tree. True
    /// when there was no finding (and for an empty expression); false, with nothing posted,
    /// when an argument is empty. Throws what parsing and conversion throw (see the
    /// constructor).
    bool QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
            boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> spatialObjects,
            boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
            boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>
                reference);

    /// The identifiers of the attributes the filter reads; empty for an empty expression.
    const std::set<std::uint32_t>& GetUtilizedAttributes() const;
    /// The text the filter was built from, unchanged.
    const std::string& GetExpressionString() const { return m_text; }
    /// True when the text is not empty.
    bool ExpressionHasContent() const { return !m_text.empty(); }

private:
    std::string m_text;
    boost::shared_ptr<COrvaneCompiledLogicalExpressionImpl> m_impl;
};

} // namespace Orvane::Utility::EntityFilter
