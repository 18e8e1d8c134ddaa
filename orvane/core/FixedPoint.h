// Decimal fixed point: a signed 32-bit integer holding a value times a power of ten, its scale
// policies, round half to even, and the text reader that yields a value with its decimal count.
#pragma once

#include "orvane/Export.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace Orvane::Math::FixedPointSupport
{

// What the fixed-point templates call in the library: the raisers of its errors (kept out of line
// so that every inline operator stays small) and the decimal-constant reader. The inline helpers
// below them are header-only.

/// Raises boost::numeric::positive_overflow ("bad numeric conversion: positive overflow").
/// Thread-safe.
[[noreturn]] ORVANE_API void ThrowPositiveOverflow();
/// Raises boost::numeric::negative_overflow ("bad numeric conversion: negative overflow").
/// Thread-safe.
[[noreturn]] ORVANE_API void ThrowNegativeOverflow();
/// Raises boost::numeric::bad_numeric_cast ("bad numeric conversion: overflow") for a NaN.
/// Thread-safe.
[[noreturn]] ORVANE_API void ThrowNotANumber();
/// Raises std::domain_error "fixed_point: division by zero". Thread-safe.
[[noreturn]] ORVANE_API void ThrowDivisionByZero();
/// Raises std::out_of_range "fixed_point: exponent outside 0 to <max>". Thread-safe.
[[noreturn]] ORVANE_API void ThrowBadExponent(std::int32_t maxExponent);

/// Reads a decimal constant: the whole text must be an optional sign, one or more digits, and
/// optionally "." followed by zero or more digits. Returns the value (correctly rounded, the
/// same whatever the global locale is; 0 below the double range) and the number of digits
/// after the point (0 when there is none).
/// "3.250" gives (3.25, 3); "-2.5" gives (-2.5, 1); "42." gives (42, 0).
/// Throws boost::bad_lexical_cast ("bad lexical cast: source type value could not be
/// interpreted as target") for any other text, e.g. ".5", "1e3", "1.2.3", "", " 1", and for a
/// number beyond the double range. Thread-safe.
ORVANE_API std::pair<double, std::uint64_t> ExtractValueAndPrecision(const std::string& text);

/// The integer types of one floating type's bit pattern for the portable rounding.
template <typename F>
struct RoundingBits;
template <>
struct RoundingBits<double>
{
    using Signed = std::int64_t;
    using Unsigned = std::uint64_t;
    static constexpr double kAllWhole = 4503599627370496.0;  // 2^52
    static constexpr Unsigned kHalf = 0x3fe0000000000000ULL; // 0.5
};
template <>
struct RoundingBits<float>
{
    using Signed = std::int32_t;
    using Unsigned = std::uint32_t;
    static constexpr float kAllWhole = 8388608.0f; // 2^23
    static constexpr Unsigned kHalf = 0x3f000000U; // 0.5f
};

/// Round half to even in the precision of F, whatever the rounding mode.
/// The rule: lo = floor(x), hi = ceil(x), d = (x - lo) - (hi - x); d < 0 gives lo, d > 0 gives
/// hi, d = 0 the even one of the two. Below 2^52 (2^23 for float) it is computed from the
/// truncation t and the exact remainder f = x - t (|f| < 1, the sign of x): the sign of d is that
/// of |f| - 0.5, so t moves one step away from zero when |f| > 0.5, or when |f| = 0.5 and t is
/// odd. Above that bound every value is already whole; NaN and infinity come back unchanged. |f|
/// is compared with 0.5 through its bit pattern (ordered like the values for non-negative
/// numbers) and the step is integer arithmetic, not jumps: on real data the choice is a coin
/// toss.
template <typename F>
inline F RoundHalfEvenPortable(F x)
{
    using Bits = RoundingBits<F>;
    using Signed = typename Bits::Signed;
    using Unsigned = typename Bits::Unsigned;
    constexpr int kSignShift = 8 * sizeof(Unsigned) - 1;
    if (!(std::fabs(x) < Bits::kAllWhole))
        return x;
    const Signed t = static_cast<Signed>(x);
    const F f = x - static_cast<F>(t);
    Unsigned bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const Unsigned magnitude = bits & ~(Unsigned{1} << kSignShift);
    const Signed negative = -static_cast<Signed>(bits >> kSignShift);
    const Signed away =
        Signed{magnitude > Bits::kHalf} | (Signed{magnitude == Bits::kHalf} & t & 1);
    return static_cast<F>(t + ((away ^ negative) - negative));
}

/// The range test shared by every constructor and operator: a 64-bit result that must fit in
/// a signed 32-bit scaled value.
inline std::int32_t CheckedScaled(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        ThrowPositiveOverflow();
    if (value < std::numeric_limits<std::int32_t>::min())
        ThrowNegativeOverflow();
    return static_cast<std::int32_t>(value);
}

/// Number of decimal digits that one step of `base` adds: 1 for 10, 2 for 100.
constexpr int DecimalDigitsOf(std::int64_t base)
{
    int digits = 0;
    while (base > 1 && base % 10 == 0)
    {
        base /= 10;
        ++digits;
    }
    return base == 1 ? digits : -1;
}

} // namespace Orvane::Math::FixedPointSupport

