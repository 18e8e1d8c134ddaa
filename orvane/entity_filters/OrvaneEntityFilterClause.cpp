// COrvaneEntityFilterClause and its comparison clauses.
#include "orvane/entity_filters/OrvaneEntityFilterClause.h"

namespace Orvane::Utility::EntityFilter
{

// Ties a comparison to the attribute parameter it works on. The base clause holds the parameter
// and forwards QA to it, and each derived clause forwards Evaluate to one of the parameter's
// comparisons, where virtual dispatch selects the typed version. The raw pointer given to a
// constructor goes straight into a shared pointer, so it must come from new and must not be given
// to a second clause; copy the clause to share it.
COrvaneEntityFilterClause::COrvaneEntityFilterClause(COrvaneEntityFilterParameter* parameter)
    : m_parameter(parameter)
{
}

COrvaneEntityFilterClause::~COrvaneEntityFilterClause() = default;

int COrvaneEntityFilterClause::GetInputPriority() const
{
    // The comparison clauses inherit this value and the equal stack priority.
    return 9;
}

int COrvaneEntityFilterClause::GetStackPriority() const
{
    return 9;
}

bool COrvaneEntityFilterClause::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
    const
{
    if (!database || !definition || !reference || !m_parameter)
        return false;
    return m_parameter->QA(database, definition, reference);
}

COrvaneEntityFilterClauseLessThan::COrvaneEntityFilterClauseLessThan(
    COrvaneEntityFilterParameter* parameter)
    : COrvaneEntityFilterClause(parameter)
{
}

COrvaneEntityFilterClauseLessThan::~COrvaneEntityFilterClauseLessThan() = default;

bool COrvaneEntityFilterClauseLessThan::Evaluate(const Orvane::Simulator::IEntity* entity) const
{
    // The null test comes first, so a clause without a parameter is false for any entity.
    return Parameter() && Parameter()->EvaluateLessThan(entity);
}

COrvaneEntityFilterClauseGreaterThan::COrvaneEntityFilterClauseGreaterThan(
    COrvaneEntityFilterParameter* parameter)
    : COrvaneEntityFilterClause(parameter)
{
}

COrvaneEntityFilterClauseGreaterThan::~COrvaneEntityFilterClauseGreaterThan() = default;

bool COrvaneEntityFilterClauseGreaterThan::Evaluate(const Orvane::Simulator::IEntity* entity) const
{
    // Strict, like the less-than clause: an entity value of 10 against a constant of 10 satisfies
    // neither.
    return Parameter() && Parameter()->EvaluateGreaterThan(entity);
}

COrvaneEntityFilterClauseEqualTo::COrvaneEntityFilterClauseEqualTo(
    COrvaneEntityFilterParameter* parameter)
    : COrvaneEntityFilterClause(parameter)
{
}

COrvaneEntityFilterClauseEqualTo::~COrvaneEntityFilterClauseEqualTo() = default;

bool COrvaneEntityFilterClauseEqualTo::Evaluate(const Orvane::Simulator::IEntity* entity) const
{
    return Parameter() && Parameter()->EvaluateEqualTo(entity);
}

} // namespace Orvane::Utility::EntityFilter
