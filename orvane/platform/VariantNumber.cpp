// ParseVariantNumber: the text is checked against the locale's items and rewritten as a plain C
// number, which strtod_l then converts in the C locale.
#include "orvane/platform/VariantNumber.h"

#include "orvane/platform/internal/CLocale.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Orvane::Platform
{

namespace
{

// Turns number text written for a locale into a double in two phases. A cursor walks the text
// once, left to right: leading affixes, digits and separators, exponent, trailing affixes. Digits
// collect in a plain string, while signs, parentheses and currency are only noted in flags that
// both affix passes share, so a mark used in front cannot be used again behind. Conversion starts
// only once the cursor has reached the end of the text, and the sign is applied to the converted
// result.
bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

class Cursor
{
public:
    explicit Cursor(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Gives a zero character past the end, so callers may test the next character without asking
    // `AtEnd` first: zero is no digit, sign or exponent letter.
    char Peek(std::size_t ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    void Skip(std::size_t count = 1) { m_pos += count; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++m_pos;
    }
    /// True (and the cursor past it) when `word` stands here; an empty word never does.
    bool Take(const std::string& word)
    {
        if (word.empty() || m_text.compare(m_pos, word.size(), word) != 0)
            return false;
        m_pos += word.size();
        return true;
    }
    bool At(const std::string& word) const
    {
        return !word.empty() && m_text.compare(m_pos, word.size(), word) == 0;
    }
    std::size_t Position() const { return m_pos; }

private:
    const std::string& m_text;
    std::size_t m_pos = 0;
};

struct Affixes
{
    bool sign = false;
    bool negative = false;
    bool openParenthesis = false;
    bool closeParenthesis = false;
    bool currency = false;
};

// One sign, parenthesis or currency symbol; false when none stands at the cursor.
bool TakeAffix(Cursor& cursor, Affixes& affixes, const std::string& currency, bool leading)
{
    if (!affixes.currency && cursor.Take(currency))
    {
        affixes.currency = true;
        return true;
    }
    const char ch = cursor.Peek();
    if (!affixes.sign && (ch == '+' || ch == '-'))
    {
        affixes.sign = true;
        affixes.negative = ch == '-';
        cursor.Skip();
        return true;
    }
    if (leading && !affixes.openParenthesis && ch == '(')
    {
        affixes.openParenthesis = true;
        cursor.Skip();
        return true;
    }
    // Closes only what the leading pass opened; in "5)" the parenthesis stays unread and the end
    // check refuses the text.
    if (!leading && affixes.openParenthesis && !affixes.closeParenthesis && ch == ')')
    {
        affixes.closeParenthesis = true;
        cursor.Skip();
        return true;
    }
    return false;
}

} // namespace

std::int32_t ParseVariantNumber(const std::string& text, const SVariantNumberSeparators& separators,
                                double* value)
{
    Cursor cursor(text);
    Affixes affixes;
    cursor.SkipSpace();
    while (TakeAffix(cursor, affixes, separators.currency, true))
        cursor.SkipSpace();

    std::string plain;
    plain.reserve(text.size() + 1);
    bool digits = false;
    bool decimal = false;
    while (!cursor.AtEnd())
    {
        const char ch = cursor.Peek();
        if (IsDigit(ch))
        {
            plain += ch;
            digits = true;
            cursor.Skip();
        }
        else if (!decimal && cursor.Take(separators.decimal))
        {
            // A point is written whatever the locale uses, since the C locale conversion expects
            // one: with "," as the decimal separator, "1,5" becomes "1.5".
            plain += '.';
            decimal = true;
        }
        else if (!decimal && digits && IsDigit(plain.back()) && cursor.At(separators.thousands) &&
                 IsDigit(cursor.Peek(separators.thousands.size())))
        {
            // A group separator stands only between digits of the whole part.
            cursor.Skip(separators.thousands.size());
        }
        else
        {
            // A doubled separator ends here too: in "1,,2" the first comma has no digit after it,
            // so the rest stays unread and is refused later. Group sizes are not checked, so
            // "1,23" gives 123.
            break;
        }
    }
    if (!digits)
        return eVariantNumberTypeMismatch;

    if (cursor.Peek() == 'e' || cursor.Peek() == 'E')
    {
        std::string exponent = "e";
        cursor.Skip();
        if (cursor.Peek() == '+' || cursor.Peek() == '-')
        {
            exponent += cursor.Peek();
            cursor.Skip();
        }
        // The letter commits to an exponent: "5e" is refused, not read as 5.
        if (!IsDigit(cursor.Peek()))
            return eVariantNumberTypeMismatch;
        while (IsDigit(cursor.Peek()))
        {
            exponent += cursor.Peek();
            cursor.Skip();
        }
        plain += exponent;
    }

    cursor.SkipSpace();
    while (TakeAffix(cursor, affixes, separators.currency, false))
        cursor.SkipSpace();
    // Both "(-5)" and "-(5)" fail here, as does an unclosed "(5".
    if (!cursor.AtEnd() || affixes.openParenthesis != affixes.closeParenthesis ||
        (affixes.openParenthesis && affixes.sign))
        return eVariantNumberTypeMismatch;

    // A successful conversion does not clear errno, so an old ERANGE would otherwise be taken for
    // this one.
    errno = 0;
    char* end = nullptr;
    double number = strtod_l(plain.c_str(), &end, CLocaleHandle());
    if (end == plain.c_str())
        return eVariantNumberTypeMismatch;
    // ERANGE can also report a result too small, so infinity tells the two apart: "1e999" is an
    // overflow, "1e-999" goes on as a tiny value or zero.
    if (errno == ERANGE && std::isinf(number))
        return eVariantNumberOverflow;
    if (affixes.negative || affixes.openParenthesis)
        number = -number;
    *value = number;
    return eVariantNumberOk;
}

} // namespace Orvane::Platform
