// COrvaneEntityFilterTerm: the term objects of the term-object filter model (brackets, operators,
// constants and the placeholder); the clauses are in OrvaneEntityFilterClause.h.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttributeDefinition.h"
#include "orvane/host/ISimulationObjectsDatabaseQAProvider.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Utility::EntityFilter
{

/// One term of a filter written as a sequence of term objects. The host puts an infix sequence
/// into evaluation order by the two priorities (the priority of a term as it arrives and while
/// it waits; NOT binds tighter than AND, AND tighter than OR) and leaves out of that order the
/// terms whose IsPartOfOutput is false. Terms are immutable.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterTerm() = default;
    COrvaneEntityFilterTerm(const COrvaneEntityFilterTerm&) = default;
    COrvaneEntityFilterTerm& operator=(const COrvaneEntityFilterTerm&) = default;
    virtual ~COrvaneEntityFilterTerm();

    /// The priority of the term as it arrives.
    virtual int GetInputPriority() const = 0;
    /// The priority of the term while it waits.
    virtual int GetStackPriority() const = 0;
    /// Whether the term belongs in the ordered output; true here.
    virtual bool IsPartOfOutput() const;
    /// The term's quality check; true here, posting nothing.
    virtual bool
    QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
       boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
       boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
        const;
    /// The term's truth for the entity; false here.
    virtual bool Evaluate(const Orvane::Simulator::IEntity* entity) const;
};

/// A placeholder: priorities 0 and 0, never part of the output.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterDummy : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterDummy() = default;
    COrvaneEntityFilterDummy(const COrvaneEntityFilterDummy&) = default;
    COrvaneEntityFilterDummy(COrvaneEntityFilterDummy&&) = default;
    COrvaneEntityFilterDummy& operator=(const COrvaneEntityFilterDummy&) = default;
    COrvaneEntityFilterDummy& operator=(COrvaneEntityFilterDummy&&) = default;
    ~COrvaneEntityFilterDummy() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
};

/// "(": arrives with 9 and waits with 1, so the operators after it stack above it; never part of
/// the output.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterBracketOpen : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterBracketOpen() = default;
    COrvaneEntityFilterBracketOpen(const COrvaneEntityFilterBracketOpen&) = default;
    COrvaneEntityFilterBracketOpen(COrvaneEntityFilterBracketOpen&&) = default;
    COrvaneEntityFilterBracketOpen& operator=(const COrvaneEntityFilterBracketOpen&) = default;
    COrvaneEntityFilterBracketOpen& operator=(COrvaneEntityFilterBracketOpen&&) = default;
    ~COrvaneEntityFilterBracketOpen() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
};

/// ")": arrives with 2, popping the operators down to the opening bracket; waits with 9; never
/// part of the output.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterBracketClose : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterBracketClose() = default;
    COrvaneEntityFilterBracketClose(const COrvaneEntityFilterBracketClose&) = default;
    COrvaneEntityFilterBracketClose(COrvaneEntityFilterBracketClose&&) = default;
    COrvaneEntityFilterBracketClose& operator=(const COrvaneEntityFilterBracketClose&) = default;
    COrvaneEntityFilterBracketClose& operator=(COrvaneEntityFilterBracketClose&&) = default;
    ~COrvaneEntityFilterBracketClose() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
};

/// OR: priorities 4 and 4, the lowest operator. Its truth is the evaluator's: Evaluate answers
/// the base's false.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterOperatorOr : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterOperatorOr() = default;
    COrvaneEntityFilterOperatorOr(const COrvaneEntityFilterOperatorOr&) = default;
    COrvaneEntityFilterOperatorOr(COrvaneEntityFilterOperatorOr&&) = default;
    COrvaneEntityFilterOperatorOr& operator=(const COrvaneEntityFilterOperatorOr&) = default;
    COrvaneEntityFilterOperatorOr& operator=(COrvaneEntityFilterOperatorOr&&) = default;
    ~COrvaneEntityFilterOperatorOr() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
};

/// AND: priorities 5 and 5, above OR. Evaluate answers the base's false.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterOperatorAnd : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterOperatorAnd() = default;
    COrvaneEntityFilterOperatorAnd(const COrvaneEntityFilterOperatorAnd&) = default;
    COrvaneEntityFilterOperatorAnd(COrvaneEntityFilterOperatorAnd&&) = default;
    COrvaneEntityFilterOperatorAnd& operator=(const COrvaneEntityFilterOperatorAnd&) = default;
    COrvaneEntityFilterOperatorAnd& operator=(COrvaneEntityFilterOperatorAnd&&) = default;
    ~COrvaneEntityFilterOperatorAnd() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
};

/// NOT: priorities 6 and 6, above AND. Evaluate answers the base's false.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterOperatorNot : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityFilterOperatorNot() = default;
    COrvaneEntityFilterOperatorNot(const COrvaneEntityFilterOperatorNot&) = default;
    COrvaneEntityFilterOperatorNot(COrvaneEntityFilterOperatorNot&&) = default;
    COrvaneEntityFilterOperatorNot& operator=(const COrvaneEntityFilterOperatorNot&) = default;
    COrvaneEntityFilterOperatorNot& operator=(COrvaneEntityFilterOperatorNot&&) = default;
    ~COrvaneEntityFilterOperatorNot() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
};

/// TRUE: an operand (priorities 9 and 9) that is true for every entity, also for none.
/// Thread-compatible.
class ORVANE_API COrvaneEntityConstantTrue : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityConstantTrue() = default;
    COrvaneEntityConstantTrue(const COrvaneEntityConstantTrue&) = default;
    COrvaneEntityConstantTrue(COrvaneEntityConstantTrue&&) = default;
    COrvaneEntityConstantTrue& operator=(const COrvaneEntityConstantTrue&) = default;
    COrvaneEntityConstantTrue& operator=(COrvaneEntityConstantTrue&&) = default;
    ~COrvaneEntityConstantTrue() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const override;
};

/// FALSE: an operand (priorities 9 and 9) that is false for every entity, also for none.
/// Thread-compatible.
class ORVANE_API COrvaneEntityConstantFalse : public COrvaneEntityFilterTerm
{
public:
    COrvaneEntityConstantFalse() = default;
    COrvaneEntityConstantFalse(const COrvaneEntityConstantFalse&) = default;
    COrvaneEntityConstantFalse(COrvaneEntityConstantFalse&&) = default;
    COrvaneEntityConstantFalse& operator=(const COrvaneEntityConstantFalse&) = default;
    COrvaneEntityConstantFalse& operator=(COrvaneEntityConstantFalse&&) = default;
    ~COrvaneEntityConstantFalse() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool Evaluate(const Orvane::Simulator::IEntity* entity) const override;
};

} // namespace Orvane::Utility::EntityFilter
