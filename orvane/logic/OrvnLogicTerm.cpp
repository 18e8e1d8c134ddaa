// COrvnLogicTerm: the answers of the term base.
#include "orvane/logic/OrvnLogicTerm.h"

namespace Orvane::Utility::Logic
{

// Supplies the defaults for a term that is no operator and refers to no names: Operand as its
// operation, no reaction to commands, and false for both name queries.
COrvnLogicTerm::~COrvnLogicTerm() = default;

COrvnLogicOperationTypes::Type COrvnLogicTerm::GetOperation()
{
    return COrvnLogicOperationTypes::Operand;
}

void COrvnLogicTerm::HandleCommand(COrvnLogicCommand&) {}

bool COrvnLogicTerm::IsUsingNamedParameterSource(const std::string&)
{
    return false;
}

bool COrvnLogicTerm::IsUsingNamedMetric(const std::string&)
{
    return false;
}

} // namespace Orvane::Utility::Logic
