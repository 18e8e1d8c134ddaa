// Parser of registry-export files (REGEDIT4 and version 5, 8-bit, UTF-8 or UTF-16LE).
#include "orvane/platform/internal/RegistryFile.h"

#include "orvane/platform/internal/AsciiCase.h"
#include "orvane/platform/internal/WideText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Orvane::Platform::Registry
{

namespace
{

// Turns the bytes of a registry export into a map of keys and their values. ParseFile first brings
// the text to UTF-8, then walks it line by line: the header fixes the dialect, a bracketed line
// adds or removes a key, and a value line goes through TakeQuoted for its name and ParseData for
// its data into the key last opened. Lines take effect in file order, so later ones replace or
// delete what earlier ones made. An unknown header gives an empty result, while a malformed line
// after it is skipped.
constexpr DWORD kTypeSz = 1;
constexpr DWORD kTypeExpandSz = 2;
constexpr DWORD kTypeBinary = 3;
constexpr DWORD kTypeDword = 4;
constexpr DWORD kTypeMultiSz = 7;

using Orvane::Platform::Internal::ToLowerAscii;

using Orvane::Platform::Internal::AppendUtf8;

// UTF-16LE units to UTF-8; an odd last byte is dropped and a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(const BYTE* bytes, std::size_t size)
{
    std::string out;
    out.reserve(size / 2);
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i)
    {
        std::uint32_t unit = bytes[2 * i] | (static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8);
        // A high half is joined only with a low half right after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. Otherwise it falls through to the replacement below, and
        // the unit after it is decoded on its own.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units)
        {
            const std::uint32_t next =
                bytes[2 * i + 2] | (static_cast<std::uint32_t>(bytes[2 * i + 3]) << 8);
            if (next >= 0xDC00 && next < 0xE000)
            {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000)
            unit = 0xFFFD;
        AppendUtf8(out, unit);
    }
    return out;
}

// Counting '\r' as blank lets lines split at '\n' work for CRLF files too. The result is a view
// into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text) noexcept
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ToLowerAscii(text[i]) != ToLowerAscii(prefix[i]))
            return false;
    return true;
}

int HexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number that one to eight hex digits spell; empty for any other text.
std::optional<std::uint32_t> ParseHexNumber(std::string_view digits) noexcept
{
    // Eight digits fill 32 bits exactly, so the loop below cannot lose a digit.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : digits)
    {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

// A quoted text at the start of `text` (past its opening quote), with \\ and \" undone; `text`
// is left after the closing quote. Empty when the quote is not closed.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i)
    {
        const char c = text[i];
        // Only a backslash or a quote can be escaped; before any other character the backslash is
        // kept as it stands.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
        {
            out += text[++i];
            continue;
        }
        if (c == '"')
        {
            // `text` moves only on success, so a caller that gets nothing back still has its view
            // unchanged.
            text.remove_prefix(i + 1);
            return out;
        }
        out += c;
    }
    return std::nullopt;
}

// "aa,bb , cc" as bytes; empty when a piece is not one or two hex digits.
std::optional<std::vector<BYTE>> ParseHexList(std::string_view text)
{
    std::vector<BYTE> bytes;
    text = Trim(text);
    // An empty list is valid and gives no bytes, but an empty piece is not: "aa," fails at the
    // piece after the comma.
    if (text.empty())
        return bytes;
    while (true)
    {
        const std::size_t comma = text.find(',');
        const std::string_view piece = Trim(text.substr(0, comma));
        // The length is tested here because ParseHexNumber takes up to eight digits, and "1ff"
        // would otherwise be cut to the byte ff.
        const auto byte = piece.size() <= 2 ? ParseHexNumber(piece) : std::nullopt;
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        text.remove_prefix(comma + 1);
    }
}

// The data of a value line after its '='; empty for a line that does not parse. A removal gives
// a value of type ~0.
std::optional<Value> ParseData(std::string_view text, bool unicodeFile)
{
    text = Trim(text);
    Value value;
    if (text == "-")
    {
        // ParseFile looks for this type and erases the named value instead of storing one.
        value.type = ~DWORD{0};
        return value;
    }
    if (!text.empty() && text.front() == '"')
    {
        const auto quoted = TakeQuoted(text);
        // TakeQuoted has moved `text` past the closing quote, so anything but blanks left there
        // spoils the line.
        if (!quoted || !Trim(text).empty())
            return std::nullopt;
        value.type = kTypeSz;
        value.data.assign(quoted->begin(), quoted->end());
        // The stored data includes the terminating NUL: "ab" becomes three bytes.
        value.data.push_back(0);
        return value;
    }
    if (StartsWithNoCase(text, "dword:"))
    {
        const auto number = ParseHexNumber(Trim(text.substr(6)));
        if (!number)
            return std::nullopt;
        value.type = kTypeDword;
        // Lowest byte first: dword:00000102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<BYTE>(*number >> (8 * i)));
        return value;
    }
    if (!StartsWithNoCase(text, "hex"))
        return std::nullopt;
    text.remove_prefix(3);
    value.type = kTypeBinary;
    // The number in parentheses is the type in hex and replaces the binary default: for "(7):"
    // `close` is 2, so the text between is "7". Plain "hex:" stays binary.
    if (!text.empty() && text.front() == '(')
    {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto type = ParseHexNumber(text.substr(1, close - 1));
        if (!type)
            return std::nullopt;
        value.type = *type;
        text.remove_prefix(close + 1);
    }
    if (text.empty() || text.front() != ':')
        return std::nullopt;
    auto bytes = ParseHexList(text.substr(1));
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    // Texts of a version 5 file are UTF-16LE; the 8-bit interface reads them as UTF-8.
    if (unicodeFile &&
        (value.type == kTypeSz || value.type == kTypeExpandSz || value.type == kTypeMultiSz))
    {
        const std::string text8 = Utf16LeToUtf8(value.data.data(), value.data.size());
        value.data.assign(text8.begin(), text8.end());
    }
    return value;
}

// Makes each level on the way down: A\B\C creates A, A\B and A\B\C. try_emplace leaves a key that
// is already there, and its values, untouched.
void AddKeyAndParents(Contents& contents, const std::string& name)
{
    for (std::size_t slash = name.find('\\'); slash != std::string::npos;
         slash = name.find('\\', slash + 1))
        contents.try_emplace(name.substr(0, slash));
    contents.try_emplace(name);
}

// The backslash at the end of the prefix spares siblings: removing A\B takes A\B\C but not A\BC.
// Children stand next to each other in the order of NoCaseLess, so the walk starts at the first
// and may stop at the first name without the prefix.
void RemoveKeyAndChildren(Contents& contents, const std::string& name)
{
    contents.erase(name);
    const std::string prefix = name + '\\';
    for (auto it = contents.lower_bound(prefix); it != contents.end();)
    {
        if (!StartsWithNoCase(it->first, prefix))
            break;
        it = contents.erase(it);
    }
}

std::string KeyName(std::string_view text)
{
    std::string name(text);
    // "[A\B\]" names the key A\B.
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    return name;
}

} // namespace

