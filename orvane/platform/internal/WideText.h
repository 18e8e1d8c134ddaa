// UTF-8 to wide text (one wchar_t per Unicode scalar value) and back, refusing malformed input.
#pragma once

#include <cstddef>
#include <string>

namespace Orvane::Platform::Internal
{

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
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t value = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            value = lead & 0x1F;
            least = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            value = lead & 0x0F;
            least = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            value = lead & 0x07;
            least = 0x10000;
        }
        else
        {
            out.clear();
            return false;
        }
        if (size - i <= extra)
        {
            out.clear();
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
            {
                out.clear();
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        {
            out.clear();
            return false;
        }
        out.push_back(static_cast<wchar_t>(value));
        i += extra + 1;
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
