// CCellFormat: the appearance of cells (font, number format, borders, fill) in a workbook.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

namespace Orvane::Platform
{

class CCellFont;
class CWorkbook;

/// Border line styles (the values of the workbook file formats).
enum EBorderStyle : std::int32_t
{
    BORDERSTYLE_NONE = 0,
    BORDERSTYLE_THIN = 1,
    BORDERSTYLE_MEDIUM = 2,
    BORDERSTYLE_DASHED = 3,
    BORDERSTYLE_DOTTED = 4,
    BORDERSTYLE_THICK = 5,
    BORDERSTYLE_DOUBLE = 6,
    BORDERSTYLE_HAIR = 7
};

/// Fill patterns; only none and solid are offered.
enum EFillPattern : std::int32_t
{
    FILLPATTERN_NONE = 0,
    FILLPATTERN_SOLID = 1
};

/// Built-in number formats used by name; ids 0 to 49 are the built-in formats of the workbook
/// file formats, custom formats get ids from 164 (`CWorkbook::addCustomNumFormat`).
enum ENumFormat : std::int32_t
{
    NUMFORMAT_GENERAL = 0,
    NUMFORMAT_NUMBER = 1,
    NUMFORMAT_NUMBER_D2 = 2,
    NUMFORMAT_DATE = 14,
    NUMFORMAT_TEXT = 49
};

/// A cell format owned by its workbook; the pointer stays valid until the workbook is released.
/// A new format has the workbook's default font, number format 0, no borders and no fill.
/// Not thread-safe.
class ORVANE_API CCellFormat
{
public:
    CCellFormat(const CCellFormat&) = delete;
    CCellFormat& operator=(const CCellFormat&) = delete;

    /// The font; never null. Not thread-safe.
    CCellFont* font() const { return m_font; }
    /// Attaches a font of the same workbook; null or a font of another workbook is refused (false).
    /// Not thread-safe.
    bool setFont(CCellFont* font);
    /// The number-format id. Not thread-safe.
    int numFormat() const { return m_numFormat; }
    /// Sets the number-format id: 0 to 49 or a custom id of this workbook, else false and no
    /// change. Not thread-safe.
    bool setNumFormat(int numFormat);

    /// Sets the four outer sides (not the diagonal) to one style. Not thread-safe.
    void setBorder(EBorderStyle style);
    /// Not thread-safe.
    EBorderStyle borderLeft() const { return m_left; }
    /// Not thread-safe.
    void setBorderLeft(EBorderStyle style) { m_left = style; }
    /// Not thread-safe.
    EBorderStyle borderRight() const { return m_right; }
    /// Not thread-safe.
    void setBorderRight(EBorderStyle style) { m_right = style; }
    /// Not thread-safe.
    EBorderStyle borderTop() const { return m_top; }
    /// Not thread-safe.
    void setBorderTop(EBorderStyle style) { m_top = style; }
    /// Not thread-safe.
    EBorderStyle borderBottom() const { return m_bottom; }
    /// Not thread-safe.
    void setBorderBottom(EBorderStyle style) { m_bottom = style; }
    /// Not thread-safe.
    EBorderStyle borderDiagonal() const { return m_diagonal; }
    /// Not thread-safe.
    void setBorderDiagonal(EBorderStyle style) { m_diagonal = style; }

    /// Not thread-safe.
    EFillPattern fillPattern() const { return m_fillPattern; }
    /// Not thread-safe.
    void setFillPattern(EFillPattern pattern) { m_fillPattern = pattern; }
    /// The fill colour (packed or a palette index); white until set. Not thread-safe.
    std::uint32_t patternForegroundColor() const { return m_patternForeground; }
    /// Not thread-safe.
    void setPatternForegroundColor(std::uint32_t color) { m_patternForeground = color; }

private:
    friend class CWorkbook;
    CCellFormat(const CWorkbook* book, CCellFont* font) : m_book(book), m_font(font) {}

    const CWorkbook* m_book;
    CCellFont* m_font;
    int m_numFormat = 0;
    EBorderStyle m_left = BORDERSTYLE_NONE;
    EBorderStyle m_right = BORDERSTYLE_NONE;
    EBorderStyle m_top = BORDERSTYLE_NONE;
    EBorderStyle m_bottom = BORDERSTYLE_NONE;
    EBorderStyle m_diagonal = BORDERSTYLE_NONE;
    EFillPattern m_fillPattern = FILLPATTERN_NONE;
    std::uint32_t m_patternForeground = 0xFFFFFFFFu;
};

} // namespace Orvane::Platform
