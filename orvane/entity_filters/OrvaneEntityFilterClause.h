// COrvaneEntityFilterClause: the clause terms of the term-object filter model, which compare one
// entity attribute with a constant (less than, greater than, equal to).
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/OrvaneEntityFilterParameter.h"
#include "orvane/entity_filters/OrvaneEntityFilterTerm.h"

#include <memory>

namespace Orvane::Utility::EntityFilter
{

/// An operand (priorities 9 and 9) over one attribute parameter. The clause takes ownership of
/// the parameter it is made with; copies share it, and it is destroyed, as the typed object it
/// is, with the last of them. This plain clause evaluates false; the three comparison clauses
/// below ask the parameter.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterClause : public COrvaneEntityFilterTerm
{
public:
    /// Takes ownership of `parameter`, which may be null.
    explicit COrvaneEntityFilterClause(COrvaneEntityFilterParameter* parameter);
    /// Shares the other clause's parameter.
    COrvaneEntityFilterClause(const COrvaneEntityFilterClause&) = default;
    COrvaneEntityFilterClause& operator=(const COrvaneEntityFilterClause&) = default;
    ~COrvaneEntityFilterClause() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    /// The parameter's check (which posts its own findings); false with no post when the
    /// database, the definition, the reference or the parameter is missing.
    /// Throws only what the parameter's check throws.
    bool QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
            boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
            boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>
                reference) const override;

protected:
    /// The parameter, or null.
    const COrvaneEntityFilterParameter* Parameter() const { return m_parameter.get(); }

private:
    std::shared_ptr<const COrvaneEntityFilterParameter> m_parameter;
};

/// True when the entity's value is less than the constant (the parameter's EvaluateLessThan);
/// false without a parameter.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterClauseLessThan : public COrvaneEntityFilterClause
{
public:
    /// Takes ownership of `parameter`, which may be null.
    explicit COrvaneEntityFilterClauseLessThan(COrvaneEntityFilterParameter* parameter);
    COrvaneEntityFilterClauseLessThan(const COrvaneEntityFilterClauseLessThan&) = default;
    COrvaneEntityFilterClauseLessThan(COrvaneEntityFilterClauseLessThan&&) = default;
    COrvaneEntityFilterClauseLessThan&
    operator=(const COrvaneEntityFilterClauseLessThan&) = default;
    COrvaneEntityFilterClauseLessThan& operator=(COrvaneEntityFilterClauseLessThan&&) = default;
    ~COrvaneEntityFilterClauseLessThan() override;

    /// Throws what the host's accessor throws.
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const override;
};

/// True when the entity's value is greater than the constant (the parameter's
/// EvaluateGreaterThan); false without a parameter.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterClauseGreaterThan : public COrvaneEntityFilterClause
{
public:
    /// Takes ownership of `parameter`, which may be null.
    explicit COrvaneEntityFilterClauseGreaterThan(COrvaneEntityFilterParameter* parameter);
    COrvaneEntityFilterClauseGreaterThan(const COrvaneEntityFilterClauseGreaterThan&) = default;
    COrvaneEntityFilterClauseGreaterThan(COrvaneEntityFilterClauseGreaterThan&&) = default;
    COrvaneEntityFilterClauseGreaterThan&
    operator=(const COrvaneEntityFilterClauseGreaterThan&) = default;
    COrvaneEntityFilterClauseGreaterThan&
    operator=(COrvaneEntityFilterClauseGreaterThan&&) = default;
    ~COrvaneEntityFilterClauseGreaterThan() override;

    /// Throws what the host's accessor throws.
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const override;
};

/// True when the entity's value equals the constant (the parameter's EvaluateEqualTo); false
/// without a parameter.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterClauseEqualTo : public COrvaneEntityFilterClause
{
public:
    /// Takes ownership of `parameter`, which may be null.
    explicit COrvaneEntityFilterClauseEqualTo(COrvaneEntityFilterParameter* parameter);
    COrvaneEntityFilterClauseEqualTo(const COrvaneEntityFilterClauseEqualTo&) = default;
    COrvaneEntityFilterClauseEqualTo(COrvaneEntityFilterClauseEqualTo&&) = default;
    COrvaneEntityFilterClauseEqualTo& operator=(const COrvaneEntityFilterClauseEqualTo&) = default;
    COrvaneEntityFilterClauseEqualTo& operator=(COrvaneEntityFilterClauseEqualTo&&) = default;
    ~COrvaneEntityFilterClauseEqualTo() override;

    /// Throws what the host's accessor throws.
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const override;
};

} // namespace Orvane::Utility::EntityFilter
