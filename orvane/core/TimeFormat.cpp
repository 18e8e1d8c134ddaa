// CTimeFormat: recognising, reading and writing time-of-day texts.
#include "orvane/core/TimeFormat.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>

namespace
{

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsSeparator(char c)
{
    return c == ':' || c == ';' || c == '.' || c == ',';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// The text with white space at the ends and next to a separator removed and every other run of
/// white space turned into one blank, so a blank can act as the separator of its own form while
/// "12 : 30" still reads as "12:30".
std::string NormaliseWhiteSpace(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length)
    {
        if (!IsWhiteSpace(text[i]))
        {
            result.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < length && IsWhiteSpace(text[end]))
            ++end;
        const bool atAnEnd = i == 0 || end == length;
        const bool besideSeparator =
            (i > 0 && IsSeparator(text[i - 1])) || (end < length && IsSeparator(text[end]));
        if (!atAnEnd && !besideSeparator)
            result.push_back(' ');
        i = end;
    }
    return result;
}

// Readings beyond this magnitude are held at it: enough to push every total out of the int range
// without overflowing the 64-bit arithmetic.
constexpr std::int64_t kReadLimit = 1000000000000000; // 10^15

/// A decimal integer as the C formatted scan's %d reads it: optional white space, an optional
/// sign, at least one digit. False (position unchanged) when no digit follows.
bool ScanInteger(const char*& position, const char* end, std::int64_t& value)
{
    const char* p = position;
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9')
        return false;
    std::int64_t magnitude = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min(kReadLimit, magnitude * 10 + (*p - '0')); // never past 10^15

    value = negative ? -magnitude : magnitude;
    position = p;
    return true;
}

/// The leading integer by the rules of C's atoi (0 when the text does not start with one).
std::int64_t LeadingInteger(const std::string& text)
{
    const char* position = text.data();
    std::int64_t value = 0;
    ScanInteger(position, text.data() + text.size(), value);
    return value;
}

/// Reads "h<sep>m<sep>s" (or "h<sep>m" when `withSeconds` is false) up to the first mismatch;
/// unread fields stay 0. A blank separator matches any amount of white space, also none.
std::int64_t ReadTotal(const std::string& text, char separator, bool withSeconds)
{
    const char* position = text.data();
    const char* const end = position + text.size();
    std::int64_t fields[3] = {0, 0, 0};
    const int count = withSeconds ? 3 : 2;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            if (separator == ' ')
            {
                while (position != end && IsWhiteSpace(*position))
                    ++position;
            }
            else if (position != end && *position == separator)
            {
                ++position;
            }
            else
            {
                break;
            }
        }
        if (!ScanInteger(position, end, fields[i]))
            break;
    }
    return (fields[0] * 60 + fields[1]) * 60 + fields[2];
}

char SeparatorOf(CTimeFormat::eTimeFormat format)
{
    switch (format)
    {
    case CTimeFormat::eSemicolonHMS:
        return ';';
    case CTimeFormat::eDotHMS:
        return '.';
    case CTimeFormat::eCommaHMS:
        return ',';
    case CTimeFormat::eBlankHMS:
        return ' ';
    default:
        return ':';
    }
}

bool IsConvertible(CTimeFormat::eTimeFormat format)
{
    return format >= CTimeFormat::eSeconds && format <= CTimeFormat::eColonHM;
}

const char* const kUnsupported = "[ Unsupported Format ]";

} // namespace

CTimeFormat::~CTimeFormat() = default;

CTimeFormat::eTimeFormat CTimeFormat::IdentifyFormat(const CString& text)
{
    const std::string normalised = NormaliseWhiteSpace(text.ToStdString());
    int counts[5] = {0, 0, 0, 0, 0}; // colon, semicolon, dot, comma, blank
    for (const char c : normalised)
    {
        if (IsAsciiLetter(c))
            return eContainsLetters;
        switch (c)
        {
        case ':':
            ++counts[0];
            break;
        case ';':
            ++counts[1];
            break;
        case '.':
            ++counts[2];
            break;
        case ',':
            ++counts[3];
            break;
        case ' ':
            ++counts[4];
            break;
        default:
            break;
        }
    }
    const int total = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
    if (total == 0)
        return eSeconds;
    if (total > 2)
        return eTooManySeparators;
    if (total == 1)
        return counts[0] == 1 ? eColonHM : eNotRecognised;
    const eTimeFormat pairs[5] = {eColonHMS, eSemicolonHMS, eDotHMS, eCommaHMS, eBlankHMS};
    for (int kind = 0; kind < 5; ++kind)
    {
        if (counts[kind] == 2)
            return pairs[kind];
    }
    return eDifferentSeparators;
}

