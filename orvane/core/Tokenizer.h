// CTokenizer: splits a framework string at runs of delimiter characters.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <bitset>
#include <cstdint>

namespace Orvane::Utility
{

/// Hands out the tokens of a framework string one by one, a token being a run of characters that
/// are no delimiters: runs of delimiters separate like one, and leading and trailing delimiters
/// are skipped, so empty tokens never occur ("  x  y " with " " gives "x" and "y").
///
/// Delimiters are bytes taken as unsigned (any of the 256 values may be one). Copying copies the
/// position.
/// Not thread-safe: one thread at a time per object.
class ORVANE_API CTokenizer
{
public:
    /// Each character of `delimiters` is one delimiter; the position starts at the beginning.
    CTokenizer(const CString& text, const CString& delimiters);

    /// Adds each character of `delimiters` to the delimiters; the earlier ones stay.
    void SetDelimiters(const CString& delimiters);
    /// Skips delimiters, then stores the characters up to the next delimiter (or the end) in
    /// `token` and moves past them; returns false, with `token` empty, when no token is left.
    bool Next(CString& token);
    /// The rest of the text from the first non-delimiter at or after the position, or the empty
    /// text when only delimiters are left; the position does not move.
    CString Tail() const;

private:
    bool IsDelimiter(char c) const { return m_delimiters.test(static_cast<unsigned char>(c)); }
    /// The first position at or after `from` that holds no delimiter, or the length.
    std::int32_t SkipDelimiters(std::int32_t from) const;

    CString m_text;
    std::bitset<256> m_delimiters;
    std::int32_t m_position;
};

} // namespace Orvane::Utility
