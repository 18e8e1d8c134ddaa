// DynamicExpressionTransform: the filter compiler over the host's attribute definition.
#include "orvane/entity_filters/DynamicExpressionTransform.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/entity_filters/internal/FilterNodeBuilders.h"

#include <boost/any.hpp>
#include <boost/format.hpp>

#include <stdexcept>

namespace Orvane::Utility::EntityFilter
{

using Notification::CNotificationChannelManager;

DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                           RelationalTerminalVisitorContext>::
    DynamicExpressionTransform(RelationalTerminalVisitorContext context)
    : m_context(std::move(context))
{
    // The test reads the member because the parameter has already been moved from. operator()
    // dereferences all three pointers without testing them again, so it relies on this check.
    if (!m_context.errors || !m_context.definition || !m_context.utilizedAttributes)
        throw std::invalid_argument("filter compiler: incomplete context");
}

FilterExpression DynamicExpressionTransform<
    EntityFilterTerm, EntityContext, bool,
    RelationalTerminalVisitorContext>::operator()(const ExpressionAST<EntityFilterTerm>& tree) const
{
    const FilterBuild::LeafHooks noHooks;
    const auto leafCompiler = [this, &noHooks](const EntityFilterTerm& leaf) -> FilterExpression
    {
        bool constant = false;
        // TRUE and FALSE are settled before the lookup, so they need no attribute definition and
        // add nothing to the utilised set.
        if (FilterBuild::BooleanLeaf(leaf, constant))
            return constant ? FilterBuild::MakeTrue() : FilterBuild::MakeFalse();

        const auto attribute = m_context.definition->GetAttribute(leaf.attribute);
        if (!attribute)
        {
            const std::string message =
                (boost::format("filter refers to attribute '%s' which does not exist.") %
                 leaf.attribute)
                    .str();
            // The text is appended with no separator, and earlier messages stay in front of it.
            m_context.errors->append(message);
            // Handlers may any_cast the source to the reference type, so the null pointer is
            // an empty reference pointer.
            CNotificationChannelManager::ProcessMessage(
                "", message, Notification::NotificationChannelErrorLevels::Error,
                Notification::MessageFormatText,
                boost::any(boost::shared_ptr<Notification::CNotificationChannelMessageQARef>()),
                1260, "entity filters\\orvaneentityfilterexpression",
                "DynamicExpressionTransform<struct EntityFilterTerm,struct "
                "Orvane::Utility::EntityFilter::EntityContext,bool,struct "
                "RelationalTerminalVisitorContext>::operator ()");
            // FALSE replaces this one clause and compilation goes on, so the whole filter can
            // still be true: with x unknown, NOT (x = 1) evaluates to true.
            return FilterBuild::MakeFalse();
        }
        // Recorded before the clause is compiled, so an attribute stays in the set even when its
        // value then fails to convert. Being a set, it keeps one entry for an attribute named
        // twice.
        m_context.utilizedAttributes->insert(attribute->GetIdentifier());
        return FilterBuild::CompileClause(leaf, *attribute, noHooks);
    };
    // Right operands are compiled first, so for a = 1 AND b = 2 with both names unknown, the
    // message about b precedes the one about a.
    return FilterBuild::Walk(tree, leafCompiler);
}

} // namespace Orvane::Utility::EntityFilter
