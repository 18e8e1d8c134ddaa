// CString: the 8-bit framework string, a text of bytes over std::string.
#pragma once

#include "orvane/Export.h"

#include <cstdarg>
#include <string>

/// An 8-bit text (UTF-8 or any other byte encoding) with the framework string's behaviour:
/// implicit conversion to `const char*`, clamping `Left`/`Mid`/`Right`, −1 for "not found",
/// `Tokenize` with a caller-held position and printf-style `Format`.
///
/// Positions and lengths are `int`, counted in bytes. Letter case and white space are those of
/// the C locale (ASCII only); nothing here reads or changes the process's global locale.
/// A null `const char*` argument counts as the empty text everywhere.
/// Not thread-safe: one object per thread at a time; distinct objects are independent.
class ORVANE_API CString
{
public:
    CString() = default;
    /// Copies the text up to its terminating NUL; a null pointer gives the empty text.
    CString(const char* text);
    /// Copies every byte of the text.
    CString(const std::string& text);
    CString(std::string&& text) noexcept;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    /// A null pointer empties the text.
    CString& operator=(const char* text);
    CString& operator=(const std::string& text);

    /// The text, NUL-terminated; valid until the next change or the destruction of the object.
    operator const char*() const noexcept { return m_text.c_str(); }
    /// The text as a standard string, every byte kept.
    const std::string& ToStdString() const noexcept { return m_text; }

    int GetLength() const noexcept { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const noexcept { return m_text.empty(); }
    void Empty() noexcept { m_text.clear(); }

    /// The byte at `index`.
    /// Throws std::out_of_range ("CString::GetAt: index <i> is out of range for a text of length
    /// <n>") when index < 0 or index >= GetLength().
    char GetAt(int index) const;
    /// As `GetAt`.
    char operator[](int index) const { return GetAt(index); }

    /// The first `count` bytes; a negative count gives the empty text, a count past the end the
    /// whole text.
    CString Left(int count) const;
    /// The bytes from `first` to the end; a negative first counts as 0, a first past the end
    /// gives the empty text.
    CString Mid(int first) const;
    /// Up to `count` bytes from `first`; a negative first or count counts as 0, a first past the
    /// end gives the empty text and a count past the end is cut to what is there.
    CString Mid(int first, int count) const;
    /// The last `count` bytes; a negative count gives the empty text, a count past the start the
    /// whole text.
    CString Right(int count) const;

    /// The position of the first `ch` at or after `start`; −1 when there is none or when start
    /// is negative or not below the length.
    int Find(char ch, int start = 0) const noexcept;
    /// The position of the first occurrence of `sub` at or after `start`; −1 when there is
    /// none, when `sub` is null or when start is negative or past the length. An empty `sub` is
    /// found at `start` itself (0 <= start <= length), as a C substring search finds it.
    int Find(const char* sub, int start = 0) const noexcept;
    /// The position of the last `ch`; −1 when there is none.
    int ReverseFind(char ch) const noexcept;
    /// The position of the first byte that is one of `chars`; −1 when there is none or when
    /// `chars` is null or empty.
    int FindOneOf(const char* chars) const noexcept;

    /// Replaces every `oldChar` with `newChar`; returns the number of bytes replaced (0 when the
    /// two are equal).
    int Replace(char oldChar, char newChar);
    /// Replaces every non-overlapping occurrence of `oldText`, left to right, with `newText` (a
    /// null `newText` deletes them); inserted text is not searched again. Returns the number of
    /// replacements; a null or empty `oldText` changes nothing and returns 0.
    int Replace(const char* oldText, const char* newText);
    /// Removes every `ch`; returns the number removed.
    int Remove(char ch);

    /// ASCII letters only; other bytes are kept.
    CString& MakeUpper();
    CString& MakeLower();

    /// White space is the C locale's: blank, \t, \n, \v, \f, \r.
    CString& Trim();
    CString& Trim(char ch);
    /// Removes the bytes of `chars` from both ends; null or empty `chars` removes nothing.
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* chars);

