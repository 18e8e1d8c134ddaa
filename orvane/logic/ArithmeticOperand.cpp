// CArithmeticOperand: the shared prefix operation of operands.
#include "orvane/logic/ArithmeticOperand.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility::Logic
{

CArithmeticOperand::CArithmeticOperand()
    : m_prefixOperation(
          boost::make_shared<COrvnLogicArithmeticOperation>(COrvnLogicArithmeticOperation::Plus))
{
}

CArithmeticOperand::~CArithmeticOperand() = default;

} // namespace Orvane::Utility::Logic