namespace Orvane::Math::FixedPointDetail
{

/// The name the entity-filter language reads its constants with; the function itself is
/// FixedPointSupport::ExtractValueAndPrecision (this adds no symbol).
using FixedPointSupport::ExtractValueAndPrecision;

} // namespace Orvane::Math::FixedPointDetail

namespace geometrix
{

/// Round half to even, independent of the floating-point rounding mode: the nearest whole
/// number, and for an exact half the even neighbour; NaN and infinity come back unchanged.
/// Throws nothing. Thread-safe.
struct ORVANE_API round_half_to_even
{
    /// Uses the SSE4.1 rounding instruction where the processor has one (chosen at run time in
    /// the library, so a host's compiler flags never change it), else `round_portable`.
    static double round(double x);

    static float round(float x) { return round_portable(x); }

    /// The same results as `round` without the SSE4.1 rounding instruction.
    static double round_portable(double x)
    {
        return Orvane::Math::FixedPointSupport::RoundHalfEvenPortable(x);
    }

    static float round_portable(float x)
    {
        return Orvane::Math::FixedPointSupport::RoundHalfEvenPortable(x);
    }
};

/// The storage format of the scaled value; only a signed 32-bit integer is supported.
template <typename T>
struct decimal_format_traits
{
    static_assert(std::is_same<T, int>::value && sizeof(int) == 4,
                  "the scaled value is a signed 32-bit int");
    using format_type = T;
};

/// A scale fixed at compile time: Base raised to Exponent (10^2 = 100, 10^3 = 1,000). Empty.
template <unsigned Base, unsigned Exponent>
struct generic_compile_time_scale_policy
{
    static constexpr std::int64_t power(std::int64_t base, unsigned exponent)
    {
        return exponent == 0 ? 1 : base * power(base, exponent - 1);
    }
    static_assert(Orvane::Math::FixedPointSupport::DecimalDigitsOf(Base) > 0,
                  "the base is a power of ten");
    static_assert(Exponent <= 9, "the scale must fit 32 bits");
    static constexpr std::int64_t scale_value = power(Base, Exponent);
    static_assert(scale_value <= std::numeric_limits<std::int32_t>::max(),
                  "the scale must fit 32 bits");

    constexpr std::int64_t get_scale() const { return scale_value; }
    constexpr double get_scale_as_double() const { return static_cast<double>(scale_value); }
    /// Digits after the decimal separator in the text form.
    constexpr std::uint64_t fraction_digits() const
    {
        return static_cast<std::uint64_t>(Orvane::Math::FixedPointSupport::DecimalDigitsOf(Base) *
                                          Exponent);
    }
};

/// A scale chosen at run time: Base raised to the exponent the object carries (2 unless given).
/// The scale is exact in 64 bits; exponents from 0 up to `max_exponent` (9 for Base 100) are
/// accepted, others refused.
template <unsigned Base>
class generic_run_time_scale_policy
{
    static constexpr int base_digits = Orvane::Math::FixedPointSupport::DecimalDigitsOf(Base);
    static_assert(base_digits > 0, "the base is a power of ten");

public:
    /// The largest exponent whose scale fits a signed 64-bit integer.
    static constexpr std::int32_t max_exponent = 18 / base_digits;

