// COrvaneCompiledLogicalExpressionImpl: parse, compile, evaluate and quality-check a filter.
#include "orvane/entity_filters/OrvaneCompiledLogicalExpressionImpl.h"

#include "orvane/entity_filters/DynamicExpressionTransform.h"
#include "orvane/entity_filters/DynamicExpressionTransformQA.h"
#include "orvane/entity_filters/EntityFilterGrammar.h"
#include "orvane/entity_filters/ExpressionParsingException.h"
#include "orvane/entity_filters/ParseFilterExpression.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility::EntityFilter
{

// Turns a filter text into a tree that can be evaluated, and keeps the text so the tree can be
// rebuilt later. Construction parses the text, compiles the parsed form and records the attribute
// identifiers met on the way; collected compile messages become one exception. Evaluate runs the
// tree on an entity, while QA parses the stored text again and puts a freshly checked tree in
// place. Text, tree and identifier set therefore travel together through copies and moves.
COrvaneCompiledLogicalExpressionImpl::COrvaneCompiledLogicalExpressionImpl(
    const std::string& text,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition)
    : m_text(text)
{
    EntityFilterGrammar grammar(definition);
    const ExpressionAST<EntityFilterTerm> tree = ParseFilterExpression(grammar, m_text, false);

    std::string errors;
    // The context gets a pointer to this set and the address of errors, so what the compiler
    // writes there is visible here afterwards.
    auto utilized = boost::make_shared<std::set<std::uint32_t>>();
    m_tree = FilterCompiler(RelationalTerminalVisitorContext{&errors, definition, utilized})(tree);
    // Tested after the whole compile, so several collected messages reach the caller in one
    // exception.
    if (!errors.empty())
        throw Orvane::Exception::ExpressionParsingException("", errors, 0, false);
    m_utilizedAttributes = *utilized;
}

COrvaneCompiledLogicalExpressionImpl::COrvaneCompiledLogicalExpressionImpl(
    const COrvaneCompiledLogicalExpressionImpl& other) = default;

COrvaneCompiledLogicalExpressionImpl::COrvaneCompiledLogicalExpressionImpl(
    COrvaneCompiledLogicalExpressionImpl&& other) noexcept
    : m_text(std::move(other.m_text)), m_tree(std::move(other.m_tree))
{
    // The member set is still empty here, so the swap takes the identifiers and leaves the source
    // with none.
    m_utilizedAttributes.swap(other.m_utilizedAttributes);
}

COrvaneCompiledLogicalExpressionImpl&
COrvaneCompiledLogicalExpressionImpl::operator=(const COrvaneCompiledLogicalExpressionImpl& other)
{
    if (this != &other)
    {
        m_text = other.m_text;
        m_utilizedAttributes = other.m_utilizedAttributes;
    }
    m_tree = other.m_tree;
    return *this;
}

COrvaneCompiledLogicalExpressionImpl& COrvaneCompiledLogicalExpressionImpl::operator=(
    COrvaneCompiledLogicalExpressionImpl&& other) noexcept
{
    // Without this test, a self-move would clear the object's own identifiers below.
    if (this != &other)
    {
        m_text = std::move(other.m_text);
        m_tree = std::move(other.m_tree);
        // Cleared first so that the swap hands the source an empty set, not this object's old
        // identifiers.
        m_utilizedAttributes.clear();
        m_utilizedAttributes.swap(other.m_utilizedAttributes);
    }
    return *this;
}

COrvaneCompiledLogicalExpressionImpl::~COrvaneCompiledLogicalExpressionImpl() = default;

bool COrvaneCompiledLogicalExpressionImpl::Evaluate(const Orvane::Simulator::IEntity* entity) const
{
    // Built anew on each call, so concurrent evaluations share no context.
    const EntityContext context{entity};
    return m_tree.Evaluate(context);
}

bool COrvaneCompiledLogicalExpressionImpl::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> spatialObjects,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
{
    // Returns before any parsing, so the current tree stays.
    if (!database || !spatialObjects || !definition || !reference)
        return false;
    std::uint64_t findings = 0;
    EntityFilterGrammar grammar(definition);
    const ExpressionAST<EntityFilterTerm> tree = ParseFilterExpression(grammar, m_text, false);
    // The check counts into findings through the pointer. If the parse or the check throws, the
    // assignment is not reached and the previous tree remains.
    m_tree = FilterQualityCheck(
        RelationalTerminalVisitorContextQA{std::move(database), std::move(spatialObjects),
                                           definition, std::move(reference), &findings})(tree);
    return findings == 0;
}

} // namespace Orvane::Utility::EntityFilter
