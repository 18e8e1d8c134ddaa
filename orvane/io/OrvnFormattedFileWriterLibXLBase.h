// COrvnFormattedFileWriterLibXLBase: the spreadsheet writers' base: one workbook, its format
// registry, custom number formats and the row and column limits of the two workbook formats.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/OrvnFormattedFileWriterBase.h"
#include "orvane/platform/CellFont.h"
#include "orvane/platform/CellFormat.h"
#include "orvane/platform/Workbook.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Utility::FileWriters
{

/// One registered cell appearance: style bits (1 bold, 2 italic, 4 underline), colours as
/// 0x00BBGGRR (fill 0xFFFFFF: none), border bits (1 left, 2 right, 4 top, 8 bottom), the
/// workbook's format and font, and the number format as asked (-1 allowed).
struct LibXLCellFormatInfo
{
    std::uint32_t fontStyle = 0;
    std::uint32_t textColour = 0;
    std::uint32_t fillColour = 0xFFFFFF;
    std::uint32_t borders = 0;
    Orvane::Platform::CCellFormat* format = nullptr;
    Orvane::Platform::CCellFont* font = nullptr;
    std::int32_t numberFormat = 0;
};

/// The abstract base of the spreadsheet writers. It owns one workbook, of the XML format when the
/// file name ends in ".xlsx" or ".xlsm" (any letter case), else of the binary format, and keeps
/// every combination of style, colours, borders and number format as one workbook format, made
/// once and reused. Constructing a writer never touches the file; nothing reaches the disk until
/// a derived writer saves.
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFormattedFileWriterLibXLBase : public COrvnFormattedFileWriterBase
{
public:
    /// Rows of the XML format.
    static const std::uint32_t c_xlsxRowLimit;
    /// The binary format's row limit as stated for callers (65535; its grid has 65536 rows).
    static const std::uint32_t c_xlsRowLimit;
    static const std::uint32_t c_xlsxColumnLimit;
    static const std::uint32_t c_xlsColumnLimit;

    /// Makes the workbook (without sheets, in RGB colour mode); an existing file of the name is
    /// left as it is.
    explicit COrvnFormattedFileWriterLibXLBase(const std::string& fileName);
    COrvnFormattedFileWriterLibXLBase(const COrvnFormattedFileWriterLibXLBase&) = delete;
    COrvnFormattedFileWriterLibXLBase& operator=(const COrvnFormattedFileWriterLibXLBase&) = delete;
    /// Releases the workbook without saving.
    ~COrvnFormattedFileWriterLibXLBase() override;

    /// True while a workbook is held.
    bool IsOpen() const override;
    /// 1048576 for the XML format, 65535 for the binary format.
    std::uint32_t GetRowLimit() const;
    /// 16384 for the XML format, 256 for the binary format.
    std::uint32_t GetColumnLimit() const;
    /// True for the XML workbook format.
    bool IsXmlFormat() const { return m_xmlFormat != 0; }

    /// The id of a custom number format of that text: the one already known for exactly that
    /// text, else a new one from the workbook; -1 without a workbook or when it refuses the text.
    std::int32_t AddCustomFormat(const std::string& formatText) override;
    /// The smallest id whose text equals `formatText` exactly (letter case counts), else -1.
    std::int32_t GetIDForCustomFormatString(const std::string& formatText) override;

    /// Sets one column to the width that `pixels` screen pixels give.
    virtual void SetColumnWidthPixels(int column, int pixels) = 0;

protected:
    /// The first entry with equal style, colours and borders and equal number format (any when
    /// -1 is asked); registered when none matches and `create` is true; else null. Null without
    /// a workbook.
    Orvane::Platform::CCellFormat*
    FindRegisteredFormat(std::uint32_t style, std::uint32_t textColour, std::uint32_t fillColour,
                         std::uint32_t borders, std::int32_t numberFormat, bool create);
    /// The format of that appearance, made and registered if needed: font "Arial" 10 points with
    /// the style's bold, italic and single underline and the text colour (an existing font of the
    /// workbook that matches is shared), solid fill unless 0xFFFFFF, medium borders on the sides
    /// asked, the number format (0 when negative). Null without a workbook or when the workbook
    /// gives no format.
    Orvane::Platform::CCellFormat* RegisterFormat(std::uint32_t style, std::uint32_t textColour,
                                                  std::uint32_t fillColour, std::uint32_t borders,
                                                  std::int32_t numberFormat);
    /// The registered format with the appearance of `format`'s entry and `numberFormat`,
    /// registered if needed; null without a workbook, for a null format or one not registered.
    Orvane::Platform::CCellFormat* RegisterFormat(Orvane::Platform::CCellFormat* format,
                                                  std::int32_t numberFormat);
    /// The index of the entry holding `format`, or all ones when there is none.
    std::uint64_t GetLibXLFormatRegistration(const Orvane::Platform::CCellFormat* format) const;
    /// The index of the first entry matching `info` as `FindRegisteredFormat` matches, or all
    /// ones.
    std::uint64_t GetCellFormatInfoRegistration(const LibXLCellFormatInfo& info) const;
    /// The entry's format, null when the index is out of range.
    Orvane::Platform::CCellFormat* GetRegisteredFormat(std::uint64_t index) const;
    /// Describes a workbook format: itself, its font and number format, fill and text colour as
    /// 0x00BBGGRR, style and border bits. Leaves `info` unchanged without a workbook or format.
    void ConvertLibXLFormatToCellFormatInfo(Orvane::Platform::CCellFormat* format,
                                            LibXLCellFormatInfo& info) const;
    /// The number of registered entries.
    std::size_t GetRegisteredFormatCount() const { return m_registry.size(); }

    /// The width in screen pixels of a text in the measuring font (10-point Arial at 96 DPI).
    static int MeasureTextPixels(const std::string& text);
    /// The workbook colour of a 0x00BBGGRR colour.
    std::uint32_t PackColour(std::uint32_t colour) const;
    /// A workbook colour as 0x00BBGGRR.
    std::uint32_t UnpackColour(std::uint32_t colour) const;

    /// The workbook, or null.
    Orvane::Platform::CWorkbook* Book() const { return m_book; }

private:
    Orvane::Platform::CWorkbook* m_book = nullptr;
    std::int32_t m_xmlFormat = 0;
    std::map<std::int32_t, std::string> m_customFormats;
    std::vector<LibXLCellFormatInfo> m_registry;
};

} // namespace Orvane::Utility::FileWriters
