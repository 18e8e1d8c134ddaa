// COrvnLogicArithmeticOperation: the sign of an operand.
#include "orvane/logic/OrvnLogicArithmeticOperation.h"

namespace Orvane::Utility::Logic
{

// Holds the sign of one operand, set when it is built; the loader's constructor starts at plus so
// the sign is defined.
COrvnLogicArithmeticOperation::COrvnLogicArithmeticOperation(Operation operation)
    : m_operation(operation)
{
}

COrvnLogicArithmeticOperation::COrvnLogicArithmeticOperation() : m_operation(Plus) {}

COrvnLogicArithmeticOperation::~COrvnLogicArithmeticOperation() = default;

} // namespace Orvane::Utility::Logic
