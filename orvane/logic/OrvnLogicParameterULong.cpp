// COrvnLogicParameterULong: comparisons of its datum with a value.
#include "orvane/logic/OrvnLogicParameterULong.h"

#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{
// Compares an unsigned 32-bit datum, as the left operand, with the std::uint32_t that
// ValueAlternative finds in a value. Each operator tests the returned pointer for null before
// reading through it.
COrvnLogicParameterULong::COrvnLogicParameterULong() : m_unsignedLongValue(0) {}

COrvnLogicParameterULong::~COrvnLogicParameterULong() = default;

bool COrvnLogicParameterULong::operator==(const COrvnLogicValue* value) const
{
    const std::uint32_t* alternative = ValueAlternative<std::uint32_t>(value);
    return alternative != nullptr && m_unsignedLongValue == *alternative;
}

bool COrvnLogicParameterULong::operator<(const COrvnLogicValue* value) const
{
    const std::uint32_t* alternative = ValueAlternative<std::uint32_t>(value);
    // Both sides are unsigned, so 4294967295 is the largest datum and is less than nothing; it
    // never acts as -1.
    return alternative != nullptr && m_unsignedLongValue < *alternative;
}

bool COrvnLogicParameterULong::operator>(const COrvnLogicValue* value) const
{
    const std::uint32_t* alternative = ValueAlternative<std::uint32_t>(value);
    return alternative != nullptr && m_unsignedLongValue > *alternative;
}

} // namespace Orvane::Utility::Logic
