// COrvnLogicParameterUInt64: comparisons of its datum with a value.
#include "orvane/logic/OrvnLogicParameterUInt64.h"

#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{
// Compares an unsigned 64-bit datum, as the left operand, with the std::uint64_t that
// ValueAlternative finds in a value. Each operator tests the returned pointer for null before
// reading through it.
COrvnLogicParameterUInt64::COrvnLogicParameterUInt64() : m_unsigned64Value(0) {}

COrvnLogicParameterUInt64::~COrvnLogicParameterUInt64() = default;

bool COrvnLogicParameterUInt64::operator==(const COrvnLogicValue* value) const
{
    const std::uint64_t* alternative = ValueAlternative<std::uint64_t>(value);
    return alternative != nullptr && m_unsigned64Value == *alternative;
}

bool COrvnLogicParameterUInt64::operator<(const COrvnLogicValue* value) const
{
    const std::uint64_t* alternative = ValueAlternative<std::uint64_t>(value);
    return alternative != nullptr && m_unsigned64Value < *alternative;
}

bool COrvnLogicParameterUInt64::operator>(const COrvnLogicValue* value) const
{
    const std::uint64_t* alternative = ValueAlternative<std::uint64_t>(value);
    // Compared as integers, without a detour through double, so 9007199254740993 is greater than
    // 9007199254740992, although a double cannot tell the two apart.
    return alternative != nullptr && m_unsigned64Value > *alternative;
}

} // namespace Orvane::Utility::Logic
