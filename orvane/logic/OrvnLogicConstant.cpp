// COrvnLogicConstant: priorities, text and truth of the boolean constants.
#include "orvane/logic/OrvnLogicConstant.h"

namespace Orvane::Utility::Logic
{

// Makes a fixed truth value behave as an operand of a condition. The priorities and the output
// flag steer Convert2RPN, and Evaluate then supplies the stored value to the manager's stack of
// results.
COrvnLogicConstant::COrvnLogicConstant(bool value) : m_value(value) {}

COrvnLogicConstant::COrvnLogicConstant() : m_value(false) {}

COrvnLogicConstant::~COrvnLogicConstant() = default;

int COrvnLogicConstant::GetInputPriority() const
{
    return 9;
}

int COrvnLogicConstant::GetStackPriority() const
{
    // Waiting with 9, the constant moves to the output when the next term arrives with 9 or less;
    // the end marker's 0 does this for a last operand.
    return 9;
}

bool COrvnLogicConstant::IsPartOfOutput() const
{
    return true;
}

void COrvnLogicConstant::GetString(std::string& text) const
{
    text += m_value ? "TRUE" : "FALSE";
}

COrvnLogicConstant* COrvnLogicConstant::Clone() const
{
    return new COrvnLogicConstant(*this);
}

bool COrvnLogicConstant::Evaluate(boost::any&) const
{
    return m_value;
}

int COrvnLogicConstant::QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef>,
                           std::vector<CLogicParameterAnalysisStatus>&) const
{
    return 0;
}

bool COrvnLogicConstant::operator==(const COrvnLogicConstant& other) const
{
    return m_value == other.m_value;
}

} // namespace Orvane::Utility::Logic
