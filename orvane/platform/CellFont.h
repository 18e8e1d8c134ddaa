// CCellFont: one font of a workbook (name, size, weight, slant, underline, strike-out, script,
// colour).
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace Orvane::Platform
{

class CWorkbook;

/// Underline styles of a font.
enum EUnderline : std::int32_t
{
    UNDERLINE_NONE = 0,
    UNDERLINE_SINGLE = 1,
    UNDERLINE_DOUBLE = 2,
    UNDERLINE_SINGLEACC = 0x21,
    UNDERLINE_DOUBLEACC = 0x22
};

/// Vertical positions of a font's text.
enum EScript : std::int32_t
{
    SCRIPT_NORMAL = 0,
    SCRIPT_SUPER = 1,
    SCRIPT_SUB = 2
};

/// A font owned by its workbook; the pointer stays valid until the workbook is released.
/// A new font is a copy of the workbook's default font (font 0 as the workbook was made).
/// Not thread-safe.
class ORVANE_API CCellFont
{
public:
    CCellFont(const CCellFont&) = delete;
    CCellFont& operator=(const CCellFont&) = delete;

    /// Size in points. Not thread-safe.
    int size() const { return m_size; }
    /// Sets the size in points; sizes below 1 or above 409 are refused (false). Not thread-safe.
    bool setSize(int size);
    /// Not thread-safe.
    bool italic() const { return m_italic; }
    /// Not thread-safe.
    void setItalic(bool italic) { m_italic = italic; }
    /// Not thread-safe.
    bool strikeOut() const { return m_strikeOut; }
    /// Not thread-safe.
    void setStrikeOut(bool strikeOut) { m_strikeOut = strikeOut; }
    /// The colour as packed by `CWorkbook::colorPack` (or a palette index). Not thread-safe.
    std::uint32_t color() const { return m_color; }
    /// Not thread-safe.
    void setColor(std::uint32_t color) { m_color = color; }
    /// Not thread-safe.
    bool bold() const { return m_bold; }
    /// Not thread-safe.
    void setBold(bool bold) { m_bold = bold; }
    /// Not thread-safe.
    EScript script() const { return m_script; }
    /// Not thread-safe.
    void setScript(EScript script) { m_script = script; }
    /// Not thread-safe.
    EUnderline underline() const { return m_underline; }
    /// Not thread-safe.
    void setUnderline(EUnderline underline) { m_underline = underline; }
    /// The font family name (UTF-8). Not thread-safe.
    const char* name() const { return m_name.c_str(); }
    /// Sets the family name; an empty name or one over 31 bytes is refused (false). Not
    /// thread-safe.
    bool setName(const char* name);

private:
    friend class CWorkbook;
    explicit CCellFont(const CWorkbook* book) : m_book(book) {}

    const CWorkbook* m_book;
    std::string m_name;
    int m_size = 10;
    bool m_italic = false;
    bool m_strikeOut = false;
    bool m_bold = false;
    std::uint32_t m_color = 0;
    EScript m_script = SCRIPT_NORMAL;
    EUnderline m_underline = UNDERLINE_NONE;
};

} // namespace Orvane::Platform
