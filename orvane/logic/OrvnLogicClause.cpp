// COrvnLogicClause: the priorities every clause shares.
#include "orvane/logic/OrvnLogicClause.h"

namespace Orvane::Utility::Logic
{

// Gives clauses their common operand behaviour: priority 9 both on arrival and while waiting, and
// a place in the output.
COrvnLogicClause::COrvnLogicClause() = default;

COrvnLogicClause::~COrvnLogicClause() = default;

int COrvnLogicClause::GetInputPriority() const
{
    return 9;
}

int COrvnLogicClause::GetStackPriority() const
{
    return 9;
}

bool COrvnLogicClause::IsPartOfOutput() const
{
    return true;
}

} // namespace Orvane::Utility::Logic
