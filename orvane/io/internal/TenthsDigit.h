// The tenths digit of a time as the file writers show it.
#pragma once

#include <cmath>

namespace Orvane::Utility::FileWriters
{

/// floor(ceil(tenths × 100) ÷ 100), held to 0..9: 9.991 tenths would otherwise render ".10" and
/// read as a tenth, and a negative or non-finite count has no digit of its own.
inline int TenthsDigit(double tenths)
{
    double digit = std::floor(std::ceil(tenths * 100.0) / 100.0);
    if (!(digit <= 9.0))
        digit = 9.0;
    if (digit < 0.0)
        digit = 0.0;
    return static_cast<int>(digit);
}

} // namespace Orvane::Utility::FileWriters