// Orders names with ASCII letters lowered, so "Software" and "SOFTWARE" are one key. It must fold
// case just as StartsWithNoCase does, or RemoveKeyAndChildren would stop too early. Comparing as
// unsigned puts UTF-8 bytes above 0x7F after ASCII whether or not `char` is signed.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const noexcept
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y)
                                        {
                                            return static_cast<unsigned char>(ToLowerAscii(x)) <
                                                   static_cast<unsigned char>(ToLowerAscii(y));
                                        });
}

Contents ParseFile(const std::string& bytes)
{
    std::string text;
    // The byte order mark alone decides the encoding; text without one is taken over byte for
    // byte.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        text = Utf16LeToUtf8(reinterpret_cast<const BYTE*>(bytes.data()) + 2, bytes.size() - 2);
    else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = bytes.substr(3);
    else
        text = bytes;

    Contents contents;
    bool headerSeen = false;
    // Set from the header, not from the byte order mark: it tells how texts inside hex lists are
    // encoded, whatever the encoding of the file.
    bool unicodeFile = false;
    Key* key = nullptr;
    std::size_t position = 0;
    while (position < text.size())
    {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos)
            end = text.size();
        std::string line(Trim(std::string_view(text).substr(position, end - position)));
        position = end + 1;
        // A trailing backslash continues the line (long hex lists).
        while (!line.empty() && line.back() == '\\' && position < text.size())
        {
            // The next line is joined trimmed and without a separator: "hex:01,\" followed by "
            // 02" becomes "hex:01,02". The loop goes on while the joined line again ends in a
            // backslash.
            line.pop_back();
            end = text.find('\n', position);
            if (end == std::string::npos)
                end = text.size();
            line += Trim(std::string_view(text).substr(position, end - position));
            position = end + 1;
        }
        // Tested before the header, so blank lines and comments may come ahead of it.
        if (line.empty() || line.front() == ';')
            continue;
        if (!headerSeen)
        {
            if (line == "REGEDIT4")
                unicodeFile = false;
            else if (line == "Windows Registry Editor Version 5.00")
                unicodeFile = true;
            else
                return {};
            headerSeen = true;
            continue;
        }
        if (line.front() == '[')
        {
            // Cleared before the line is examined: values that follow a removed or malformed key
            // are then dropped instead of landing in the key before it, and no pointer to an
            // erased key is left.
            key = nullptr;
            if (line.back() != ']' || line.size() < 3)
                continue;
            if (line[1] == '-')
            {
                RemoveKeyAndChildren(contents,
                                     KeyName(std::string_view(line).substr(2, line.size() - 3)));
                continue;
            }
            const std::string name = KeyName(std::string_view(line).substr(1, line.size() - 2));
            if (name.empty())
                continue;
            AddKeyAndParents(contents, name);
            key = &contents[name];
            continue;
        }
        if (key == nullptr)
            continue;
        std::string_view rest(line);
        std::string valueName;
        // '@' stands for the key's default value, which is kept under the empty name.
        if (rest.front() == '@')
            rest.remove_prefix(1);
        else
        {
            auto quoted = TakeQuoted(rest);
            if (!quoted)
                continue;
            valueName = std::move(*quoted);
        }
        rest = Trim(rest);
        if (rest.empty() || rest.front() != '=')
            continue;
        auto value = ParseData(rest.substr(1), unicodeFile);
        // A line whose data does not parse leaves an earlier value of the same name in place.
        if (!value)
            continue;
        if (value->type == ~DWORD{0})
            key->values.erase(valueName);
        else
            key->values[valueName] = std::move(*value);
    }
    return contents;
}

} // namespace Orvane::Platform::Registry
