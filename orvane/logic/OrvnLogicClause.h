// COrvnLogicClause: the base of the clauses, the operands of a logic condition that look at data.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicTerm.h"

namespace Orvane::Utility::Logic
{

/// A clause: an operand (priorities 9 and 9, emitted) whose text, copy, truth and quality check
/// the derived clause supplies.
/// Thread-compatible.
class ORVANE_API COrvnLogicClause : public COrvnLogicTerm
{
public:
    ~COrvnLogicClause() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;

protected:
    COrvnLogicClause();
    COrvnLogicClause(const COrvnLogicClause&) = default;
    COrvnLogicClause& operator=(const COrvnLogicClause&) = default;
};

} // namespace Orvane::Utility::Logic
