// Plain decimal text of unit values: "%.2f" output and lexical reading.
#include "orvane/core/internal/UnitValueText.h"

#include <boost/lexical_cast.hpp>

#include <cstdio>

namespace Orvane::Utility::UnitValueText
{

std::string FormatFixed2(double value)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), "%.2f", value);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof(buffer))
        return std::string(buffer, static_cast<std::size_t>(length));
    // Values above about 1e61 need more room.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.2f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool ReadDouble(const std::string& text, double& value)
{
    if (boost::conversion::try_lexical_convert(text, value))
        return true;
    value = 0.0;
    return false;
}

} // namespace Orvane::Utility::UnitValueText
