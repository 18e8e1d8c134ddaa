// UnsignedInteger<T>: an unsigned integer whose all-ones pattern means "no value", with checked
// arithmetic and sign-aware comparisons against every built-in arithmetic type.
#pragma once

#include <functional>
#include <limits>
#include <type_traits>

namespace Orvane::Math
{

namespace UnsignedIntegerDetail
{

/// The built-in operand types: every arithmetic type except bool.
template <typename U>
inline constexpr bool kIsOperand =
    std::is_arithmetic_v<U> && !std::is_same_v<std::remove_cv_t<U>, bool>;

template <typename U>
inline constexpr bool kIsIntegerOperand = kIsOperand<U>&& std::is_integral_v<U>;

template <typename U>
inline constexpr bool kIsFloatingOperand = std::is_floating_point_v<U>;

/// Integer operands are compared and combined in this type, so no operand is narrowed.
using Wide = unsigned long long;

template <typename T>
inline constexpr T kMax = std::numeric_limits<T>::max();

/// 2 to the number of bits of T, exactly, in the floating type F: the first value that no
/// longer converts to T.
template <typename T, typename F>
constexpr F TwoToBitsOf() noexcept
{
    return static_cast<F>(static_cast<T>(T(1) << (std::numeric_limits<T>::digits - 1))) * F(2);
}

template <typename U>
constexpr bool IsNegative(U t) noexcept
{
    if constexpr (std::is_signed_v<U>)
        return t < U(0); // false for NaN, so NaN takes the floating comparison paths
    else
        return false;
}

template <typename U>
constexpr bool IsNaN(U t) noexcept
{
    if constexpr (kIsFloatingOperand<U>)
        return t != t;
    else
        return false;
}

/// A floating result converted to T by truncation toward zero; negative results, NaN and
/// results that no longer fit give the invalid value instead of an undefined conversion.
template <typename T, typename F>
constexpr T FromFloating(F s) noexcept
{
    if (IsNaN(s) || s < F(0) || s >= TwoToBitsOf<T, F>())
        return kMax<T>;
    return static_cast<T>(s);
}

template <typename T, typename U>
constexpr T FromOperand(U t) noexcept
{
    if constexpr (kIsFloatingOperand<U>)
        return FromFloating<T>(t);
    else
    {
        if (IsNegative(t) || static_cast<Wide>(t) > static_cast<Wide>(kMax<T>))
            return kMax<T>;
        return static_cast<T>(t);
    }
}

template <typename T>
constexpr T AddWide(T v, Wide w) noexcept
{
    // No sum may reach the all-ones value: the headroom max - v must exceed the addend.
    Wide r = 0;
    if (__builtin_add_overflow(static_cast<Wide>(v), w, &r) || r >= static_cast<Wide>(kMax<T>))
        return kMax<T>;
    return static_cast<T>(r);
}

template <typename T>
constexpr T SubtractWide(T v, Wide w) noexcept
{
    return static_cast<Wide>(v) < w ? kMax<T> : static_cast<T>(v - w);
}

/// The magnitude of a negative integer, exact even for the most negative value.
template <typename U>
constexpr Wide Magnitude(U t) noexcept
{
    return Wide(0) - static_cast<Wide>(t);
}

template <typename T, typename U>
constexpr T Add(T v, U t) noexcept
{
    if (v == kMax<T> || IsNaN(t))
        return kMax<T>;
    if constexpr (kIsFloatingOperand<U>)
    {
        if (t >= U(0))
        {
            if (!(static_cast<U>(kMax<T> - v) > t))
                return kMax<T>;
        }
        else if (-t > static_cast<U>(v))
            return kMax<T>;
        return FromFloating<T>(static_cast<U>(v) + t);
    }
    else
    {
        if (IsNegative(t))
            return SubtractWide(v, Magnitude(t));
        return AddWide(v, static_cast<Wide>(t));
    }
}

template <typename T, typename U>
constexpr T Subtract(T v, U t) noexcept
{
    if (v == kMax<T> || IsNaN(t))
        return kMax<T>;
    if constexpr (kIsFloatingOperand<U>)
    {
        if (t < U(0))
            return Add(v, -t);
        if (static_cast<U>(v) < t)
            return kMax<T>;
        return FromFloating<T>(static_cast<U>(v) - t);
    }
    else
    {
        if (IsNegative(t))
            return AddWide(v, Magnitude(t));
        return SubtractWide(v, static_cast<Wide>(t));
    }
}

/// t - v, with the UnsignedInteger on the right.
template <typename T, typename U>
constexpr T SubtractFrom(U t, T v) noexcept
{
    if (v == kMax<T> || IsNaN(t))
        return kMax<T>;
    if constexpr (kIsFloatingOperand<U>)
        return FromFloating<T>(t - static_cast<U>(v));
    else
    {
        if (IsNegative(t) || static_cast<Wide>(t) < static_cast<Wide>(v))
            return kMax<T>;
        const Wide r = static_cast<Wide>(t) - static_cast<Wide>(v);
        return r >= static_cast<Wide>(kMax<T>) ? kMax<T> : static_cast<T>(r);
    }
}

template <typename T, typename U>
constexpr T Multiply(T v, U t) noexcept
{
    if (v == kMax<T> || IsNaN(t))
        return kMax<T>;
    if constexpr (kIsFloatingOperand<U>)
        return FromFloating<T>(static_cast<U>(v) * t);
    else
    {
        // A negative factor gives a negative product, which has no value here, unless v is 0.
        if (IsNegative(t))
            return v == 0 ? T(0) : kMax<T>;
        Wide r = 0;
        if (__builtin_mul_overflow(static_cast<Wide>(v), static_cast<Wide>(t), &r) ||
            r >= static_cast<Wide>(kMax<T>))
            return kMax<T>;
        return static_cast<T>(r);
    }
}

// Comparisons of the stored value v with an operand t. A negative operand lies below every
// value, the invalid one included; -1 alone equals the invalid value.
template <typename T, typename U>
constexpr bool Equal(T v, U t) noexcept
{
    if (IsNegative(t))
        return t == U(-1) && v == kMax<T>;
    if constexpr (kIsFloatingOperand<U>)
        return static_cast<U>(v) == t;
    else
        return static_cast<Wide>(v) == static_cast<Wide>(t);
}

/// The ordering `order` (std::less<> and the like) of v and t; a negative operand is below every
/// value, so it gives `negativeResult`. Floating operands compare as floating values, so a NaN
/// makes every ordering false.
template <typename T, typename U, typename Order>
constexpr bool Ordered(T v, U t, Order order, bool negativeResult) noexcept
{
    if (IsNegative(t))
        return negativeResult;
    if constexpr (kIsFloatingOperand<U>)
        return order(static_cast<U>(v), t);
    else
        return order(static_cast<Wide>(v), static_cast<Wide>(t));
}

template <typename T, typename U>
constexpr bool Less(T v, U t) noexcept
{
    return Ordered(v, t, std::less<>(), false);
}

template <typename T, typename U>
constexpr bool LessEqual(T v, U t) noexcept
{
    return Ordered(v, t, std::less_equal<>(), false);
}

template <typename T, typename U>
constexpr bool Greater(T v, U t) noexcept
{
    return Ordered(v, t, std::greater<>(), true);
}

template <typename T, typename U>
constexpr bool GreaterEqual(T v, U t) noexcept
{
    return Ordered(v, t, std::greater_equal<>(), true);
}

template <typename U>
using EnableIfOperand = std::enable_if_t<kIsOperand<U>, int>;

} // namespace UnsignedIntegerDetail

/// An unsigned integer of type T in which the all-ones value is reserved as the invalid value
/// ("no value"). Arithmetic that would leave the valid range 0 .. max-1 gives the invalid value
/// instead of wrapping; comparisons with any built-in arithmetic operand, on either side, never
/// turn a negative operand into a large unsigned number (a negative operand is below every
/// value, and -1 alone equals the invalid value).
///
/// Construction from an integer stores it unchanged when T can hold it and gives the invalid
/// value for a negative or too large source; construction from a floating value (explicit)
/// truncates toward zero and gives the invalid value for NaN, negative or too large sources.
/// A default-constructed object is invalid. The boolean test is the stored value's own (through
/// the conversion to T): true for every non-zero value, the invalid value included, so `if (u)`
/// and `bool b = u` always agree; validity is asked with IsInvalid().
/// Nothing throws. Thread safety: a plain value; concurrent reads are safe.
template <typename T>
class UnsignedInteger
{
    static_assert(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>,
                  "UnsignedInteger needs an unsigned integer type");
    static_assert(sizeof(T) <= sizeof(UnsignedIntegerDetail::Wide),
                  "UnsignedInteger supports types up to unsigned long long");

public:
    using value_type = T;

