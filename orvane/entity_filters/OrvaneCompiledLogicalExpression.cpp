// COrvaneCompiledLogicalExpression: the handle's copies share one compiled filter.
#include "orvane/entity_filters/OrvaneCompiledLogicalExpression.h"

#include "orvane/entity_filters/OrvaneCompiledLogicalExpressionImpl.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility::EntityFilter
{

// Pairs a filter's text with a shared pointer to its compiled form and forwards evaluation,
// checking and attribute queries to that form. Copying duplicates the text but only shares the
// compiled filter. A null pointer marks the empty expression, so each forwarding method tests it
// before use, and moves keep text and pointer in step.
COrvaneCompiledLogicalExpression::COrvaneCompiledLogicalExpression() = default;

COrvaneCompiledLogicalExpression::COrvaneCompiledLogicalExpression(
    const std::string& text,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition)
    : m_text(text),
      m_impl(boost::make_shared<COrvaneCompiledLogicalExpressionImpl>(text, std::move(definition)))
{
}

COrvaneCompiledLogicalExpression::COrvaneCompiledLogicalExpression(
    const COrvaneCompiledLogicalExpression& other) = default;

COrvaneCompiledLogicalExpression::COrvaneCompiledLogicalExpression(
    COrvaneCompiledLogicalExpression&& other) noexcept
    : m_text(std::move(other.m_text)), m_impl(std::move(other.m_impl))
{
    // A moved-from string has unspecified content; clearing it makes ExpressionHasContent false,
    // matching the pointer that the move left null.
    other.m_text.clear();
}

COrvaneCompiledLogicalExpression&
COrvaneCompiledLogicalExpression::operator=(const COrvaneCompiledLogicalExpression& other)
{
    if (this != &other)
    {
        // The text goes first because copying it may throw; the pointer assignment cannot, so a
        // failure leaves the old text with its old filter.
        m_text = other.m_text;
        m_impl = other.m_impl;
    }
    return *this;
}

COrvaneCompiledLogicalExpression&
COrvaneCompiledLogicalExpression::operator=(COrvaneCompiledLogicalExpression&& other) noexcept
{
    // Without this test a self-move would clear the expression's own text.
    if (this != &other)
    {
        m_text = std::move(other.m_text);
        other.m_text.clear();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

COrvaneCompiledLogicalExpression::~COrvaneCompiledLogicalExpression() = default;

bool COrvaneCompiledLogicalExpression::Evaluate(const Orvane::Simulator::IEntity* entity) const
{
    return m_impl ? m_impl->Evaluate(entity) : true;
}

bool COrvaneCompiledLogicalExpression::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> spatialObjects,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
{
    if (!m_impl)
        return true;
    return m_impl->QA(std::move(database), std::move(spatialObjects), std::move(definition),
                      std::move(reference));
}

const std::set<std::uint32_t>& COrvaneCompiledLogicalExpression::GetUtilizedAttributes() const
{
    // Gives the returned reference something that outlives the call when there is no compiled
    // filter; all empty expressions share this one set.
    static const std::set<std::uint32_t> none;
    return m_impl ? m_impl->GetUtilizedAttributes() : none;
}

} // namespace Orvane::Utility::EntityFilter
