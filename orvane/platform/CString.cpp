// CString's searches, slicing, trimming, formatting and tokenizing.
#include "orvane/platform/CString.h"

#include "orvane/platform/internal/AsciiCase.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace
{
// Implements an 8-bit string over one std::string member, with int positions and -1 for "not
// found". C-string arguments mostly pass through a view helper that turns null into an empty view,
// and search results through a helper that maps npos to -1. The formatting calls share one
// renderer that finishes before the text changes. Slicing returns new objects, while trimming and
// case changes work in place and return the object so that calls can be chained.
std::string_view View(const char* text) noexcept
{
    return text == nullptr ? std::string_view() : std::string_view(text);
}

// The C locale's white space, spelled out so that no locale is consulted.
constexpr std::string_view kWhiteSpace(" \t\n\v\f\r");

using Orvane::Platform::Internal::ToLowerAscii;
using Orvane::Platform::Internal::ToUpperAscii;

// The first differing byte decides, compared as unsigned so that 0xE9 sorts after 'z' even where
// char is signed. If one text is a prefix of the other the shorter comes first: "ab" against "abc"
// gives -1.
int CompareBytes(std::string_view left, std::string_view right, bool ignoreCase) noexcept
{
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < common; ++i)
    {
        const char l = ignoreCase ? ToLowerAscii(left[i]) : left[i];
        const char r = ignoreCase ? ToLowerAscii(right[i]) : right[i];
        if (l != r)
        {
            return static_cast<unsigned char>(l) < static_cast<unsigned char>(r) ? -1 : 1;
        }
    }
    if (left.size() == right.size())
    {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}

// npos must be tested before the cast, since it is the largest size_t and not a position.
int ToPosition(std::size_t position) noexcept
{
    return position == std::string::npos ? -1 : static_cast<int>(position);
}

// The printf rendering of `format`, in a string of its own: the arguments may point into the
// caller's text, which must stay untouched until the rendering is done.
std::string Render(const char* format, va_list args)
{
    if (format == nullptr)
    {
        throw std::invalid_argument("CString::Format: the format is null");
    }
    // vsnprintf consumes the list it is given, and the arguments are needed twice, so each pass
    // works on its own copy and the caller's list stays unread.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        throw std::invalid_argument("CString::Format: the format could not be rendered");
    }
    // One extra byte holds the NUL that vsnprintf writes. "%d" with 42 measures 2, renders into 3
    // bytes and is cut back to 2 below.
    std::string rendering(static_cast<std::size_t>(length) + 1, '\0');
    va_list render;
    va_copy(render, args);
    const int written = std::vsnprintf(rendering.data(), rendering.size(), format, render);
    va_end(render);
    // Both passes must agree on the length; otherwise the buffer would hold a cut or partly filled
    // rendering.
    if (written != length)
    {
        throw std::invalid_argument("CString::Format: the format could not be rendered");
    }
    rendering.resize(static_cast<std::size_t>(length));
    return rendering;
}
} // namespace

CString::CString(const char* text) : m_text(View(text)) {}

CString::CString(const std::string& text) : m_text(text) {}

CString::CString(std::string&& text) noexcept : m_text(std::move(text)) {}

CString& CString::operator=(const char* text)
{
    m_text.assign(View(text));
    return *this;
}

CString& CString::operator=(const std::string& text)
{
    m_text = text;
    return *this;
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
    {
        throw std::out_of_range("CString::GetAt: index " + std::to_string(index) +
                                " is out of range for a text of length " +
                                std::to_string(GetLength()));
    }
    return m_text[static_cast<std::size_t>(index)];
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Mid(int first) const
{
    // The full length is at least what remains after `first`, so the clamping in the other
    // overload cuts it to the end of the text.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    const long long length = GetLength();
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcdef" gives
    // "abc".
    const long long from = first < 0 ? 0 : first;
    if (from >= length || count <= 0)
    {
        return CString();
    }
    const long long available = length - from;
    const long long taken = count < available ? count : available;
    return CString(m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(taken)));
}

CString CString::Right(int count) const
{
    const int length = GetLength();
    if (count <= 0)
    {
        return CString();
    }
    // Returning here also keeps length - count positive for the cast below. Right(2) of "abcde"
    // then takes the bytes from position 3, "de".
    if (count >= length)
    {
        return *this;
    }
    return CString(m_text.substr(static_cast<std::size_t>(length - count)));
}

int CString::Find(char ch, int start) const noexcept
{
    if (start < 0 || start >= GetLength())
    {
        return -1;
    }
    return ToPosition(m_text.find(ch, static_cast<std::size_t>(start)));
}

int CString::Find(const char* sub, int start) const noexcept
{
    // Unlike the single-byte search, a start equal to the length is let through, so an empty `sub`
    // is found at the very end. The null test comes first because std::string would read through
    // the pointer.
    if (sub == nullptr || start < 0 || start > GetLength())
    {
        return -1;
    }
    return ToPosition(m_text.find(sub, static_cast<std::size_t>(start)));
}

int CString::ReverseFind(char ch) const noexcept
{
    return ToPosition(m_text.rfind(ch));
}

int CString::FindOneOf(const char* chars) const noexcept
{
    const std::string_view set = View(chars);
    if (set.empty())
    {
        return -1;
    }
    return ToPosition(m_text.find_first_of(set));
}