    /// Throws std::out_of_range "fixed_point: exponent outside 0 to <max_exponent>" for an
    /// exponent outside 0 to max_exponent. Thread-safe.
    explicit generic_run_time_scale_policy(std::int32_t exponent = 2) : m_exponent(exponent)
    {
        if (exponent < 0 || exponent > max_exponent)
            Orvane::Math::FixedPointSupport::ThrowBadExponent(max_exponent);
    }

    std::int32_t get_exponent() const { return m_exponent; }
    std::int64_t get_scale() const { return scales().integer[m_exponent]; }
    double get_scale_as_double() const { return scales().floating[m_exponent]; }
    /// Digits after the decimal separator in the text form: log10(Base) per exponent step, so
    /// that the text is the value (1.0 at exponent 1 prints as 1.00 for Base 100).
    std::uint64_t fraction_digits() const
    {
        return static_cast<std::uint64_t>(base_digits) * static_cast<std::uint64_t>(m_exponent);
    }

    void swap(generic_run_time_scale_policy& other) noexcept
    {
        std::swap(m_exponent, other.m_exponent);
    }

private:
    struct table
    {
        std::int64_t integer[max_exponent + 1];
        double floating[max_exponent + 1];
    };
    static constexpr table make_table()
    {
        table t{};
        std::int64_t s = 1;
        for (int e = 0; e <= max_exponent; ++e)
        {
            t.integer[e] = s;
            t.floating[e] = static_cast<double>(s); // powers of ten up to 10^18 are exact
            if (e < max_exponent)
                s *= static_cast<std::int64_t>(Base);
        }
        return t;
    }
    static const table& scales()
    {
        static constexpr table t = make_table();
        return t;
    }

    std::int32_t m_exponent;
};

/// The three policies of a fixed-point configuration.
template <typename FormatTraits, typename ScalePolicy, typename RoundingPolicy>
struct fixed_point_traits
{
    using format_traits = FormatTraits;
    using format_type = typename FormatTraits::format_type;
    using scale_policy = ScalePolicy;
    using rounding_policy = RoundingPolicy;
};

/// A decimal fixed-point number: the scaled value (signed 32-bit) stands for scaled ÷ scale.
/// The run-time configuration carries its exponent in front of the scaled value; comparisons
/// and arithmetic use the scaled values and the left operand's scale, so callers keep the
/// exponents of combined run-time values equal.
///
/// Every range failure raises boost::numeric::positive_overflow ("bad numeric conversion:
/// positive overflow") or boost::numeric::negative_overflow ("bad numeric conversion: negative
/// overflow"); a NaN raises boost::numeric::bad_numeric_cast; division by zero raises
/// std::domain_error "fixed_point: division by zero". An operator that throws leaves the value
/// unchanged. Not thread-safe: one thread at a time per object (plain value, no shared state).
template <typename Traits>
class fixed_point : private Traits::scale_policy
{
public:
    using traits_type = Traits;
    using format_type = typename Traits::format_type;
    using scale_policy = typename Traits::scale_policy;
    using rounding_policy = typename Traits::rounding_policy;

    /// Zero (the run-time form with exponent 2).
    fixed_point() : scale_policy(), m_value(0) {}
    /// Zero with the policy's scale.
    explicit fixed_point(const scale_policy& policy) : scale_policy(policy), m_value(0) {}

    /// The rounded value × scale; see the class comment for the errors.
    template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value &&
                                                      !std::is_same<T, bool>::value>>
    explicit fixed_point(T value) : scale_policy(), m_value(scaled_from(value, scale_policy()))
    {
    }
    /// As above with the policy's scale (the run-time form: Base raised to its exponent).
    template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value &&
                                                      !std::is_same<T, bool>::value>>
    fixed_point(T value, const scale_policy& policy)
        : scale_policy(policy), m_value(scaled_from(value, policy))
    {
    }