void CTimeFormat::FormatErrorString(CString& message, eTimeFormat format)
{
    switch (format)
    {
    case eTooManySeparators:
        message = "The input string has too many time separators, there should only be two - one "
                  "between the hours and minutes, one between the minutes and seconds.";
        break;
    case eDifferentSeparators:
        message = "The input string has different time separators, they should both be the same.";
        break;
    case eContainsLetters:
        message = "The input string contains alphabetic characters. Only numbers and time "
                  "separators ( colon, semicolon, dot, comma, space) are allowed.";
        break;
    case eNotRecognised:
        message = "The input string is not in a recognised time format.";
        break;
    default:
        message = "No problems. The input string is valid and recognised.";
        break;
    }
}

std::int32_t CTimeFormat::ConvertToSeconds(const CString& text, eTimeFormat format,
                                           std::uint32_t offsetSeconds)
{
    if (!IsConvertible(format))
        return -1;
    const std::string normalised = NormaliseWhiteSpace(text.ToStdString());
    const std::int64_t offset = offsetSeconds;
    std::int64_t result = 0;
    if (format == eSeconds)
    {
        result = LeadingInteger(normalised) - offset;
    }
    else
    {
        const std::int64_t total = ReadTotal(normalised, SeparatorOf(format), format != eColonHM);
        if (offset == 0)
            result = total;
        else if (total < offset)
            result = 0;
        else
            result = total - offset;
    }
    if (result < std::numeric_limits<std::int32_t>::min() ||
        result > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(result);
}

bool CTimeFormat::ConvertSecondsToString(int seconds, CString& text, eTimeFormat format)
{
    if (!IsConvertible(format))
    {
        text = kUnsupported;
        return false;
    }
    const int hours = seconds / 3600 % 24;
    const int minutes = seconds % 3600 / 60;
    const int rest = seconds % 60;
    if (format == eSeconds)
        text.Format("%d", seconds);
    else if (format == eColonHM)
        text.Format("%02d:%02d", hours, minutes);
    else
    {
        const char separator = SeparatorOf(format);
        text.Format("%02d%c%02d%c%02d", hours, separator, minutes, separator, rest);
    }
    return true;
}

bool CTimeFormat::ConvertSecondsToString(std::uint32_t seconds, CString& text, eTimeFormat format)
{
    if (!IsConvertible(format))
    {
        text = kUnsupported;
        return false;
    }
    // Written unsigned: seconds above the int range are not to come out negative.
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t minutes = seconds % 3600 / 60;
    const std::uint32_t rest = seconds % 60;
    if (format == eSeconds)
        text.Format("%u", seconds);
    else if (format == eColonHM)
        text.Format("%02u:%02u", hours, minutes);
    else
    {
        const char separator = SeparatorOf(format);
        text.Format("%02u%c%02u%c%02u", hours, separator, minutes, separator, rest);
    }
    return true;
}

bool CTimeFormat::ConvertSecondsToString(double seconds, CString& text, eTimeFormat format)
{
    if (!IsConvertible(format))
    {
        text = kUnsupported;
        return false;
    }
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9e16)
    {
        text.Empty();
        return false;
    }
    // Whole seconds and hundredths both come from one count of hundredths: truncating the binary
    // fraction alone would write 0.29 s as ".28". The small addend only absorbs that binary error
    // (3661.257 s keeps ".25"). Negative values are counted towards zero like positive ones.
    const double scaled = std::fabs(seconds) * 100.0 + 1e-7;
    std::int64_t hundredths = static_cast<std::int64_t>(std::floor(scaled));
    if (seconds < 0)
        hundredths = -hundredths;
    const long long whole = hundredths / 100;
    const long long fraction = hundredths % 100;
    const long long hours = whole / 3600;
    const long long minutes = whole % 3600 / 60;
    const long long rest = whole % 60;
    if (format == eSeconds)
        text.Format("%lld", whole);
    else if (format == eColonHM)
        text.Format("%02lld:%02lld", hours, minutes);
    else
    {
        const char separator = SeparatorOf(format);
        text.Format("%02lld%c%02lld%c%02lld.%02lld", hours, separator, minutes, separator, rest,
                    fraction);
    }
    return true;
}

bool CTimeFormat::ConvertFrom(const CString& in, CString& out, eTimeFormat from, eTimeFormat to)
{
    const std::int32_t seconds = ConvertToSeconds(in, from, 0);
    if (seconds == -1)
        return false;
    return ConvertSecondsToString(static_cast<int>(seconds), out, to);
}

namespace Orvane::Math
{

double GetOLESecond()
{
    return 1.0 / 86400.0;
}

} // namespace Orvane::Math
