// COrvnLogicBracket: priorities and texts of the brackets.
#include "orvane/logic/OrvnLogicBracket.h"

namespace Orvane::Utility::Logic
{

// Answers for "(" and ")" with one class, the flag m_opening choosing both the priorities and the
// printed text, and keeps brackets out of the output.
COrvnLogicBracket::COrvnLogicBracket(bool opening) : m_opening(opening) {}

// Opening is only a starting value, so the flag is defined before the loader fills it.
COrvnLogicBracket::COrvnLogicBracket() : m_opening(true) {}

COrvnLogicBracket::~COrvnLogicBracket() = default;

int COrvnLogicBracket::GetInputPriority() const
{
    return m_opening ? 9 : 2;
}

int COrvnLogicBracket::GetStackPriority() const
{
    return m_opening ? 1 : 9;
}

bool COrvnLogicBracket::IsPartOfOutput() const
{
    return false;
}

void COrvnLogicBracket::GetString(std::string& text) const
{
    // Both alternatives are char, so exactly one character is appended to the text.
    text += m_opening ? '(' : ')';
}

COrvnLogicBracket* COrvnLogicBracket::Clone() const
{
    return new COrvnLogicBracket(*this);
}

bool COrvnLogicBracket::Evaluate(boost::any&) const
{
    return false;
}

int COrvnLogicBracket::QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef>,
                          std::vector<CLogicParameterAnalysisStatus>&) const
{
    return 0;
}

bool COrvnLogicBracket::operator==(const COrvnLogicBracket& other) const
{
    return m_opening == other.m_opening;
}

} // namespace Orvane::Utility::Logic
