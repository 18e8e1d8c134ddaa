// COleCurrency: construction from units and the user-locale text.
#include "orvane/io/OleCurrency.h"

#include "orvane/platform/LocaleInfo.h"

// Holds a currency amount as one integer and builds its text by integer division and remainder, so
// no decimal is lost to floating-point rounding.
COleCurrency::COleCurrency(std::int32_t units, std::int32_t fractionalUnits)
    : m_cur(static_cast<std::int64_t>(units) * 10000 + fractionalUnits)
{
}

std::string COleCurrency::Format() const
{
    // Unsigned magnitude: the most negative count has no positive twin.
    const bool negative = m_cur < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(m_cur) : static_cast<std::uint64_t>(m_cur);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 10000);
    std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0)
    {
        std::string digits = std::to_string(fraction);
        // Puts back the leading zeros that to_string drops: 500 becomes "0500", which the loop
        // below trims to "05".
        digits.insert(0, 4 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += Orvane::Platform::CLocaleInfo().DecimalSeparator();
        text += digits;
    }
    return text;
}