    fixed_point(const fixed_point&) = default;
    fixed_point& operator=(const fixed_point&) = default;

    const scale_policy& get_scale_policy() const { return *this; }
    std::int64_t get_scale() const { return scale_policy::get_scale(); }
    format_type get_scaled_value() const { return m_value; }
    /// Stores the integer as the scaled value unchanged.
    void set_scaled_value(format_type value) { m_value = value; }

    fixed_point& operator+=(const fixed_point& other)
    {
        m_value = checked(std::int64_t{m_value} + other.m_value);
        return *this;
    }
    fixed_point& operator-=(const fixed_point& other)
    {
        m_value = checked(std::int64_t{m_value} - other.m_value);
        return *this;
    }
    /// Scaled product, truncated towards zero.
    fixed_point& operator*=(const fixed_point& other)
    {
        const std::int64_t product = std::int64_t{m_value} * other.m_value;
        m_value = checked(product / get_scale());
        return *this;
    }
    /// Scaled quotient, truncated towards zero.
    fixed_point& operator/=(const fixed_point& other)
    {
        if (other.m_value == 0)
            Orvane::Math::FixedPointSupport::ThrowDivisionByZero();
        std::int64_t numerator = 0;
        if (__builtin_mul_overflow(std::int64_t{m_value}, get_scale(), &numerator))
        {
            // |numerator| > 2^63 and |divisor| <= 2^31, so the quotient is beyond 2^32.
            if ((m_value < 0) != (other.m_value < 0))
                Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
            Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
        }
        m_value = checked(numerator / other.m_value);
        return *this;
    }
    /// Adds one whole unit.
    fixed_point& operator++()
    {
        m_value = checked(m_value + get_scale());
        return *this;
    }
    /// Subtracts one whole unit.
    fixed_point& operator--()
    {
        m_value = checked(m_value - get_scale());
        return *this;
    }
    /// Negation keeps the run-time exponent; the most negative value raises positive overflow.
    fixed_point operator-() const
    {
        fixed_point result(*this);
        result.m_value = checked(-std::int64_t{m_value});
        return result;
    }

    bool operator!() const { return m_value == 0; }
    explicit operator bool() const { return m_value != 0; }

    /// `bool`: true when not zero; a floating type: scaled ÷ scale.
    template <typename T>
    T convert_to() const
    {
        static_assert(std::is_same<T, bool>::value || std::is_floating_point<T>::value,
                      "convert_to supports bool and floating-point types");
        if constexpr (std::is_same<T, bool>::value)
            return m_value != 0;
        else
            return static_cast<T>(static_cast<long double>(m_value) /
                                  static_cast<long double>(get_scale()));
    }

    /// The largest value, with this value's scale.
    fixed_point max() const { return with_scaled(std::numeric_limits<format_type>::max()); }
    /// The most negative value (not the smallest positive one), with this value's scale.
    fixed_point min() const { return with_scaled(std::numeric_limits<format_type>::min()); }
    /// The smallest positive value, with this value's scale.
    fixed_point epsilon() const { return with_scaled(1); }

    void swap(fixed_point& other) noexcept
    {
        swap_policy(other);
        std::swap(m_value, other.m_value);
    }

    /// The text form: the digits of the scaled value with the locale's decimal point before the
    /// last `fraction_digits()` digits; `leadingZero` puts "0" before a point that would come
    /// first; a precision other than all ones pads with "0" or cuts digits (no rounding), and
    /// with precision 0 the point stays at the end ("12."). Throws std::bad_alloc only.
    std::string to_string(std::uint64_t precision = std::numeric_limits<std::uint64_t>::max(),
                          const std::locale& locale = std::locale::classic(),
                          bool leadingZero = true) const
    {
        const std::uint64_t digits = scale_policy::fraction_digits();
        std::int64_t magnitude = m_value;
        const bool negative = magnitude < 0;
        if (negative)
            magnitude = -magnitude;
        std::string text = std::to_string(magnitude);
        if (text.size() < digits)
            text.insert(0, digits - text.size(), '0');
        const char point = std::use_facet<std::numpunct<char>>(locale).decimal_point();
        text.insert(text.size() - digits, 1, point);
        if (text.front() == point && leadingZero)
            text.insert(0, 1, '0');
        if (negative)
            text.insert(0, 1, '-');
        if (precision == std::numeric_limits<std::uint64_t>::max())
            return text;
        if (precision > digits)
            text.append(precision - digits, '0');
        else
            text.erase(text.size() - (digits - precision));
        return text;
    }

