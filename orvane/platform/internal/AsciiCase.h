// Letter case of ASCII characters alone, the same in every locale.
#pragma once

namespace Orvane::Platform::Internal
{

/// `ch` with 'A'–'Z' lowered; every other character unchanged.
constexpr char ToLowerAscii(char ch) noexcept
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

/// `ch` with 'a'–'z' raised; every other character unchanged.
constexpr char ToUpperAscii(char ch) noexcept
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

} // namespace Orvane::Platform::Internal
