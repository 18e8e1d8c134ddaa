// The non-template pieces of the decimal fixed point: its errors, the decimal-constant reader,
// the rounding with its run-time choice of instruction, and the three configurations
// instantiated whole, so that every member is compiled.
#include "orvane/core/FixedPoint.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <typeinfo>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <smmintrin.h>
#define ORVANE_FIXED_POINT_X86 1
#else
#define ORVANE_FIXED_POINT_X86 0
#endif

namespace Orvane::Math::FixedPointSupport
{

void ThrowPositiveOverflow()
{
    throw boost::numeric::positive_overflow();
}

void ThrowNegativeOverflow()
{
    throw boost::numeric::negative_overflow();
}

void ThrowNotANumber()
{
    throw boost::numeric::bad_numeric_cast();
}

void ThrowDivisionByZero()
{
    throw std::domain_error("fixed_point: division by zero");
}

void ThrowBadExponent(std::int32_t maxExponent)
{
    throw std::out_of_range("fixed_point: exponent outside 0 to " + std::to_string(maxExponent));
}

namespace
{

[[noreturn]] void ThrowNotADecimal()
{
    throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::pair<double, std::uint64_t> ExtractValueAndPrecision(const std::string& text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    const char* const number = p;
    while (p != end && IsDigit(*p))
        ++p;
    if (p == number)
        ThrowNotADecimal();
    const char* const integerEnd = p;
    std::uint64_t precision = 0;
    if (p != end && *p == '.')
    {
        ++p;
        const char* const fraction = p;
        while (p != end && IsDigit(*p))
            ++p;
        precision = static_cast<std::uint64_t>(p - fraction);
    }
    if (p != end)
        ThrowNotADecimal();

    // from_chars reads '.' whatever the global locale is (a stream-based conversion would
    // follow the host's global locale) and rounds correctly. Out of range, as with the lexical
    // conversion, a number beyond the double range is refused and a too small one is zero.
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(number, end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
    {
        if (std::find_if(number, integerEnd, [](char c) { return c != '0'; }) != integerEnd)
            ThrowNotADecimal();
        value = 0.0;
    }
    else if (result.ec != std::errc() || result.ptr != end)
        ThrowNotADecimal();
    return {negative ? -value : value, precision};
}

} // namespace Orvane::Math::FixedPointSupport

namespace geometrix
{

#if ORVANE_FIXED_POINT_X86
namespace
{

// ROUNDSD with an immediate mode rounds half to even whatever the MXCSR rounding mode is, which
// is exactly the floor/ceil rule of round_half_to_even, in one instruction. The target attribute
// lets this one function use it whatever flags the library is built with.
__attribute__((target("sse4.1"))) double RoundHalfEvenInstruction(double x)
{
    return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(x),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

} // namespace
#endif

double round_half_to_even::round(double x)
{
#if ORVANE_FIXED_POINT_X86
    // The processor is asked on each call (a load and a bit test of libgcc's feature word). Before
    // libgcc's start-up code has run it answers false, and the portable code gives the same
    // results.
    if (__builtin_cpu_supports("sse4.1"))
        return RoundHalfEvenInstruction(x);
#endif
    return round_portable(x);
}

template class fixed_point<fixed_point_traits<
    decimal_format_traits<int>, generic_compile_time_scale_policy<10, 2>, round_half_to_even>>;
template class fixed_point<fixed_point_traits<
    decimal_format_traits<int>, generic_compile_time_scale_policy<10, 3>, round_half_to_even>>;
template class fixed_point<fixed_point_traits<
    decimal_format_traits<int>, generic_run_time_scale_policy<100>, round_half_to_even>>;

} // namespace geometrix
