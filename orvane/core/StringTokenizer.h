// StringTokenizer: splits a standard string at single delimiter characters; replace and search.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <set>
#include <string>

namespace Orvane::Utility
{

/// Splits a text into tokens at delimiter characters, each delimiter ending one token, so two
/// adjacent delimiters enclose an empty token and a delimiter at the start or the end gives an
/// empty first or last token ("a,,b" with "," gives "a", "" and "b"). The tokens are counted
/// when the tokenizer is made; each `NextToken` hands out one of them.
///
/// With keep-delimiters, a token carries the delimiters that ended it ("a,b" gives "a," and
/// "b"). With merge-runs, a run of adjacent delimiters ends one token only ("a,,b" gives "a"
/// and "b"); a run at the start or the end still gives an empty first or last token. With both,
/// a token carries the whole run in the order of the text ("a,;b" gives "a,;" and "b").
///
/// Characters are bytes; positions and counts are unsigned 32-bit, so texts are meant to be
/// shorter than 4 GiB. Copying copies the position and the tokens left.
/// Not thread-safe: one thread at a time per object; the static members are thread-safe.
class ORVANE_API StringTokenizer
{
public:
    /// Each character of `delimiters` is one delimiter.
    StringTokenizer(const std::string& text, const std::string& delimiters,
                    bool keepDelimiters = false, bool mergeDelimiters = false);
    StringTokenizer(const StringTokenizer&) = default;
    StringTokenizer& operator=(const StringTokenizer&) = default;
    virtual ~StringTokenizer();

    /// The next token; the empty text once no token is left.
    std::string NextToken();
    /// True while tokens are left.
    bool HasMoreTokens() const { return m_remaining > 0; }
    /// The number of tokens left.
    std::uint32_t NumTokens() const { return m_remaining; }
    /// Drops the next `count` tokens; does nothing when count is 0 or more than the tokens left.
    void SkipTokens(std::uint32_t count);

    /// The text with every occurrence of `from` replaced by `to`, scanning left to right and
    /// resuming after each inserted text, so inserted text is never searched again
    /// (Replace("aaaa", "aa", "a") gives "aa"). An empty or null `from` gives the text unchanged;
    /// a null `to` counts as the empty text.
    static std::string Replace(const std::string& text, const char* from, const char* to);
    /// The text with every `from` character replaced by `to`.
    static std::string Replace(const std::string& text, char from, char to);
    /// True when `search` occurs anywhere in the text; a null or empty `search` occurs in every
    /// text.
    static bool Contains(const std::string& text, const char* search);

private:
    /// The number of tokens from the current position to the end.
    std::uint32_t CountTokens() const;
    bool CheckIsDeliminater(char c) const { return m_delimiters.count(c) != 0; }

    std::string m_text;
    std::set<char> m_delimiters;
    std::uint32_t m_position;
    bool m_keepDelimiters;
    std::uint32_t m_remaining;
    bool m_mergeDelimiters;
};

} // namespace Orvane::Utility
