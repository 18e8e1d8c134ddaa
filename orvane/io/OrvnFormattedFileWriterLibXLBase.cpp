// COrvnFormattedFileWriterLibXLBase: workbook choice, the format registry and custom formats.
#include "orvane/io/OrvnFormattedFileWriterLibXLBase.h"

#include "orvane/io/internal/WorkbookFileName.h"
#include "orvane/platform/TextMetrics.h"

#include <strings.h>

namespace Orvane::Utility::FileWriters
{

using Orvane::Platform::CCellFont;
using Orvane::Platform::CCellFormat;

namespace
{

// All bits set, a value no registry index reaches. GetRegisteredFormat therefore answers it with
// nullptr through its ordinary bounds test.
constexpr std::uint64_t kNotFound = ~std::uint64_t{0};

bool Matches(const LibXLCellFormatInfo& entry, std::uint32_t style, std::uint32_t textColour,
             std::uint32_t fillColour, std::uint32_t borders, std::int32_t numberFormat)
{
    // A requested number format of -1 accepts any entry whose other values agree. This works one
    // way only: a request for -1 is met by an entry stored with 14, but a request for 14 is not
    // met by an entry stored with -1.
    return entry.fontStyle == style && entry.textColour == textColour &&
           entry.fillColour == fillColour && entry.borders == borders &&
           (numberFormat == -1 || entry.numberFormat == numberFormat);
}

Orvane::Platform::EBorderStyle Side(std::uint32_t borders, std::uint32_t bit)
{
    return (borders & bit) != 0 ? Orvane::Platform::BORDERSTYLE_MEDIUM
                                : Orvane::Platform::BORDERSTYLE_NONE;
}

} // namespace

const std::uint32_t COrvnFormattedFileWriterLibXLBase::c_xlsxRowLimit = 1048576;
const std::uint32_t COrvnFormattedFileWriterLibXLBase::c_xlsRowLimit = 65535;
const std::uint32_t COrvnFormattedFileWriterLibXLBase::c_xlsxColumnLimit = 16384;
const std::uint32_t COrvnFormattedFileWriterLibXLBase::c_xlsColumnLimit = 256;

COrvnFormattedFileWriterLibXLBase::COrvnFormattedFileWriterLibXLBase(const std::string& fileName)
    : COrvnFormattedFileWriterBase(fileName)
{
    // The name decides the kind of workbook. m_xmlFormat has to agree with the book created here,
    // because the row and column limits are chosen from it alone.
    if (WorkbookFileName::IsXmlWorkbookName(fileName))
    {
        m_book = Orvane::Platform::xlCreateXMLBookA();
        m_xmlFormat = 1;
    }
    else
    {
        m_book = Orvane::Platform::xlCreateBookA();
        m_xmlFormat = 0;
    }
    if (m_book != nullptr)
    {
        // Sheets are deleted from the last to the first, since a deletion moves the later ones
        // down: three sheets go in the order 2, 1, 0. The writer thus starts with no sheet.
        for (int index = m_book->sheetCount() - 1; index >= 0; --index)
            m_book->delSheet(index);
        // PackColour and UnpackColour work with red, green and blue parts, which needs the book in
        // RGB mode instead of palette mode.
        m_book->setRgbMode(true);
    }
}

COrvnFormattedFileWriterLibXLBase::~COrvnFormattedFileWriterLibXLBase()
{
    // The formats and fonts in m_registry belong to the book and go with it, so they are not freed
    // one by one and must not be used after this.
    if (m_book != nullptr)
        m_book->release();
}

bool COrvnFormattedFileWriterLibXLBase::IsOpen() const
{
    // True as soon as the workbook object exists in memory; it says nothing about a file on disk.
    return m_book != nullptr;
}

std::uint32_t COrvnFormattedFileWriterLibXLBase::GetRowLimit() const
{
    return m_xmlFormat != 0 ? c_xlsxRowLimit : c_xlsRowLimit;
}

std::uint32_t COrvnFormattedFileWriterLibXLBase::GetColumnLimit() const
{
    return m_xmlFormat != 0 ? c_xlsxColumnLimit : c_xlsColumnLimit;
}

std::int32_t COrvnFormattedFileWriterLibXLBase::AddCustomFormat(const std::string& formatText)
{
    if (m_book == nullptr)
        return -1;
    // Looking the text up first gives the same ID for the same text and keeps the book from
    // collecting duplicates.
    const std::int32_t known = GetIDForCustomFormatString(formatText);
    if (known != -1)
        return known;
    const int id = m_book->addCustomNumFormat(formatText.c_str());
    if (id <= 0)
        return -1;
    m_customFormats[id] = formatText;
    return id;
}

std::int32_t
COrvnFormattedFileWriterLibXLBase::GetIDForCustomFormatString(const std::string& formatText)
{
    // The map is keyed by ID, so finding a text means walking through it. Only formats added
    // through AddCustomFormat are found; for others the result is -1.
    for (const auto& [id, text] : m_customFormats)
    {
        if (text == formatText)
            return id;
    }
    return -1;
}

CCellFormat* COrvnFormattedFileWriterLibXLBase::FindRegisteredFormat(
    std::uint32_t style, std::uint32_t textColour, std::uint32_t fillColour, std::uint32_t borders,
    std::int32_t numberFormat, bool create)
{
    if (m_book == nullptr)
        return nullptr;
    // Entries are tried in the order they were registered and the first match wins, which matters
    // when a number format of -1 fits several.
    for (const LibXLCellFormatInfo& entry : m_registry)
    {
        if (Matches(entry, style, textColour, fillColour, borders, numberFormat))
            return entry.format;
    }
    return create ? RegisterFormat(style, textColour, fillColour, borders, numberFormat) : nullptr;
}

CCellFormat* COrvnFormattedFileWriterLibXLBase::RegisterFormat(std::uint32_t style,
                                                               std::uint32_t textColour,
                                                               std::uint32_t fillColour,
                                                               std::uint32_t borders,
                                                               std::int32_t numberFormat)
{
    if (m_book == nullptr)
        return nullptr;
    // Passing false for create ends the mutual recursion: FindRegisteredFormat calls this method
    // only when create is true.
    if (CCellFormat* known =
            FindRegisteredFormat(style, textColour, fillColour, borders, numberFormat, false))
        return known;
    CCellFormat* format = m_book->addFormat();
    if (format == nullptr)
        return nullptr;

    const bool bold = (style & e_fontBold) != 0;
    const bool italic = (style & e_fontItalic) != 0;
    const auto underline = (style & e_fontUnderline) != 0 ? Orvane::Platform::UNDERLINE_SINGLE
                                                          : Orvane::Platform::UNDERLINE_NONE;
    const std::uint32_t colour = PackColour(textColour);
    CCellFont* font = nullptr;
    // A font the book already has is reused, so formats that differ only in fill, borders or
    // number format share one. The search compares packed colours, as the font stores them. Size
    // 10 and Arial are fixed; only style and text colour vary.
    for (int index = 0; index < m_book->fontSize() && font == nullptr; ++index)
    {
        CCellFont* candidate = m_book->font(index);
        if (candidate != nullptr && candidate->size() == 10 && candidate->bold() == bold &&
            candidate->italic() == italic && candidate->underline() == underline &&
            candidate->color() == colour && !candidate->strikeOut() &&
            candidate->script() == Orvane::Platform::SCRIPT_NORMAL &&
            ::strcasecmp(candidate->name(), "Arial") == 0)
            font = candidate;
    }
    if (font == nullptr)
    {
        font = m_book->addFont();
        if (font != nullptr)
        {
            font->setBold(bold);
            font->setColor(colour);
            font->setItalic(italic);
            font->setName("Arial");
            font->setScript(Orvane::Platform::SCRIPT_NORMAL);
            font->setSize(10);
            font->setStrikeOut(false);
            font->setUnderline(underline);
        }
    }
    // If no font could be had, the format is still registered, with the font it came with and a
    // null font in its entry.
    if (font != nullptr)
        format->setFont(font);

    format->setFillPattern(Orvane::Platform::FILLPATTERN_NONE);
    // 0xFFFFFF stands for no fill, so asking for white leaves the cell without a pattern. In a
    // solid pattern the foreground colour is the one that fills the cell.
    if (fillColour != 0xFFFFFF)
    {
        format->setPatternForegroundColor(PackColour(fillColour));
        format->setFillPattern(Orvane::Platform::FILLPATTERN_SOLID);
    }
    if (borders == e_borderAll)
    {
        format->setBorder(Orvane::Platform::BORDERSTYLE_MEDIUM);
    }
    else if (borders == e_borderNone)
    {
        format->setBorder(Orvane::Platform::BORDERSTYLE_NONE);
    }
    else
    {
        // Mixed masks are set side by side: 13 gives medium lines at the top, bottom and left, and
        // none at the right.
        format->setBorderTop(Side(borders, e_borderTop));
        format->setBorderBottom(Side(borders, e_borderBottom));
        format->setBorderLeft(Side(borders, e_borderLeft));
        format->setBorderRight(Side(borders, e_borderRight));
    }
    format->setBorderDiagonal(Orvane::Platform::BORDERSTYLE_NONE);
    format->setNumFormat(numberFormat < 0 ? 0 : numberFormat);

    LibXLCellFormatInfo entry;
    entry.fontStyle = style;
    entry.textColour = textColour;
    entry.fillColour = fillColour;
    entry.borders = borders;
    entry.format = format;
    entry.font = font;
    // The number format is kept as requested, not as applied. An entry made with -1 uses 0 in the
    // book but stays -1 here, so a later request for 0 does not find it and registers a format of
    // its own.
    entry.numberFormat = numberFormat;
    // Entries are added at the end, so indices returned earlier still lead to the same formats.
    m_registry.push_back(entry);
    return format;
}

// Gives the same look with another number format and leaves the given format unchanged: a bold
// format registered with 2, passed with 4, yields a bold format with 4. The format must be in the
// registry, or the result is nullptr. With -1, the first entry of the same look is returned.
CCellFormat* COrvnFormattedFileWriterLibXLBase::RegisterFormat(CCellFormat* format,
                                                               std::int32_t numberFormat)
{
    if (m_book == nullptr || format == nullptr)
        return nullptr;
    const std::uint64_t index = GetLibXLFormatRegistration(format);
    if (index == kNotFound)
        return nullptr;
    // A copy, which stays valid when the call below makes m_registry grow.
    const LibXLCellFormatInfo entry = m_registry[index];
    return RegisterFormat(entry.fontStyle, entry.textColour, entry.fillColour, entry.borders,
                          numberFormat);
}

std::uint64_t
COrvnFormattedFileWriterLibXLBase::GetLibXLFormatRegistration(const CCellFormat* format) const
{
    if (m_book == nullptr || format == nullptr)
        return kNotFound;
    for (std::size_t index = 0; index < m_registry.size(); ++index)
    {
        // Compares the pointer, not the content, so an equal-looking format that was not
        // registered here is not found.
        if (m_registry[index].format == format)
            return index;
    }
    return kNotFound;
}

// Compares the values only; the format and font pointers in info play no part, and a number format
// of -1 accepts any.
std::uint64_t COrvnFormattedFileWriterLibXLBase::GetCellFormatInfoRegistration(
    const LibXLCellFormatInfo& info) const
{
    for (std::size_t index = 0; index < m_registry.size(); ++index)
    {
        if (Matches(m_registry[index], info.fontStyle, info.textColour, info.fillColour,
                    info.borders, info.numberFormat))
            return index;
    }
    return kNotFound;
}

CCellFormat* COrvnFormattedFileWriterLibXLBase::GetRegisteredFormat(std::uint64_t index) const
{
    return index < m_registry.size() ? m_registry[index].format : nullptr;
}

// Reads a format back into the values the registry uses, so the result can be passed to
// GetCellFormatInfoRegistration. On a null format or without a book, info is left as it was.
void COrvnFormattedFileWriterLibXLBase::ConvertLibXLFormatToCellFormatInfo(
    CCellFormat* format, LibXLCellFormatInfo& info) const
{
    if (m_book == nullptr || format == nullptr)
        return;
    info.format = format;
    info.font = format->font();
    info.numberFormat = format->numFormat();
    // Without a pattern the result is the no-fill value 0xFFFFFF; a white solid fill reads back as
    // the same value.
    info.fillColour = format->fillPattern() == Orvane::Platform::FILLPATTERN_NONE
                          ? 0xFFFFFF
                          : UnpackColour(format->patternForegroundColor());
    info.textColour = info.font != nullptr ? UnpackColour(info.font->color()) : 0;
    info.fontStyle = 0;
    if (info.font != nullptr)
    {
        info.fontStyle |= info.font->bold() ? std::uint32_t{e_fontBold} : 0u;
        info.fontStyle |= info.font->italic() ? std::uint32_t{e_fontItalic} : 0u;
        // Any kind of underline sets the one bit, so a double underline would be registered again
        // as a single one.
        info.fontStyle |= info.font->underline() != Orvane::Platform::UNDERLINE_NONE
                              ? std::uint32_t{e_fontUnderline}
                              : 0u;
    }
    info.borders = 0;
    // Any line style counts as a drawn side, so thin and medium borders read back alike.
    info.borders |= format->borderLeft() != Orvane::Platform::BORDERSTYLE_NONE ? e_borderLeft : 0;
    info.borders |= format->borderRight() != Orvane::Platform::BORDERSTYLE_NONE ? e_borderRight : 0;
    info.borders |= format->borderTop() != Orvane::Platform::BORDERSTYLE_NONE ? e_borderTop : 0;
    info.borders |=
        format->borderBottom() != Orvane::Platform::BORDERSTYLE_NONE ? e_borderBottom : 0;
}

int COrvnFormattedFileWriterLibXLBase::MeasureTextPixels(const std::string& text)
{
    return Orvane::Platform::TextWidthPixels(text);
}

// Red is taken from the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255, and bits above
// the third byte are dropped. m_book is not tested here, so callers must do that first, as
// RegisterFormat does.
std::uint32_t COrvnFormattedFileWriterLibXLBase::PackColour(std::uint32_t colour) const
{
    return m_book->colorPack(static_cast<int>(colour & 0xFF),
                             static_cast<int>((colour >> 8) & 0xFF),
                             static_cast<int>((colour >> 16) & 0xFF));
}

// The reverse of PackColour, with the same need for a book: 64, 128 and 255 are put together as
// 0xFF8040.
std::uint32_t COrvnFormattedFileWriterLibXLBase::UnpackColour(std::uint32_t colour) const
{
    int red = 0;
    int green = 0;
    int blue = 0;
    m_book->colorUnpack(colour, &red, &green, &blue);
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

} // namespace Orvane::Utility::FileWriters