    friend bool operator==(const fixed_point& a, const fixed_point& b)
    {
        return a.m_value == b.m_value;
    }
    friend bool operator<(const fixed_point& a, const fixed_point& b)
    {
        return a.m_value < b.m_value;
    }
    friend bool operator!=(const fixed_point& a, const fixed_point& b) { return !(a == b); }
    friend bool operator>(const fixed_point& a, const fixed_point& b) { return b < a; }
    friend bool operator<=(const fixed_point& a, const fixed_point& b) { return !(b < a); }
    friend bool operator>=(const fixed_point& a, const fixed_point& b) { return !(a < b); }

    friend void swap(fixed_point& a, fixed_point& b) noexcept { a.swap(b); }

    /// Writes `to_string()` with the stream's decimal point and a leading zero.
    friend std::ostream& operator<<(std::ostream& stream, const fixed_point& value)
    {
        return stream << value.to_string(std::numeric_limits<std::uint64_t>::max(), stream.getloc(),
                                         true);
    }

private:
    static format_type checked(std::int64_t value)
    {
        return Orvane::Math::FixedPointSupport::CheckedScaled(value);
    }

    fixed_point with_scaled(format_type value) const
    {
        fixed_point result(*this);
        result.m_value = value;
        return result;
    }

    void swap_policy(fixed_point& other) noexcept
    {
        if constexpr (!std::is_empty<scale_policy>::value)
            static_cast<scale_policy&>(*this).swap(static_cast<scale_policy&>(other));
    }

    static format_type scaled_from(double value, const scale_policy& policy)
    {
        const double x = rounding_policy::round(value * policy.get_scale_as_double());
        if (x > -2147483649.0 && x < 2147483648.0)
            return static_cast<format_type>(x);
        if (std::isnan(x))
            Orvane::Math::FixedPointSupport::ThrowNotANumber();
        if (x < 0.0)
            Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
        Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
    }
    static format_type scaled_from(long double value, const scale_policy& policy)
    {
        // Kept out of the double conversion, which is only defined inside the double range.
        if (value > std::numeric_limits<double>::max())
            Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
        if (value < -std::numeric_limits<double>::max())
            Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
        return scaled_from(static_cast<double>(value), policy);
    }
    static format_type scaled_from(float value, const scale_policy& policy)
    {
        if (std::isnan(value))
            Orvane::Math::FixedPointSupport::ThrowNotANumber();
        const double v = static_cast<double>(value) * policy.get_scale_as_double();
        if (v < -3.4028234663852886e38)
            Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
        if (v > 3.4028234663852886e38)
            Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
        const float x = rounding_policy::round(static_cast<float>(v));
        if (x <= -2147483648.0f)
            Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
        if (x >= 2147483648.0f)
            Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
        return static_cast<format_type>(x);
    }
    template <typename T>
    static std::enable_if_t<std::is_integral<T>::value, format_type>
    scaled_from(T value, const scale_policy& policy)
    {
        if constexpr (std::is_unsigned<T>::value)
        {
            // Also keeps values above 2^63 away from the signed product below.
            if (static_cast<std::uint64_t>(value) > 2147483647u)
                Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
        }
        std::int64_t product = 0;
        if (__builtin_mul_overflow(static_cast<std::int64_t>(value), policy.get_scale(), &product))
        {
            if (static_cast<std::int64_t>(value) < 0)
                Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
            Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
        }
        return checked(product);
    }

    format_type m_value;
};

} // namespace geometrix
