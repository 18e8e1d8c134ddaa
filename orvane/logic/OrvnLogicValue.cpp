// COrvnLogicValue: alternatives, text form, arithmetic value and equality.
#include "orvane/logic/OrvnLogicValue.h"

#include <charconv>
#include <system_error>

namespace Orvane::Utility::Logic
{
namespace
{

// Keeps one value as up to five separately owned alternatives, where a null pointer means that the
// alternative is absent. Setters take over the caller's object, getters lend out the held one, and
// copying duplicates what is present. Setting one alternative leaves the others in place, so
// several can coexist; the text form and the arithmetic form then each pick one by their own
// order.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : std::unique_ptr<T>();
}

// Takes ownership of `value` unless it is the object already held.
template <class T>
void Adopt(std::unique_ptr<T>& held, T* value)
{
    // Resetting to the pointer already held would delete the object and leave `held` pointing at
    // freed memory.
    if (held.get() != value)
    {
        held.reset(value);
    }
}

template <class T>
bool EqualAlternatives(const std::unique_ptr<T>& left, const std::unique_ptr<T>& right)
{
    if (!left || !right)
    {
        // Two absent alternatives match, but an absent one differs from a present 0.
        return !left && !right;
    }
    return *left == *right;
}

template <class T>
void AppendInteger(std::string& text, T number)
{
    // The longest number, 18446744073709551615, takes 20 characters, so the conversion cannot run
    // out of room. to_chars writes no terminator, hence the append by range.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    text.append(digits, result.ptr);
}

// Two decimals in fixed notation, rounded as printf's "%1.2f" rounds, whatever the locale.
void AppendFixedTwo(std::string& text, double number)
{
    // The largest double has 309 digits before the point; with sign, point and two decimals that
    // makes 313 characters, which fit.
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 2);
    if (result.ec == std::errc())
    {
        text.append(digits, result.ptr);
    }
}

} // namespace

COrvnLogicValue::COrvnLogicValue() = default;

COrvnLogicValue::COrvnLogicValue(const COrvnLogicValue& other)
    : CArithmeticOperand(other), m_long(CopyOf(other.m_long)),
      m_unsignedLong(CopyOf(other.m_unsignedLong)), m_unsigned64(CopyOf(other.m_unsigned64)),
      m_double(CopyOf(other.m_double)), m_text(CopyOf(other.m_text))
{
}

COrvnLogicValue& COrvnLogicValue::operator=(const COrvnLogicValue& other)
{
    if (this != &other)
    {
        // Copies first, so a failed allocation leaves this value as it was.
        COrvnLogicValue copy(other);
        CArithmeticOperand::operator=(other);
        // Swapping cannot throw. The former alternatives move into `copy` and are freed when it
        // goes out of scope.
        m_long.swap(copy.m_long);
        m_unsignedLong.swap(copy.m_unsignedLong);
        m_unsigned64.swap(copy.m_unsigned64);
        m_double.swap(copy.m_double);
        m_text.swap(copy.m_text);
    }
    return *this;
}

COrvnLogicValue::~COrvnLogicValue() = default;

void COrvnLogicValue::SetValue(std::int32_t* value)
{
    // The object must come from plain `new`, because the unique_ptr will delete it. Null removes
    // this alternative only.
    Adopt(m_long, value);
}
void COrvnLogicValue::SetValue(std::uint32_t* value)
{
    Adopt(m_unsignedLong, value);
}
void COrvnLogicValue::SetValue(double* value)
{
    Adopt(m_double, value);
}
void COrvnLogicValue::SetValue(CString* value)
{
    Adopt(m_text, value);
}
void COrvnLogicValue::SetValue(std::uint64_t* value)
{
    Adopt(m_unsigned64, value);
}

void COrvnLogicValue::GetValue(std::int32_t*& value) const
{
    // The pointer is lent, not handed over: it dangles once this alternative is replaced or the
    // value is destroyed. Null reports an absent alternative.
    value = m_long.get();
}
void COrvnLogicValue::GetValue(std::uint32_t*& value) const
{
    value = m_unsignedLong.get();
}
void COrvnLogicValue::GetValue(double*& value) const
{
    value = m_double.get();
}
void COrvnLogicValue::GetValue(CString*& value) const
{
    value = m_text.get();
}
void COrvnLogicValue::GetValue(std::uint64_t*& value) const
{
    value = m_unsigned64.get();
}

bool COrvnLogicValue::operator==(const COrvnLogicValue& other) const
{
    // Equality goes by alternative, not by amount: a signed 5 and a double 5.0 differ, though both
    // have the arithmetic value 5.0.
    return EqualAlternatives(m_long, other.m_long) &&
           EqualAlternatives(m_unsignedLong, other.m_unsignedLong) &&
           EqualAlternatives(m_double, other.m_double) && EqualAlternatives(m_text, other.m_text) &&
           EqualAlternatives(m_unsigned64, other.m_unsigned64);
}

double COrvnLogicValue::GetArithmeticValue() const
{
    // The double wins over the integers when several alternatives are present.
    if (m_double)
    {
        return *m_double;
    }
    if (m_long)
    {
        return static_cast<double>(*m_long);
    }
    if (m_unsignedLong)
    {
        return static_cast<double>(*m_unsignedLong);
    }
    if (m_unsigned64)
    {
        // Above 2^53 the conversion may round: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*m_unsigned64);
    }
    // Reached when no number is held, so a value with only a text counts as 0.
    return 0.0;
}

void COrvnLogicValue::GetString(std::string& text) const
{
    // The text comes first and the double last here, so a value holding a signed 3 and a double
    // 2.5 prints 3, while its arithmetic value is 2.5.
    if (m_text)
    {
        text += '"';
        text += m_text->ToStdString();
        text += '"';
    }
    else if (m_long)
    {
        AppendInteger(text, *m_long);
    }
    else if (m_unsignedLong)
    {
        AppendInteger(text, *m_unsignedLong);
    }
    else if (m_unsigned64)
    {
        AppendInteger(text, *m_unsigned64);
    }
    else if (m_double)
    {
        AppendFixedTwo(text, *m_double);
    }
}

COrvnLogicValue* COrvnLogicValue::MakeClone() const
{
    // The unique_ptr frees the new object if the assignment throws; release then passes ownership
    // to the caller.
    auto clone = std::make_unique<COrvnLogicValue>();
    *clone = *this;
    return clone.release();
}

int COrvnLogicValue::DoQA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef>,
                          std::vector<CLogicParameterAnalysisStatus>&) const
{
    return 0;
}

} // namespace Orvane::Utility::Logic
