// CVersion4: a version of four unsigned numbers joined by one separator character.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace Orvane::Utility
{

/// A version such as "2020.191.18.7" or "41$424$4343$44444": four unsigned 32-bit values and the
/// one character written between them ("." unless given).
///
/// Text is adopted only when the whole of it is four runs of decimal digits joined by three
/// equal characters, each number at most 4294967295; otherwise the object is left unchanged and
/// nothing is thrown. The text form writes the values as unsigned decimals.
/// Not thread-safe: one thread at a time per object (no state is shared between objects).
class ORVANE_API CVersion4
{
public:
    /// All four values 0.
    explicit CVersion4(unsigned char separator = '.');
    CVersion4(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4,
              unsigned char separator = '.');
    /// "0.0.0.0" with ".", then the text is adopted if it parses (the outcome is not reported).
    explicit CVersion4(const std::string& text);
    CVersion4(const CVersion4&) = default;
    virtual ~CVersion4();

    std::uint32_t v1() const { return m_values[0]; }
    std::uint32_t v2() const { return m_values[1]; }
    std::uint32_t v3() const { return m_values[2]; }
    std::uint32_t v4() const { return m_values[3]; }
    void v1(std::uint32_t value) { m_values[0] = value; }
    void v2(std::uint32_t value) { m_values[1] = value; }
    void v3(std::uint32_t value) { m_values[2] = value; }
    void v4(std::uint32_t value) { m_values[3] = value; }

    /// The value at index 0 to 3.
    /// Throws std::out_of_range "Version element index out of range" for any other index.
    std::uint32_t operator[](std::uint64_t index) const;

    void GetVersion(std::uint32_t& v1, std::uint32_t& v2, std::uint32_t& v3,
                    std::uint32_t& v4) const;
    /// Assigns the text form.
    void GetVersion(std::string& text) const;
    /// Sets the four values; the separator stays.
    void SetVersion(std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4);
    /// Adopts the values and the separator of the text; false (and no change) when it does not
    /// parse.
    bool SetVersion(const std::string& text);

    unsigned char GetSeparator() const { return m_separator; }
    /// Every character is accepted.
    void SetSeparator(unsigned char separator) { m_separator = separator; }

    /// True when all four values are 0, whatever the separator.
    bool empty() const;
    /// The values joined by the separator, e.g. "21.222.2323.24242".
    std::string AsString() const;

    CVersion4& operator=(const CVersion4&) = default;
    /// Adopts the text if it parses; otherwise the object keeps its values and separator.
    CVersion4& operator=(const std::string& text);

    /// Separators and all four values equal.
    bool operator==(const CVersion4& other) const;
    bool operator!=(const CVersion4& other) const { return !(*this == other); }
    /// Compares with CVersion4(text), so text that does not parse stands for "0.0.0.0".
    bool operator==(const std::string& text) const;
    bool operator!=(const std::string& text) const { return !(*this == text); }
    /// Orders by the four values, first value first; the separators play no part.
    bool operator<(const CVersion4& other) const;

private:
    /// The adopting parse behind every operation that takes text.
    bool RegexExtractWithSep(const std::string& text);

    unsigned char m_separator;
    std::uint32_t m_values[4];
};

} // namespace Orvane::Utility
