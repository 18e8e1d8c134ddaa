// COrvnLogicOperator: priorities and texts of the logical operators.
#include "orvane/logic/OrvnLogicOperator.h"

namespace Orvane::Utility::Logic
{

// Gives And, Or and Not their rank and their text, both chosen by a switch on the one stored type.
// The operator computes no truth itself: GetOperation exposes the type so that an evaluator can
// combine operands.
COrvnLogicOperator::COrvnLogicOperator(COrvnLogicOperationTypes::Type type) : m_type(type) {}

COrvnLogicOperator::COrvnLogicOperator() : m_type(COrvnLogicOperationTypes::And) {}

COrvnLogicOperator::~COrvnLogicOperator() = default;

int COrvnLogicOperator::GetInputPriority() const
{
    switch (m_type)
    {
    case COrvnLogicOperationTypes::And:
        // The ranks make Not (5) bind tighter than And (4), and And tighter than Or (3); in "a Or
        // b And c" the And outranks the Or.
        return 4;
    case COrvnLogicOperationTypes::Or:
        return 3;
    case COrvnLogicOperationTypes::Not:
        return 5;
    default:
        return 0;
    }
}

int COrvnLogicOperator::GetStackPriority() const
{
    return GetInputPriority();
}

bool COrvnLogicOperator::IsPartOfOutput() const
{
    return true;
}

COrvnLogicOperationTypes::Type COrvnLogicOperator::GetOperation()
{
    return m_type;
}

void COrvnLogicOperator::GetString(std::string& text) const
{
    switch (m_type)
    {
    case COrvnLogicOperationTypes::And:
        text += " And \n";
        break;
    case COrvnLogicOperationTypes::Or:
        text += " Or \n";
        break;
    case COrvnLogicOperationTypes::Not:
        // Not is written before its operand, so it has no leading space and no line break, unlike
        // And and Or, which stand between two operands.
        text += "Not ";
        break;
    default:
        break;
    }
}

COrvnLogicOperator* COrvnLogicOperator::Clone() const
{
    return new COrvnLogicOperator(*this);
}

bool COrvnLogicOperator::Evaluate(boost::any&) const
{
    return false;
}

int COrvnLogicOperator::QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef>,
                           std::vector<CLogicParameterAnalysisStatus>&) const
{
    return 0;
}

bool COrvnLogicOperator::operator==(const COrvnLogicOperator& other) const
{
    // Only the type counts, so two separately created And operators are equal.
    return m_type == other.m_type;
}

} // namespace Orvane::Utility::Logic
