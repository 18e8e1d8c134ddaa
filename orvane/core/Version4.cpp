// CVersion4: four-part versions, their text form and the parse that adopts text.
#include "orvane/core/Version4.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <tuple>

namespace Orvane::Utility
{

namespace
{

/// Decimal digits to an unsigned 32-bit value; false for an empty run, any other character or a
/// value above 4294967295. Leading zeros are allowed. Independent of every locale.
bool ToUInt32(const std::string& digits, std::uint32_t& value)
{
    if (digits.empty())
        return false;
    std::uint64_t result = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
        if (result > 0xFFFFFFFFull)
            return false;
    }
    value = static_cast<std::uint32_t>(result);
    return true;
}

void AppendUnsigned(std::string& text, std::uint32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    text.append(buffer, result.ptr);
}

} // namespace

CVersion4::CVersion4(unsigned char separator) : m_separator(separator), m_values{0, 0, 0, 0} {}

CVersion4::CVersion4(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4,
                     unsigned char separator)
    : m_separator(separator), m_values{v1, v2, v3, v4}
{
}

CVersion4::CVersion4(const std::string& text) : CVersion4('.')
{
    RegexExtractWithSep(text);
}

CVersion4::~CVersion4() = default;

std::uint32_t CVersion4::operator[](std::uint64_t index) const
{
    if (index > 3)
        throw std::out_of_range("Version element index out of range");
    return m_values[index];
}

void CVersion4::GetVersion(std::uint32_t& v1, std::uint32_t& v2, std::uint32_t& v3,
                           std::uint32_t& v4) const
{
    v1 = m_values[0];
    v2 = m_values[1];
    v3 = m_values[2];
    v4 = m_values[3];
}

void CVersion4::GetVersion(std::string& text) const
{
    text = AsString();
}

void CVersion4::SetVersion(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4)
{
    m_values[0] = v1;
    m_values[1] = v2;
    m_values[2] = v3;
    m_values[3] = v4;
}

bool CVersion4::SetVersion(const std::string& text)
{
    return RegexExtractWithSep(text);
}

bool CVersion4::empty() const
{
    return std::all_of(std::begin(m_values), std::end(m_values),
                       [](std::uint32_t value) { return value == 0; });
}

std::string CVersion4::AsString() const
{
    // Written as unsigned decimals: 4294967295 must not come out as a negative number.
    std::string text;
    text.reserve(4 * 10 + 3);
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (i != 0)
            text.push_back(static_cast<char>(m_separator));
        AppendUnsigned(text, m_values[i]);
    }
    return text;
}

CVersion4& CVersion4::operator=(const std::string& text)
{
    RegexExtractWithSep(text);
    return *this;
}

bool CVersion4::operator==(const CVersion4& other) const
{
    return m_separator == other.m_separator &&
           std::equal(std::begin(m_values), std::end(m_values), std::begin(other.m_values));
}

bool CVersion4::operator==(const std::string& text) const
{
    return *this == CVersion4(text);
}

bool CVersion4::operator<(const CVersion4& other) const
{
    return std::tie(m_values[0], m_values[1], m_values[2], m_values[3]) <
           std::tie(other.m_values[0], other.m_values[1], other.m_values[2], other.m_values[3]);
}

bool CVersion4::RegexExtractWithSep(const std::string& text)
{
    try
    {
        // Compiled once: matching with a const expression keeps no state between calls, so
        // threads may share it.
        static const boost::regex pattern(R"(^((\d+)(.)(\d+)(.)(\d+)(.)(\d+))$)",
                                          boost::regex::perl);
        boost::smatch match;
        if (!boost::regex_match(text, match, pattern))
            return false;
        if (match[3].length() != 1 || match[3] != match[5] || match[3] != match[7])
            return false;
        std::uint32_t values[4] = {};
        for (std::size_t i = 0; i < 4; ++i)
        {
            if (!ToUInt32(match[2 + 2 * i].str(), values[i]))
                return false;
        }
        std::copy(std::begin(values), std::end(values), std::begin(m_values));
        m_separator = static_cast<unsigned char>(match[3].str()[0]);
        return true;
    }
    catch (const std::exception&)
    {
        // A failure while matching or converting rejects the text like any other mismatch.
        return false;
    }
}

} // namespace Orvane::Utility
