// UTF-8 characters one at a time, and UTF-8 to wide text and back, refusing malformed input.
#pragma once

#include <cstddef>
#include <string>

namespace Orvane::Platform::Internal
{

/// The length of the well-formed UTF-8 sequence at `at` (below `size`) with its character in
/// `out`, or 0 when none starts there (overlong forms, surrogates and values above U+10FFFF).
inline std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t size, std::size_t at,
                              char32_t& out)
{
    const unsigned char lead = bytes[at];
    if (lead < 0x80)
    {
        out = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    }
    else
        return 0;
    if (size - at < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        const unsigned char next = bytes[at + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

/// Decodes `size` bytes of UTF-8 into `out`; false, with `out` empty, for malformed or
/// overlong sequences, surrogates and values above U+10FFFF.
inline bool Utf8ToWide(const char* text, std::size_t size, std::wstring& out)
{
    out.clear();
    out.reserve(size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size)
    {
        char32_t value = 0;
        const std::size_t length = DecodeUtf8(bytes, size, i, value);
        if (length == 0)
        {
            out.clear();
            return false;
        }
        out.push_back(static_cast<wchar_t>(value));
        i += length;
    }
    return true;
}

/// Appends the UTF-8 form of `code`, which the caller has checked to be a Unicode scalar value.
inline void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80)
        out.push_back(static_cast<char>(code));
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else if (code < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

/// Encodes `size` wide characters as UTF-8 into `out`; false, with `out` empty, for
/// surrogates and values above U+10FFFF.
inline bool WideToUtf8(const wchar_t* text, std::size_t size, std::string& out)
{
    out.clear();
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        const auto value = static_cast<char32_t>(text[i]);
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        {
            out.clear();
            return false;
        }
        AppendUtf8(out, value);
    }
    return true;
}

} // namespace Orvane::Platform::Internal
