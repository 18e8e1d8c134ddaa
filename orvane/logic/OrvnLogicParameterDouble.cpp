// COrvnLogicParameterDouble: comparisons of its datum with a value.
#include "orvane/logic/OrvnLogicParameterDouble.h"

#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{
// Compares a double datum, as the left operand, with the double that ValueAlternative finds in a
// value. The null test comes first in each operator and guards the dereference, so without a
// double all three answer false, and "not less" does not imply "equal or greater".
COrvnLogicParameterDouble::COrvnLogicParameterDouble() : m_doubleValue(0) {}

COrvnLogicParameterDouble::~COrvnLogicParameterDouble() = default;

bool COrvnLogicParameterDouble::operator==(const COrvnLogicValue* value) const
{
    const double* alternative = ValueAlternative<double>(value);
    // Exact equality without a tolerance: a datum computed as 0.1 + 0.2 does not equal 0.3.
    return alternative != nullptr && m_doubleValue == *alternative;
}

bool COrvnLogicParameterDouble::operator<(const COrvnLogicValue* value) const
{
    const double* alternative = ValueAlternative<double>(value);
    return alternative != nullptr && m_doubleValue < *alternative;
}

bool COrvnLogicParameterDouble::operator>(const COrvnLogicValue* value) const
{
    const double* alternative = ValueAlternative<double>(value);
    return alternative != nullptr && m_doubleValue > *alternative;
}

} // namespace Orvane::Utility::Logic
