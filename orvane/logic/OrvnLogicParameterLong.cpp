// COrvnLogicParameterLong: comparisons of its datum with a value.
#include "orvane/logic/OrvnLogicParameterLong.h"

#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{
// Compares a signed 32-bit datum, as the left operand, with the std::int32_t that ValueAlternative
// finds in a value. Each operator looks the alternative up afresh and tests it for null before
// reading it.
COrvnLogicParameterLong::COrvnLogicParameterLong() : m_longValue(0) {}

COrvnLogicParameterLong::~COrvnLogicParameterLong() = default;

bool COrvnLogicParameterLong::operator==(const COrvnLogicValue* value) const
{
    const std::int32_t* alternative = ValueAlternative<std::int32_t>(value);
    return alternative != nullptr && m_longValue == *alternative;
}

bool COrvnLogicParameterLong::operator<(const COrvnLogicValue* value) const
{
    const std::int32_t* alternative = ValueAlternative<std::int32_t>(value);
    // Both sides are signed, so a datum of -1 is less than 0. A missing alternative gives false
    // here and in operator> alike.
    return alternative != nullptr && m_longValue < *alternative;
}

bool COrvnLogicParameterLong::operator>(const COrvnLogicValue* value) const
{
    const std::int32_t* alternative = ValueAlternative<std::int32_t>(value);
    return alternative != nullptr && m_longValue > *alternative;
}

} // namespace Orvane::Utility::Logic
