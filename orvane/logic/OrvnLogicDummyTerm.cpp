// COrvnLogicDummyTerm: priorities and text of the end marker.
#include "orvane/logic/OrvnLogicDummyTerm.h"

namespace Orvane::Utility::Logic
{

// Ends a written-order list: arriving last, its low priority drives the operands and operators
// still waiting into the reverse-Polish output, while it stays behind itself.
COrvnLogicDummyTerm::COrvnLogicDummyTerm() = default;

COrvnLogicDummyTerm::~COrvnLogicDummyTerm() = default;

int COrvnLogicDummyTerm::GetInputPriority() const
{
    return 0;
}

int COrvnLogicDummyTerm::GetStackPriority() const
{
    // Convert2RPN stops popping at a stack priority of 0 or less, so a waiting marker is not
    // emitted even when another one arrives with 0.
    return 0;
}

bool COrvnLogicDummyTerm::IsPartOfOutput() const
{
    return false;
}

void COrvnLogicDummyTerm::GetString(std::string& text) const
{
    text += '\n';
}

COrvnLogicDummyTerm* COrvnLogicDummyTerm::Clone() const
{
    return new COrvnLogicDummyTerm(*this);
}

bool COrvnLogicDummyTerm::Evaluate(boost::any&) const
{
    return false;
}

int COrvnLogicDummyTerm::QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef>,
                            std::vector<CLogicParameterAnalysisStatus>&) const
{
    return 0;
}

bool COrvnLogicDummyTerm::operator==(const COrvnLogicDummyTerm&) const
{
    return false;
}

} // namespace Orvane::Utility::Logic
