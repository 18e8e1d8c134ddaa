// ParseVariantNumber: reads a number written the way people write it in a locale (signs at either
// end, parentheses, thousands separators, a currency symbol, an exponent).
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace Orvane::Platform
{

/// The result codes of `ParseVariantNumber`, the values the automation number parser reports.
enum EVariantNumberResult : std::int32_t
{
    eVariantNumberOk = 0,
    /// The text is not a number (DISP_E_TYPEMISMATCH).
    eVariantNumberTypeMismatch = static_cast<std::int32_t>(0x80020005u),
    /// The number does not fit a double (DISP_E_OVERFLOW).
    eVariantNumberOverflow = static_cast<std::int32_t>(0x8002000Au),
};

/// The locale items the parser reads.
struct SVariantNumberSeparators
{
    std::string decimal = ".";
    /// Empty: no grouping accepted.
    std::string thousands;
    /// Empty: no currency symbol accepted.
    std::string currency;
};

/// Parses the whole text as a number and stores it through `value` (not touched on failure).
///
/// Accepted, in this order: white space; before the number at most one sign ("+" or "-"), one
/// opening parenthesis and one currency symbol, in any order with white space between them; the
/// digits, with thousands separators between digits before the decimal separator, and at most one
/// decimal separator (".5" and "5." are numbers); an exponent "e" or "E" with an optional sign and
/// at least one digit; after the number the currency symbol and the sign if not given before, and
/// the closing parenthesis if one was opened; white space. Parentheses make the number negative
/// and cannot be combined with a sign. Hexadecimal and octal forms are not numbers ("0x10" is a
/// type mismatch). A result too small for a double becomes 0 (with its sign); one too large is an
/// overflow.
/// Returns `eVariantNumberOk`, `eVariantNumberTypeMismatch` or `eVariantNumberOverflow`.
/// Thread-safe.
ORVANE_API std::int32_t ParseVariantNumber(const std::string& text,
                                           const SVariantNumberSeparators& separators,
                                           double* value);

} // namespace Orvane::Platform
