// StringTokenizer: counting and handing out tokens, and the static replace and search helpers.
#include "orvane/core/StringTokenizer.h"

#include <cstring>

namespace Orvane::Utility
{

// Splits a text by counting its tokens once, up front, and then scanning forward on demand. The
// position and the count of tokens left advance together, and the count, not the position, decides
// when the tokens are used up. Counting and scanning must therefore treat delimiter runs alike.
// The static helpers share none of this state and work on copies.
StringTokenizer::StringTokenizer(const std::string& text, const std::string& delimiters,
                                 bool keepDelimiters, bool mergeDelimiters)
    : m_text(text), m_delimiters(delimiters.begin(), delimiters.end()), m_position(0),
      m_keepDelimiters(keepDelimiters), m_remaining(0), m_mergeDelimiters(mergeDelimiters)
{
    // Counted in the body because the merge flag is declared after the count, so an initialiser
    // would read it before it is set.
    m_remaining = CountTokens();
}

StringTokenizer::~StringTokenizer() = default;

std::uint32_t StringTokenizer::CountTokens() const
{
    const std::size_t length = m_text.size();
    // An empty text has no tokens at all, not one empty token.
    if (m_position == length)
        return 0;
    if (m_position > length)
        return 1;
    std::uint32_t count = 1;
    bool inRun = false;
    for (std::size_t i = m_position; i < length; ++i)
    {
        const bool isDelimiter = CheckIsDeliminater(m_text[i]);
        // For "a,,b" the count goes 1, 2, 3; with merging the second comma is passed over and it
        // stays at 2.
        if (isDelimiter && !(m_mergeDelimiters && inRun))
            ++count;
        inRun = isDelimiter;
    }
    return count;
}

std::string StringTokenizer::NextToken()
{
    std::string token;
    if (m_remaining == 0)
        return token;
    const std::size_t length = m_text.size();
    // A final delimiter leaves one token owing at the end of the text: "a," counts 2, and the
    // second is this empty one.
    if (m_position >= length)
    {
        --m_remaining;
        return token;
    }
    while (true)
    {
        const char c = m_text[m_position++];
        if (!CheckIsDeliminater(c))
        {
            token += c;
            if (m_position == length)
            {
                if (m_remaining != 1)
                    return std::string();
                m_remaining = 0;
                return token;
            }
            continue;
        }
        // The token keeps its delimiters in the order of the text: the one that ended it first,
        // then the rest of its run.
        if (m_keepDelimiters)
            token += c;
        if (m_mergeDelimiters)
        {
            // Consumes the rest of the run, which the count took as a single end of token.
            while (m_position < length && CheckIsDeliminater(m_text[m_position]))
            {
                if (m_keepDelimiters)
                    token += m_text[m_position];
                ++m_position;
            }
        }
        --m_remaining;
        return token;
    }
}

void StringTokenizer::SkipTokens(std::uint32_t count)
{
    if (count == 0 || count > m_remaining)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
        NextToken();
}

std::string StringTokenizer::Replace(const std::string& text, const char* from, const char* to)
{
    // An empty search text would match at every step without moving on.
    if (from == nullptr || *from == '\0')
        return text;
    const std::size_t fromLength = std::strlen(from);
    const char* const replacement = to != nullptr ? to : "";
    const std::size_t toLength = std::strlen(replacement);
    std::string result = text;
    std::size_t position = 0;
    while ((position = result.find(from, position, fromLength)) != std::string::npos)
    {
        result.replace(position, fromLength, replacement, toLength);
        // Stepping over the inserted text ends the loop even when it contains the search text: "a"
        // to "aa" would otherwise match forever.
        position += toLength;
    }
    return result;
}

std::string StringTokenizer::Replace(const std::string& text, char from, char to)
{
    std::string result = text;
    for (char& c : result)
    {
        if (c == from)
            c = to;
    }
    return result;
}

bool StringTokenizer::Contains(const std::string& text, const char* search)
{
    // Tested first because std::string::find must not be given a null pointer.
    if (search == nullptr)
        return true;
    return text.find(search) != std::string::npos;
}

} // namespace Orvane::Utility
