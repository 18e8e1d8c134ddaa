// COrvnLogicParameterString: comparisons of its datum with a value.
#include "orvane/logic/OrvnLogicParameterString.h"

#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{
// Compares a text datum, as the left operand, with the CString that ValueAlternative finds in a
// value. The three operators share one Compare call and differ only in the sign they accept: zero,
// negative or positive.
COrvnLogicParameterString::COrvnLogicParameterString() = default;

COrvnLogicParameterString::~COrvnLogicParameterString() = default;

bool COrvnLogicParameterString::operator==(const COrvnLogicValue* value) const
{
    const CString* alternative = ValueAlternative<CString>(value);
    return alternative != nullptr && m_stringValue.Compare(*alternative) == 0;
}

bool COrvnLogicParameterString::operator<(const COrvnLogicValue* value) const
{
    const CString* alternative = ValueAlternative<CString>(value);
    // The order is that of text, not of numbers: "10" is less than "9" because '1' precedes '9'.
    return alternative != nullptr && m_stringValue.Compare(*alternative) < 0;
}

bool COrvnLogicParameterString::operator>(const COrvnLogicValue* value) const
{
    const CString* alternative = ValueAlternative<CString>(value);
    return alternative != nullptr && m_stringValue.Compare(*alternative) > 0;
}

} // namespace Orvane::Utility::Logic
