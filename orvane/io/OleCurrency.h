// COleCurrency: a currency amount as a 64-bit count of ten-thousandths, with its locale text.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

/// A currency amount: a signed 64-bit count of ten-thousandths of a unit (1.5 is 15000).
/// Thread-compatible.
class ORVANE_API COleCurrency
{
public:
    /// Zero.
    COleCurrency() = default;
    /// units × 10000 + fractionalUnits (both may be negative; the sum is taken as given).
    COleCurrency(std::int32_t units, std::int32_t fractionalUnits);

    /// The amount in the user's default locale: a "-" when negative, the whole units, then the
    /// locale's decimal separator and up to four decimals without trailing zeros ("1.2345",
    /// "-1.5", "0"; "1,5" under a comma locale). Throws nothing.
    std::string Format() const;

    /// The count of ten-thousandths.
    std::int64_t m_cur = 0;
};
