// COrvaneEntityFilterTerm and the terms without data: their priorities and truth values.
#include "orvane/entity_filters/OrvaneEntityFilterTerm.h"

namespace Orvane::Utility::EntityFilter
{

namespace
{

// Constants and clauses arrive and wait with the highest priority.
constexpr int kOperandPriority = 9;

} // namespace

// Gives the terms of a filter the numbers by which an infix sequence is put into evaluation order,
// and the truth values that need no entity. A waiting term with a higher number than the arriving
// one goes out first: in "a AND b OR c" the OR arrives with 4 while AND waits with 5, so AND is
// evaluated first. The numbers matter only relative to each other, so changing one means checking
// it against the others.
COrvaneEntityFilterTerm::~COrvaneEntityFilterTerm() = default;

bool COrvaneEntityFilterTerm::IsPartOfOutput() const
{
    return true;
}

bool COrvaneEntityFilterTerm::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider>,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition>,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>) const
{
    return true;
}

bool COrvaneEntityFilterTerm::Evaluate(const Orvane::Simulator::IEntity*) const
{
    // Operators inherit this answer, because one term alone cannot see its operands.
    return false;
}

COrvaneEntityFilterDummy::~COrvaneEntityFilterDummy() = default;
int COrvaneEntityFilterDummy::GetInputPriority() const
{
    return 0;
}
int COrvaneEntityFilterDummy::GetStackPriority() const
{
    // The next lowest number is the waiting 1 of an open bracket, so no other term ranks below the
    // placeholder.
    return 0;
}
bool COrvaneEntityFilterDummy::IsPartOfOutput() const
{
    return false;
}

COrvaneEntityFilterBracketOpen::~COrvaneEntityFilterBracketOpen() = default;
int COrvaneEntityFilterBracketOpen::GetInputPriority() const
{
    return 9;
}
int COrvaneEntityFilterBracketOpen::GetStackPriority() const
{
    // Lower than the 2 of an arriving ")", so the popping that it starts ends at this bracket.
    return 1;
}
bool COrvaneEntityFilterBracketOpen::IsPartOfOutput() const
{
    return false;
}

COrvaneEntityFilterBracketClose::~COrvaneEntityFilterBracketClose() = default;
int COrvaneEntityFilterBracketClose::GetInputPriority() const
{
    // Lies between the waiting bracket's 1 and the lowest operator's 4, so it pops OR, AND and NOT
    // but not the bracket.
    return 2;
}
int COrvaneEntityFilterBracketClose::GetStackPriority() const
{
    return 9;
}
bool COrvaneEntityFilterBracketClose::IsPartOfOutput() const
{
    return false;
}

COrvaneEntityFilterOperatorOr::~COrvaneEntityFilterOperatorOr() = default;
int COrvaneEntityFilterOperatorOr::GetInputPriority() const
{
    return 4;
}
int COrvaneEntityFilterOperatorOr::GetStackPriority() const
{
    return 4;
}

COrvaneEntityFilterOperatorAnd::~COrvaneEntityFilterOperatorAnd() = default;
int COrvaneEntityFilterOperatorAnd::GetInputPriority() const
{
    return 5;
}
int COrvaneEntityFilterOperatorAnd::GetStackPriority() const
{
    return 5;
}

COrvaneEntityFilterOperatorNot::~COrvaneEntityFilterOperatorNot() = default;
int COrvaneEntityFilterOperatorNot::GetInputPriority() const
{
    return 6;
}
int COrvaneEntityFilterOperatorNot::GetStackPriority() const
{
    // In "NOT a AND b" the AND arrives with 5 against this 6, so NOT covers a alone.
    return 6;
}

COrvaneEntityConstantTrue::~COrvaneEntityConstantTrue() = default;
int COrvaneEntityConstantTrue::GetInputPriority() const
{
    return kOperandPriority;
}
int COrvaneEntityConstantTrue::GetStackPriority() const
{
    // Above the operators' 4 to 6, so a waiting operand goes out before an operator that arrives
    // after it.
    return kOperandPriority;
}
bool COrvaneEntityConstantTrue::Evaluate(const Orvane::Simulator::IEntity*) const
{
    return true;
}

COrvaneEntityConstantFalse::~COrvaneEntityConstantFalse() = default;
int COrvaneEntityConstantFalse::GetInputPriority() const
{
    return kOperandPriority;
}
int COrvaneEntityConstantFalse::GetStackPriority() const
{
    return kOperandPriority;
}
bool COrvaneEntityConstantFalse::Evaluate(const Orvane::Simulator::IEntity*) const
{
    return false;
}

} // namespace Orvane::Utility::EntityFilter
