// CTokenizer: the delimiter set, the next token and the rest of the text.
#include "orvane/core/Tokenizer.h"

namespace Orvane::Utility
{

// Walks through the text with a single cursor, m_position, and a table of one bit per byte value
// that marks the delimiters. Next and Tail both begin by skipping delimiters from the cursor, but
// only Next stores where it stopped. Delimiters added between calls therefore affect just the text
// not yet handed out.
CTokenizer::CTokenizer(const CString& text, const CString& delimiters)
    : m_text(text), m_delimiters(), m_position(0)
{
    SetDelimiters(delimiters);
}

void CTokenizer::SetDelimiters(const CString& delimiters)
{
    // Without the cast, a byte above 127 could be a negative char and give an index outside the
    // 256 bits.
    for (const char c : delimiters.ToStdString())
        m_delimiters.set(static_cast<unsigned char>(c));
}

std::int32_t CTokenizer::SkipDelimiters(std::int32_t from) const
{
    const std::string& text = m_text.ToStdString();
    const auto length = static_cast<std::int32_t>(text.size());
    while (from < length && IsDelimiter(text[static_cast<std::size_t>(from)]))
        ++from;
    return from;
}

bool CTokenizer::Next(CString& token)
{
    token.Empty();
    const std::string& text = m_text.ToStdString();
    const auto length = static_cast<std::int32_t>(text.size());
    const std::int32_t first = SkipDelimiters(m_position);
    // Stored even when no token follows, so the cursor then rests at the end.
    m_position = first;
    if (first >= length)
        return false;
    std::int32_t end = first;
    while (end < length && !IsDelimiter(text[static_cast<std::size_t>(end)]))
        ++end;
    token = text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
    // The cursor stays on the delimiter: for "a,,b" split at ",", it is 1 after "a", and the next
    // call skips to 3, returns "b" and leaves 4.
    m_position = end;
    return true;
}

CString CTokenizer::Tail() const
{
    const std::string& text = m_text.ToStdString();
    const std::int32_t first = SkipDelimiters(m_position);
    if (first >= static_cast<std::int32_t>(text.size()))
        return CString();
    return CString(text.substr(static_cast<std::size_t>(first)));
}

} // namespace Orvane::Utility