int CString::Replace(char oldChar, char newChar)
{
    if (oldChar == newChar)
    {
        return 0;
    }
    int count = 0;
    for (char& ch : m_text)
    {
        if (ch == oldChar)
        {
            ch = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    const std::string_view from = View(oldText);
    // An empty pattern would match at each position without moving `done` forward, so the loop
    // below would not end.
    if (from.empty())
    {
        return 0;
    }
    const std::string_view to = View(newText);
    std::string result;
    int count = 0;
    std::size_t done = 0;
    // `done` marks the end of the source text already handled. Replacing "aa" by "b" in "aaa" hits
    // at 0, sets `done` to 2, finds no more and appends the last "a", giving "ba" and a count of
    // 1. As m_text is untouched until the end, both arguments may point into it.
    for (std::size_t hit = m_text.find(from); hit != std::string::npos;
         hit = m_text.find(from, done))
    {
        result.append(m_text, done, hit - done);
        result.append(to);
        done = hit + from.size();
        ++count;
    }
    if (count > 0)
    {
        result.append(m_text, done, std::string::npos);
        m_text = std::move(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    const std::size_t before = m_text.size();
    // std::remove moves the kept bytes forward in order and erase cuts the leftover tail; the
    // change in size is the number removed.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

CString& CString::MakeUpper()
{
    for (char& ch : m_text)
    {
        ch = ToUpperAscii(ch);
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (char& ch : m_text)
    {
        ch = ToLowerAscii(ch);
    }
    return *this;
}

CString& CString::Trim()
{
    // Cutting the right end first leaves fewer bytes for TrimLeft to shift down.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const char* chars)
{
    return TrimRight(chars).TrimLeft(chars);
}

CString& CString::TrimLeft()
{
    // If the text holds nothing but white space the search gives npos, and erasing npos bytes from
    // 0 empties it.
    m_text.erase(0, m_text.find_first_not_of(kWhiteSpace));
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    m_text.erase(0, m_text.find_first_not_of(ch));
    return *this;
}

CString& CString::TrimLeft(const char* chars)
{
    const std::string_view set = View(chars);
    if (!set.empty())
    {
        m_text.erase(0, m_text.find_first_not_of(set));
    }
    return *this;
}

CString& CString::TrimRight()
{
    // npos + 1 is 0, which empties a text made only of white space.
    m_text.erase(m_text.find_last_not_of(kWhiteSpace) + 1);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    // Erases from just past the last byte to keep: for "ab--" and '-', that byte is at 1 and the
    // erase starts at 2. If there is none, npos + 1 wraps to 0 and the whole text goes.
    m_text.erase(m_text.find_last_not_of(ch) + 1);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    const std::string_view set = View(chars);
    if (!set.empty())
    {
        m_text.erase(m_text.find_last_not_of(set) + 1);
    }
    return *this;
}

int CString::Compare(const char* other) const noexcept
{
    // `other` ends at its first NUL, whereas this text is compared over its full length, so bytes
    // after an embedded NUL still count.
    return CompareBytes(m_text, View(other), false);
}

int CString::Compare(const CString& other) const noexcept
{
    return CompareBytes(m_text, other.m_text, false);
}

int CString::CompareNoCase(const char* other) const noexcept
{
    return CompareBytes(m_text, View(other), true);
}

int CString::CompareNoCase(const CString& other) const noexcept
{
    return CompareBytes(m_text, other.m_text, true);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Rendering can throw, and va_end has to run in this function on that path too before the
    // exception travels on.
    try
    {
        FormatV(format, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    try
    {
        AppendFormatV(format, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // The rendering is complete before the assignment, so arguments may point into the old text,
    // and a throw leaves that text as it was.
    m_text = Render(format, args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    m_text += Render(format, args);
}

// Walks the text through the caller's `pos`. With "a,,b" and ",", pos 0 gives "a" and pos 2; the
// next call skips the second comma, gives "b" and pos 5; the third gives an empty text and pos -1.
// A loop must stop at -1, because passing that back in throws.
CString CString::Tokenize(const char* delims, int& pos) const
{
    if (pos < 0)
    {
        throw std::invalid_argument("CString::Tokenize: the start position is negative");
    }
    const std::size_t length = m_text.size();
    const std::size_t start = static_cast<std::size_t>(pos);
    const std::string_view set = View(delims);
    if (start < length)
    {
        if (set.empty())
        {
            // No delimiter: the rest is the last token. The position moves on so that a loop
            // calling again until pos is -1 ends.
            pos = static_cast<int>(length) + 1;
            return CString(m_text.substr(start));
        }
        // Skipping leading delimiters means that a run of them yields no empty tokens, so an empty
        // result comes only with pos -1.
        const std::size_t tokenStart = m_text.find_first_not_of(set, start);
        if (tokenStart != std::string::npos)
        {
            std::size_t tokenEnd = m_text.find_first_of(set, tokenStart);
            if (tokenEnd == std::string::npos)
            {
                // The text's end acts as a delimiter, which leaves pos at length + 1 and makes the
                // next call fail the `start < length` test.
                tokenEnd = length;
            }
            pos = static_cast<int>(tokenEnd) + 1;
            return CString(m_text.substr(tokenStart, tokenEnd - tokenStart));
        }
    }
    // Reached when the start is at or past the end, or when only delimiters remain.
    pos = -1;
    return CString();
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // A null pointer becomes an empty view and appends nothing.
    m_text += View(text);
    return *this;
}

CString& CString::operator+=(const std::string& text)
{
    m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

CString operator+(const CString& left, const CString& right)
{
    // Works on a copy, so neither operand changes; the other overloads build their result in the
    // same way.
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, const char* right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(const char* left, const CString& right)
{
    // The converting constructor turns a null `left` into the empty text.
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, char right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(char left, const CString& right)
{
    // Starts empty because CString has no constructor from a single char.
    CString result;
    result += left;
    result += right;
    return result;
}

CString operator+(const CString& left, const std::string& right)
{
    CString result(left);
    // Takes the std::string overload of +=, which keeps bytes after an embedded NUL that a
    // C-string argument would lose.
    result += right;
    return result;
}

CString operator+(const std::string& left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}