    /// The reserved all-ones value.
    static constexpr T kInvalidValue = std::numeric_limits<T>::max();

    /// The invalid value.
    constexpr UnsignedInteger() noexcept : m_value(kInvalidValue) {}

    /// Stores an integer that T can hold; a negative or too large integer gives the invalid value.
    template <typename U, std::enable_if_t<UnsignedIntegerDetail::kIsIntegerOperand<U>, int> = 0>
    constexpr UnsignedInteger(U value) noexcept
        : m_value(UnsignedIntegerDetail::FromOperand<T>(value))
    {
    }

    /// Truncates toward zero; NaN, negative and too large values give the invalid value.
    template <typename U, std::enable_if_t<UnsignedIntegerDetail::kIsFloatingOperand<U>, int> = 0>
    constexpr explicit UnsignedInteger(U value) noexcept
        : m_value(UnsignedIntegerDetail::FromOperand<T>(value))
    {
    }

    /// The invalid value, by name.
    static constexpr UnsignedInteger Invalid() noexcept { return UnsignedInteger(); }

    /// True exactly when the stored value is all ones.
    constexpr bool IsInvalid() const noexcept { return m_value == kInvalidValue; }

    /// The stored bits; the invalid value converts to the maximum of T. Also the boolean test.
    constexpr operator T() const noexcept { return m_value; }

