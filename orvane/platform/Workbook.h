// CWorkbook: an in-memory workbook (sheets, formats, fonts, number formats) that is saved to and
// loaded from .xlsx files (XML workbook format) or .xls files (binary workbook format).
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CellFont.h"
#include "orvane/platform/CellFormat.h"
#include "orvane/platform/Worksheet.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvane::Platform
{

class CWorkbook;
/// An empty workbook of the XML format (.xlsx, .xlsm); never null. Thread-safe.
ORVANE_API CWorkbook* xlCreateXMLBookA();
/// An empty workbook of the binary format (.xls); never null. Thread-safe.
ORVANE_API CWorkbook* xlCreateBookA();

/// A workbook owning its sheets, formats and fonts; every pointer it hands out stays valid until
/// `release` (sheets: until deleted). Made by `xlCreateXMLBookA` or `xlCreateBookA`, destroyed by
/// `release`. Failing operations return false or null and set `errorMessage`; nothing throws.
///
/// Defaults: font 0 is "Calibri" 11 points for the XML format and "Arial" 10 points for the
/// binary format, black; format 0 uses it with number format 0 and no borders or fill.
/// Colours: `colorPack` gives 0xFFRRGGBB in RGB mode and the nearest index of the standard
/// 56-colour palette (8 to 63) otherwise; `colorUnpack` accepts both, 64 and 0x7FFF (black) and
/// 65 (white).
/// Not thread-safe.
class ORVANE_API CWorkbook
{
public:
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    /// True for the XML workbook format (.xlsx), false for the binary format (.xls).
    /// Not thread-safe.
    bool isXml() const { return m_xml; }

    /// Replaces the whole content with the workbook file at `path` (of this workbook's format).
    /// On failure the workbook is empty (no sheets) and the error text says why. Parts larger
    /// than 64 MiB uncompressed are refused; external entities and network access are never used.
    /// Not thread-safe.
    bool load(const char* path);
    /// Writes the workbook to `path`, first into a temporary file in the same folder that then
    /// replaces the target; on failure the target is untouched. `useTempFile` is accepted for
    /// compatibility: a temporary file is always used. Not thread-safe.
    bool save(const char* path, bool useTempFile = false);
    /// Destroys the workbook and everything it owns. Not thread-safe.
    void release();

    /// Appends a sheet. Refused (null): an empty name, one over 31 characters, one holding
    /// []:*?/\ or starting or ending with an apostrophe, or the name of another sheet in any
    /// letter case. Not thread-safe.
    CWorksheet* addSheet(const char* name);
    /// Not thread-safe.
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    /// The sheet at `index`, null when out of range. Not thread-safe.
    CWorksheet* getSheet(int index) const;
    /// Deletes the sheet at `index` (its pointer dangles afterwards). Not thread-safe.
    bool delSheet(int index);

    /// A new format with the defaults. Not thread-safe.
    CCellFormat* addFormat();
    /// Not thread-safe.
    int formatSize() const { return static_cast<int>(m_formats.size()); }
    /// The format at `index` (0 is the default), null when out of range. Not thread-safe.
    CCellFormat* format(int index) const;
    /// A new font with the defaults. Not thread-safe.
    CCellFont* addFont();
    /// The number of fonts. Not thread-safe.
    int fontSize() const { return static_cast<int>(m_fonts.size()); }
    /// The font at `index` (0 is the default), null when out of range. Not thread-safe.
    CCellFont* font(int index) const;

    /// Adds a custom number format and returns its id (from 164); the same text gives the id it
    /// already has. An empty or null text gives 0 and the error text. Not thread-safe.
    int addCustomNumFormat(const char* code);
    /// The format code of a number-format id (built-in 0 to 49 or custom), null when unknown.
    /// Not thread-safe.
    const char* numFormatCode(int id) const;

    /// Packs red, green and blue (each clamped to 0..255) into a colour. Not thread-safe.
    std::uint32_t colorPack(int red, int green, int blue) const;
    /// Unpacks a colour; null pointers are skipped. Unknown values unpack as black.
    /// Not thread-safe.
    void colorUnpack(std::uint32_t color, int* red, int* green, int* blue) const;
    /// Not thread-safe.
    bool rgbMode() const { return m_rgbMode; }
    /// Not thread-safe.
    void setRgbMode(bool rgbMode) { m_rgbMode = rgbMode; }

    /// The text of the last failure, "ok" before any. Not thread-safe.
    const char* errorMessage() const { return m_error.c_str(); }

private:
    friend class CWorksheet;
    friend CWorkbook* xlCreateXMLBookA();
    friend CWorkbook* xlCreateBookA();

    explicit CWorkbook(bool xml);
    ~CWorkbook();

    void reset();
    bool fail(std::string message);
    std::uint32_t internString(std::string_view text);
    const std::string& stringAt(std::uint32_t index) const { return m_strings[index]; }
    bool ownsFormat(const CCellFormat* format) const
    {
        return format == nullptr || format->m_book == this;
    }
    /// The sheet a saved file opens on: the first visible one, or the first when all are hidden.
    std::size_t activeSheet() const;
    bool saveXlsx(const std::string& target);
    bool saveXls(const std::string& target);
    bool loadXlsx(const std::string& path);
    bool loadXls(const std::string& path);

    bool m_xml;
    bool m_rgbMode = false;
    std::string m_error = "ok";
    std::vector<std::unique_ptr<CWorksheet>> m_sheets;
    std::vector<std::unique_ptr<CCellFormat>> m_formats;
    std::vector<std::unique_ptr<CCellFont>> m_fonts;
    std::vector<std::pair<int, std::string>> m_customFormats;
    std::deque<std::string> m_strings;
    std::unordered_map<std::string_view, std::uint32_t> m_stringIndex;
};

} // namespace Orvane::Platform