    /// Byte-wise comparison, bytes as unsigned char: negative, 0 or positive.
    int Compare(const char* other) const noexcept;
    int Compare(const CString& other) const noexcept;
    /// As `Compare` after turning ASCII capitals into small letters.
    int CompareNoCase(const char* other) const noexcept;
    int CompareNoCase(const CString& other) const noexcept;

    /// Replaces the text with the printf rendering of `format` and the arguments; any length.
    /// The arguments may point into this text.
    /// Throws std::invalid_argument ("CString::Format: the format is null" or "CString::Format:
    /// the format could not be rendered") when printf rejects it; the text is then unchanged.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// As `Format`, appending the rendering to the text.
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// As `Format`, with the arguments in a va_list (left unconsumed for the caller).
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    /// As `AppendFormat`, with the arguments in a va_list (left unconsumed for the caller).
    void AppendFormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    /// The next token from `pos`: delimiters (the bytes of `delims`) are skipped, the token runs
    /// to the next delimiter and `pos` moves one past that delimiter, so a token that ends the
    /// text leaves pos = length + 1. When no token is left (also when pos >= length) the result is
    /// empty and pos becomes −1. With null or empty `delims` the rest of the text is one token.
    /// Throws std::invalid_argument ("CString::Tokenize: the start position is negative") when
    /// pos < 0; pos is then unchanged.
    CString Tokenize(const char* delims, int& pos) const;

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(const std::string& text);
    CString& operator+=(char ch);

private:
    std::string m_text;
};

/// Concatenations; a null `const char*` counts as empty.
ORVANE_API CString operator+(const CString& left, const CString& right);
ORVANE_API CString operator+(const CString& left, const char* right);
ORVANE_API CString operator+(const char* left, const CString& right);
ORVANE_API CString operator+(const CString& left, char right);
ORVANE_API CString operator+(char left, const CString& right);
ORVANE_API CString operator+(const CString& left, const std::string& right);
ORVANE_API CString operator+(const std::string& left, const CString& right);

/// Comparisons in the order of `CString::Compare`.
inline bool operator==(const CString& left, const CString& right) noexcept
{
    return left.Compare(right) == 0;
}
inline bool operator==(const CString& left, const char* right) noexcept
{
    return left.Compare(right) == 0;
}
inline bool operator==(const char* left, const CString& right) noexcept
{
    return right.Compare(left) == 0;
}
inline bool operator!=(const CString& left, const CString& right) noexcept
{
    return left.Compare(right) != 0;
}
inline bool operator!=(const CString& left, const char* right) noexcept
{
    return left.Compare(right) != 0;
}
inline bool operator!=(const char* left, const CString& right) noexcept
{
    return right.Compare(left) != 0;
}
inline bool operator<(const CString& left, const CString& right) noexcept
{
    return left.Compare(right) < 0;
}
inline bool operator<(const CString& left, const char* right) noexcept
{
    return left.Compare(right) < 0;
}
inline bool operator<(const char* left, const CString& right) noexcept
{
    return right.Compare(left) > 0;
}
inline bool operator>(const CString& left, const CString& right) noexcept
{
    return left.Compare(right) > 0;
}
inline bool operator>(const CString& left, const char* right) noexcept
{
    return left.Compare(right) > 0;
}
inline bool operator>(const char* left, const CString& right) noexcept
{
    return right.Compare(left) < 0;
}
inline bool operator<=(const CString& left, const CString& right) noexcept
{
    return left.Compare(right) <= 0;
}
inline bool operator<=(const CString& left, const char* right) noexcept
{
    return left.Compare(right) <= 0;
}
inline bool operator<=(const char* left, const CString& right) noexcept
{
    return right.Compare(left) >= 0;
}
inline bool operator>=(const CString& left, const CString& right) noexcept
{
    return left.Compare(right) >= 0;
}
inline bool operator>=(const CString& left, const char* right) noexcept
{
    return left.Compare(right) >= 0;
}
inline bool operator>=(const char* left, const CString& right) noexcept
{
    return right.Compare(left) <= 0;
}