    // Operations between two UnsignedIntegers: an invalid input gives an invalid result.
    friend constexpr UnsignedInteger operator+(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return b.IsInvalid() ? Invalid()
                             : FromRaw(UnsignedIntegerDetail::Add(a.m_value, b.m_value));
    }
    friend constexpr UnsignedInteger operator-(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return b.IsInvalid() ? Invalid()
                             : FromRaw(UnsignedIntegerDetail::Subtract(a.m_value, b.m_value));
    }
    friend constexpr UnsignedInteger operator*(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return b.IsInvalid() ? Invalid()
                             : FromRaw(UnsignedIntegerDetail::Multiply(a.m_value, b.m_value));
    }

    // Between two UnsignedIntegers the stored values compare as numbers: the invalid value
    // equals itself and is above every valid value.
    friend constexpr bool operator==(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return a.m_value == b.m_value;
    }
    friend constexpr bool operator!=(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return a.m_value != b.m_value;
    }
    friend constexpr bool operator<(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return a.m_value < b.m_value;
    }
    friend constexpr bool operator<=(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return a.m_value <= b.m_value;
    }
    friend constexpr bool operator>(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return a.m_value > b.m_value;
    }
    friend constexpr bool operator>=(UnsignedInteger a, UnsignedInteger b) noexcept
    {
        return a.m_value >= b.m_value;
    }

    /// Wraps a raw stored value (all ones is the invalid value).
    static constexpr UnsignedInteger FromRaw(T raw) noexcept
    {
        UnsignedInteger result;
        result.m_value = raw;
        return result;
    }

private:
    T m_value;
};

// Mixed arithmetic. u + t and t + u add; u - t subtracts; t - u subtracts u from t; u * t and
// t * u multiply. A negative operand performs the opposite operation on its magnitude, except
// in products, where a negative factor leaves only 0 * t valid. A floating result is truncated
// toward zero.

template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr UnsignedInteger<T> operator+(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedInteger<T>::FromRaw(UnsignedIntegerDetail::Add(static_cast<T>(u), t));
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr UnsignedInteger<T> operator+(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedInteger<T>::FromRaw(UnsignedIntegerDetail::Add(static_cast<T>(u), t));
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr UnsignedInteger<T> operator-(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedInteger<T>::FromRaw(UnsignedIntegerDetail::Subtract(static_cast<T>(u), t));
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr UnsignedInteger<T> operator-(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedInteger<T>::FromRaw(UnsignedIntegerDetail::SubtractFrom(t, static_cast<T>(u)));
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr UnsignedInteger<T> operator*(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedInteger<T>::FromRaw(UnsignedIntegerDetail::Multiply(static_cast<T>(u), t));
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr UnsignedInteger<T> operator*(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedInteger<T>::FromRaw(UnsignedIntegerDetail::Multiply(static_cast<T>(u), t));
}

// Mixed comparisons, both sides. t > u is u < t, t >= u is u <= t, and so on.

template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator==(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedIntegerDetail::Equal(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator==(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedIntegerDetail::Equal(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator!=(UnsignedInteger<T> u, U t) noexcept
{
    return !UnsignedIntegerDetail::Equal(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator!=(U t, UnsignedInteger<T> u) noexcept
{
    return !UnsignedIntegerDetail::Equal(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator<(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedIntegerDetail::Less(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator<=(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedIntegerDetail::LessEqual(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator>(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedIntegerDetail::Greater(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator>=(UnsignedInteger<T> u, U t) noexcept
{
    return UnsignedIntegerDetail::GreaterEqual(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator>(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedIntegerDetail::Less(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator>=(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedIntegerDetail::LessEqual(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator<(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedIntegerDetail::Greater(static_cast<T>(u), t);
}
template <typename T, typename U, UnsignedIntegerDetail::EnableIfOperand<U> = 0>
constexpr bool operator<=(U t, UnsignedInteger<T> u) noexcept
{
    return UnsignedIntegerDetail::GreaterEqual(static_cast<T>(u), t);
}

} // namespace Orvane::Math
