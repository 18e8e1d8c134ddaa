// COrvnFileWriterLibXLDirect: cell writes, cursors, cell names, column fitting and saving.
#include "orvane/io/OrvnFileWriterLibXLDirect.h"

#include "orvane/io/internal/TenthsDigit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <strings.h>

namespace Orvane::Utility::FileWriters
{

using Orvane::Platform::CCellFormat;
using Orvane::Platform::CWorksheet;

namespace
{

// White as a packed colour. It is the fill of the time format, and it is also what GetRGBForIndex
// returns when there is no workbook.
constexpr std::uint32_t kNoFill = 0xFFFFFF;
// These factors scale the width measured for plain text, so a bold or italic text needs no second
// measurement. They apply to pixels, before the conversion to characters.
constexpr double kBoldFactor = 1.042933810375671;
constexpr double kItalicFactor = 1.005366726296959;
// Turns measured pixels into the character units that column widths use: about 67.35 pixels become
// a width of 10.
constexpr double kPixelsPerCharacter = 6.734939759036145;
// The widest column allowed, in characters. Both the autofit in FinishCell and
// SetColumnWidthPixels hold their result to it.
constexpr double kMaxColumnWidth = 255.0;

// Adds up the seconds of the day, divides by the 86400 seconds of a day and adds one whole day.
// 06:00:00.0 gives 21600 seconds, so 0.25 + 1 = 1.25. A format such as "hh:mm:ss.0" shows only the
// part after the point, so the added day is not visible in the cell.
double TimeDayNumber(const CDataGraphBaseTime& time)
{
    const double seconds = static_cast<double>(time.hours) * 3600.0 +
                           static_cast<double>(time.minutes) * 60.0 +
                           static_cast<double>(time.seconds) + time.tenths / 10.0;
    return seconds * (1.0 / 86400.0) + 1.0;
}

// The text a float is measured by when a column is fitted; the cell itself receives the number.
// Nine significant digits are enough to tell any two floats apart, so 0.1f reads 0.100000001.
std::string FloatText(float value)
{
    // NaN and infinity are spelled out here, so their texts do not depend on what to_chars would
    // write for them.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-infinity" : "infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 9);
    // to_chars writes no terminating null, so the end of the text has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// The pound byte and the value with a fixed number of decimals, as "%.*f" writes it in the C
// locale (to_chars: printf is most of a cell's cost otherwise).
std::string PoundText(double value, int decimals)
{
    // Large enough for the longest double in fixed notation: the pound byte, a sign, 309 digits,
    // the point and the 4 decimals used at most here make 316 characters.
    char buffer[400];
    buffer[0] = '\xA3';
    const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// Puts no equals sign in front: the callers store the result as a text cell, not as a formula.
std::string VALUEText(const std::string& text)
{
    return "VALUE(\"" + text + "\")";
}

// FontStyles is a set of bits, so this stays true when other styles are combined with bold.
bool IsBold(COrvnFormattedFileWriterBase::FontStyles style)
{
    return (style & COrvnFormattedFileWriterBase::e_fontBold) != 0;
}

bool IsItalic(COrvnFormattedFileWriterBase::FontStyles style)
{
    return (style & COrvnFormattedFileWriterBase::e_fontItalic) != 0;
}

} // namespace

COrvnFileWriterLibXLDirect::COrvnFileWriterLibXLDirect(const std::string& fileName)
    : COrvnFormattedFileWriterLibXLBase(fileName)
{
    // Without a workbook the format pointers stay null. The write methods never get to use them,
    // because TargetCell refuses first.
    if (Book() == nullptr)
        return;
    // The order matters: the custom number format must exist before the time format that uses it,
    // and the three formats below are registered from m_timeFormat.
    m_timeNumberFormat = AddCustomFormat("hh:mm:ss.0");
    m_timeFormat = RegisterFormat(0, 0, kNoFill, 0, m_timeNumberFormat);
    // 0, 1 and 2 are the built-in spreadsheet number formats General, "0" and "0.00".
    m_generalFormat = RegisterFormat(m_timeFormat, 0);
    m_wholeNumberFormat = RegisterFormat(m_timeFormat, 1);
    m_twoDecimalsFormat = RegisterFormat(m_timeFormat, 2);
}

COrvnFileWriterLibXLDirect::~COrvnFileWriterLibXLDirect()
{
    // m_currentSheet and the keys of m_cursors are plain pointers to sheets of the workbook, so
    // they are dropped here, before the base class destructor runs.
    m_currentCursor.reset();
    m_currentSheet = nullptr;
    m_cursors.clear();
}

// The gate each cell write passes first. On true, row and column hold absolute grid positions, and
// the caller writes the cell and then advances the cursor. On false they are left unchanged and
// the caller must write nothing and leave the cursor alone.
bool COrvnFileWriterLibXLDirect::TargetCell(int& row, int& column)
{
    // No sheet or cursor means there is no target at all, so this case is not counted as a dropped
    // write. Only the two refusals below raise the counter.
    if (Book() == nullptr || m_currentSheet == nullptr || !m_currentCursor)
        return false;
    if (m_currentCursor->full)
    {
        ++m_droppedWrites;
        return false;
    }
    // Added in 64 bits because the sum of two 32-bit values could wrap to a small, valid-looking
    // row.
    const std::uint64_t absoluteRow =
        std::uint64_t{m_currentCursor->rowOffset} + m_currentCursor->row;
    const std::uint64_t absoluteColumn =
        std::uint64_t{m_currentCursor->columnOffset} + m_currentCursor->column;
    // The cursor only ever holds real cells; this guards the casts all the same.
    if (!IsRealCell(absoluteRow, absoluteColumn))
    {
        ++m_droppedWrites;
        return false;
    }
    row = static_cast<int>(absoluteRow);
    column = static_cast<int>(absoluteColumn);
    return true;
}

// The last step of a write that has a text to measure. It expects TargetCell to have succeeded,
// since it uses m_currentSheet unchecked. The cursor advances whether autofit is on or off.
void COrvnFileWriterLibXLDirect::FinishCell(int column, const std::string& measured, bool bold,
                                            bool italic)
{
    if (IsAutoFitColumn())
    {
        double pixels = MeasureTextPixels(measured);
        // Bold is tested first, so a text that is both bold and italic is scaled by the bold
        // factor alone. A plain width of 10 characters becomes about 10.43 in bold.
        if (bold)
            pixels *= kBoldFactor;
        else if (italic)
            pixels *= kItalicFactor;
        const double width = std::min(pixels / kPixelsPerCharacter, kMaxColumnWidth);
        // Only a wider text changes the column, so a short value written later cannot narrow it
        // again. The same index is passed as first and last column to touch just this one.
        if (width > m_currentSheet->colWidth(column))
            m_currentSheet->setCol(column, column, width, nullptr, false);
    }
    NextColumn();
}

// Takes absolute positions, offsets included. In the binary format row 65535 counts as a real cell
// and can be reached by moving the cursor, although NewLine stops one row earlier.
bool COrvnFileWriterLibXLDirect::IsRealCell(std::uint64_t row, std::uint64_t column) const
{
    const std::uint64_t rows = IsXmlFormat() ? c_xlsxRowLimit : std::uint64_t{c_xlsRowLimit} + 1;
    return row < rows && column < GetColumnLimit();
}

// Ends the row by moving the relative row only; the offsets stay. In the XML format a line end on
// row 1048574 leads to 1048575, and the next one keeps that row and sets full, which makes
// TargetCell drop what follows.
void COrvnFileWriterLibXLDirect::NewLine()
{
    if (!m_currentCursor)
        return;
    const std::uint64_t lastRow = IsXmlFormat() ? c_xlsxRowLimit - 1 : c_xlsRowLimit - 1;
    const std::uint64_t absoluteRow =
        std::uint64_t{m_currentCursor->rowOffset} + m_currentCursor->row;
    if (absoluteRow < lastRow)
        ++m_currentCursor->row;
    else
        m_currentCursor->full = true;
    // The column is relative, so the new line starts at columnOffset and not necessarily in column
    // A. This also happens when the sheet has just become full.
    m_currentCursor->column = 0;
}

// Advances one cell and wraps to the next row after the last grid column: with 256 columns, a
// write to column 255 ends the row by itself. On the last row that wrap marks the sheet full, just
// as an explicit line end would.
void COrvnFileWriterLibXLDirect::NextColumn()
{
    if (!m_currentCursor)
        return;
    const std::uint64_t absoluteColumn =
        std::uint64_t{m_currentCursor->columnOffset} + m_currentCursor->column;
    if (absoluteColumn < GetColumnLimit() - 1)
        ++m_currentCursor->column;
    else
        NewLine();
}

// Shared path of the unformatted numbers. The measured text only decides the column width; the
// cell gets the value itself, so rounding in that text never reaches the workbook.
void COrvnFileWriterLibXLDirect::WriteNumber(double value, CCellFormat* format,
                                             const std::string& measured)
{
    int row = 0;
    int column = 0;
    if (!TargetCell(row, column))
        return;
    m_currentSheet->writeNum(row, column, value, format);
    FinishCell(column, measured, false, false);
}

void COrvnFileWriterLibXLDirect::WriteNumberFormatted(
    double value, FontStyles style, std::uint32_t textColour, std::uint32_t fillColour,
    std::uint32_t borders, std::int32_t numberFormat, const std::string& measured)
{
    int row = 0;
    int column = 0;
    if (!TargetCell(row, column))
        return;
    // The value goes in without a format, and SetCellAppearance then gives the same cell its full
    // look, number format included.
    m_currentSheet->writeNum(row, column, value, nullptr);
    SetCellAppearance(row, column, style, textColour, fillColour, borders, numberFormat);
    FinishCell(column, measured, IsBold(style), IsItalic(style));
}

void COrvnFileWriterLibXLDirect::Write(const CDataGraphBaseTime& time)
{
    // The format "hh:mm:ss.0" shows the same number of characters for each time, so a fixed sample
    // is measured instead of a text built from the value.
    WriteNumber(TimeDayNumber(time), m_timeFormat, "00:00:00.0");
}

// The raw flag has no effect here: a cell holds its text directly and needs no quoting.
void COrvnFileWriterLibXLDirect::Write(const std::string& text, bool /*raw*/)
{
    int row = 0;
    int column = 0;
    if (!TargetCell(row, column))
        return;
    m_currentSheet->writeStr(row, column, text.c_str(), m_generalFormat);
    FinishCell(column, text, false, false);
}

void COrvnFileWriterLibXLDirect::Write(const char* text, bool raw)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty text. It
    // still takes up a cell and moves the cursor on.
    Write(std::string(text != nullptr ? text : ""), raw);
}

void COrvnFileWriterLibXLDirect::Write(unsigned long value)
{
    // The cell holds a double, which is exact for whole numbers up to 2^53 (9007199254740992);
    // larger ones may be rounded. The measured text is made from the integer and keeps all its
    // digits.
    WriteNumber(static_cast<double>(value), m_wholeNumberFormat, std::to_string(value));
}

void COrvnFileWriterLibXLDirect::Write(int value)
{
    WriteNumber(value, m_wholeNumberFormat, std::to_string(value));
}

void COrvnFileWriterLibXLDirect::Write(double value)
{
    // The column is fitted to the pound byte and four decimals while the cell shows two: 12.5 is
    // measured with 12.5000 and displayed as 12.50.
    WriteNumber(value, m_twoDecimalsFormat, PoundText(value, 4));
}

void COrvnFileWriterLibXLDirect::Write(float value)
{
    WriteNumber(static_cast<double>(value), m_twoDecimalsFormat, FloatText(value));
}

// Builds the time with two-digit fields: 9 h, 5 min, 7 s and a tenths digit of 3 give
// VALUE("09:05:07.3") where the separators are ":" and ".".
std::string COrvnFileWriterLibXLDirect::ValueText(const CDataGraphBaseTime& time) const
{
    const std::string separator = Locale().TimeSeparator();
    const std::string decimal = Locale().DecimalSeparator();
    // snprintf cuts the text at the buffer's size and terminates it, so unusually long locale
    // separators cannot write past the end.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%02d%s%02d%s%02d%s%1d", static_cast<int>(time.hours),
                  separator.c_str(), static_cast<int>(time.minutes), separator.c_str(),
                  static_cast<int>(time.seconds), decimal.c_str(),
                  Orvane::Utility::FileWriters::TenthsDigit(time.tenths));
    return VALUEText(buffer);
}

void COrvnFileWriterLibXLDirect::WriteAsVALUE(const CDataGraphBaseTime& time)
{
    // ValueText has already added the VALUE wrapper, so this calls Write; going through
    // WriteAsVALUE would wrap the text twice.
    Write(ValueText(time), false);
}

void COrvnFileWriterLibXLDirect::WriteAsVALUE(const std::string& text)
{
    Write(VALUEText(text), false);
}

void COrvnFileWriterLibXLDirect::WriteAsVALUE(const char* text)
{
    WriteAsVALUE(std::string(text != nullptr ? text : ""));
}

void COrvnFileWriterLibXLDirect::WriteEmpty()
{
    int row = 0;
    int column = 0;
    if (!TargetCell(row, column))
        return;
    m_currentSheet->writeBlank(row, column, m_generalFormat);
    // Advances directly instead of through FinishCell, because a blank has no text to fit the
    // column to.
    NextColumn();
}

// True tells only that the workbook was saved. Values lost on a full sheet do not make it false;
// they show in GetDroppedWriteCount.
bool COrvnFileWriterLibXLDirect::WriteBuffer(Orvane::Utility::COrvnProgressInterface*)
{
    if (Book() == nullptr)
        return false;
    if (Book()->save(GetFileName().c_str(), false))
        return true;
    // The error text is not reported through this interface; reading it keeps the book's state
    // as after any failed call.
    (void)Book()->errorMessage();
    return false;
}

void COrvnFileWriterLibXLDirect::WriteFormatted(const COleCurrency& value, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    // m_cur is a whole number of ten-thousandths: 125000 becomes 12.5, which is measured as the
    // pound byte and 12.50.
    const double amount = static_cast<double>(value.m_cur) / 10000.0;
    WriteNumberFormatted(amount, style, textColour, fillColour, borders, numberFormat,
                         PoundText(amount, 2));
}

void COrvnFileWriterLibXLDirect::WriteFormatted(const COleDateTime& value, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    // The default stream format keeps six significant digits, so a day count of 45123.456 is
    // measured as 45123.5. The cell receives the unrounded value, and the caller's number format
    // decides how it is shown.
    std::ostringstream text;
    text << value.m_dt;
    WriteNumberFormatted(value.m_dt, style, textColour, fillColour, borders, numberFormat,
                         text.str());
}

void COrvnFileWriterLibXLDirect::WriteFormatted(const std::string& text, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat,
                                                bool /*raw*/)
{
    int row = 0;
    int column = 0;
    if (!TargetCell(row, column))
        return;
    // Same two steps as WriteNumberFormatted: the text first without a format, then the look. The
    // style also reaches FinishCell, because bold and italic text needs a wider column.
    m_currentSheet->writeStr(row, column, text.c_str(), nullptr);
    SetCellAppearance(row, column, style, textColour, fillColour, borders, numberFormat);
    FinishCell(column, text, IsBold(style), IsItalic(style));
}

void COrvnFileWriterLibXLDirect::WriteFormatted(const char* text, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat,
                                                bool raw)
{
    WriteFormatted(std::string(text != nullptr ? text : ""), style, textColour, fillColour, borders,
                   numberFormat, raw);
}

void COrvnFileWriterLibXLDirect::WriteFormatted(const CDataGraphBaseTime& time, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    // The sample text is measured whatever number format the caller passes, so a longer format
    // does not widen the column further.
    WriteNumberFormatted(TimeDayNumber(time), style, textColour, fillColour, borders, numberFormat,
                         "00:00:00.0");
}

void COrvnFileWriterLibXLDirect::WriteFormatted(unsigned long value, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    WriteNumberFormatted(static_cast<double>(value), style, textColour, fillColour, borders,
                         numberFormat, std::to_string(value));
}

void COrvnFileWriterLibXLDirect::WriteFormatted(int value, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    WriteNumberFormatted(value, style, textColour, fillColour, borders, numberFormat,
                         std::to_string(value));
}

void COrvnFileWriterLibXLDirect::WriteFormatted(double value, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    // The measured text has four decimals whatever number format the caller chooses, as in the
    // unformatted overload.
    WriteNumberFormatted(value, style, textColour, fillColour, borders, numberFormat,
                         PoundText(value, 4));
}

void COrvnFileWriterLibXLDirect::WriteFormatted(float value, FontStyles style,
                                                std::uint32_t textColour, std::uint32_t fillColour,
                                                std::uint32_t borders, std::int32_t numberFormat)
{
    WriteNumberFormatted(static_cast<double>(value), style, textColour, fillColour, borders,
                         numberFormat, FloatText(value));
}

void COrvnFileWriterLibXLDirect::WriteEmptyFormatted(FontStyles style, std::uint32_t textColour,
                                                     std::uint32_t fillColour,
                                                     std::uint32_t borders)
{
    int row = 0;
    int column = 0;
    if (!TargetCell(row, column))
        return;
    m_currentSheet->writeBlank(row, column, nullptr);
    // The number format is fixed at 0 (General), as a blank has no value to display. Fill and
    // borders still show.
    m_currentSheet->setCellFormat(
        row, column, FindRegisteredFormat(style, textColour, fillColour, borders, 0, true));
    NextColumn();
}

void COrvnFileWriterLibXLDirect::WriteFormattedAsVALUE(const CDataGraphBaseTime& time,
                                                       FontStyles style, std::uint32_t textColour,
                                                       std::uint32_t fillColour,
                                                       std::uint32_t borders,
                                                       std::int32_t numberFormat)
{
    // The text from ValueText is already wrapped, so it goes to WriteFormatted and not to the
    // string overload of this method.
    WriteFormatted(ValueText(time), style, textColour, fillColour, borders, numberFormat, false);
}

void COrvnFileWriterLibXLDirect::WriteFormattedAsVALUE(const std::string& text, FontStyles style,
                                                       std::uint32_t textColour,
                                                       std::uint32_t fillColour,
                                                       std::uint32_t borders,
                                                       std::int32_t numberFormat)
{
    WriteFormatted(VALUEText(text), style, textColour, fillColour, borders, numberFormat, false);
}

void COrvnFileWriterLibXLDirect::WriteFormattedAsVALUE(const char* text, FontStyles style,
                                                       std::uint32_t textColour,
                                                       std::uint32_t fillColour,
                                                       std::uint32_t borders,
                                                       std::int32_t numberFormat)
{
    // A null text becomes VALUE("") in the cell.
    WriteFormattedAsVALUE(std::string(text != nullptr ? text : ""), style, textColour, fillColour,
                          borders, numberFormat);
}

// Searches the workbook's own sheets in order, so it also finds one that has no cursor in
// m_cursors. Null stands both for a missing workbook and for an unknown name, which lets callers
// test just the result.
CWorksheet* COrvnFileWriterLibXLDirect::GetNamedSheet(const std::string& name) const
{
    if (Book() == nullptr)
        return nullptr;
    for (int index = 0; index < Book()->sheetCount(); ++index)
    {
        CWorksheet* sheet = Book()->getSheet(index);
        // Sheet names in a workbook are unique without regard to letter case, so the comparison
        // ignores it too. strcasecmp works byte by byte and does not match the case of letters
        // stored in several bytes.
        if (sheet != nullptr && ::strcasecmp(sheet->name(), name.c_str()) == 0)
            return sheet;
    }
    return nullptr;
}

bool COrvnFileWriterLibXLDirect::AddWorksheet(const std::string& name, bool makeActive)
{
    if (Book() == nullptr)
        return false;
    if (GetNamedSheet(name) != nullptr)
    {
        // The result is not passed on: SetActiveWorksheet returns false for a sheet that is
        // already current, which is a success here.
        if (makeActive)
            SetActiveWorksheet(name);
        return true;
    }
    CWorksheet* sheet = Book()->addSheet(name.c_str());
    if (sheet == nullptr)
        return false;
    // The cursor has to be stored before the sheet is activated, because SetActiveWorksheet looks
    // it up in this map. Without it the sheet would be current but every write to it would be
    // skipped.
    m_cursors[sheet] = std::make_shared<WorkSheetCursor>();
    if (makeActive)
        SetActiveWorksheet(name);
    return true;
}

// Switches sheet and cursor together. False for the sheet already current means that nothing
// changed, not that writes would fail.
bool COrvnFileWriterLibXLDirect::SetActiveWorksheet(const std::string& name)
{
    CWorksheet* sheet = GetNamedSheet(name);
    if (sheet == nullptr || sheet == m_currentSheet)
        return false;
    m_currentSheet = sheet;
    const auto found = m_cursors.find(sheet);
    // The pointer is shared with the map, so moves made through m_currentCursor are still there
    // when the sheet is activated again. A sheet without an entry gets a null cursor, and
    // TargetCell then refuses its writes without counting them.
    m_currentCursor = found != m_cursors.end() ? found->second : nullptr;
    return true;
}

std::string COrvnFileWriterLibXLDirect::GetActiveWorksheet() const
{
    if (Book() == nullptr || m_currentSheet == nullptr)
        return std::string();
    return m_currentSheet->name();
}

bool COrvnFileWriterLibXLDirect::SetCurrentCell(const std::string& cellName)
{
    if (!m_currentCursor)
        return false;
    // A cell name is absolute, so the offsets are cleared before it is read. They stay cleared
    // when the name is refused, while the relative row and column keep their values.
    m_currentCursor->rowOffset = 0;
    m_currentCursor->columnOffset = 0;
    if (cellName.empty())
        return false;
    // Letters and digits are collected separately, which is why B12 and 12B lead to the same cell.
    std::string letters;
    std::uint64_t rowNumber = 0;
    bool hasDigits = false;
    for (const char raw : cellName)
    {
        // The inner cast is needed because toupper is undefined for negative values, which a plain
        // char above 127 may have.
        const auto ch = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(raw)));
        if (ch >= 'A' && ch <= 'Z')
        {
            letters += static_cast<char>(ch);
        }
        else if (ch >= '0' && ch <= '9')
        {
            hasDigits = true;
            rowNumber = rowNumber * 10 + (ch - '0');
            // Beyond every grid: refused rather than wrapped into a valid row.
            if (rowNumber > c_xlsxRowLimit)
                return false;
        }
        else
        {
            return false;
        }
    }
    // Zero-based column: B gives 1, AA gives (0 + 1) × 26 + 0 = 26 and ZZ gives 701. Later columns
    // can only be reached through the numeric overload. A two-letter column beyond the binary
    // format's 256 is refused by the grid check there.
    std::uint32_t column = 0;
    if (letters.size() == 1)
        column = static_cast<std::uint32_t>(letters[0] - 'A');
    else if (letters.size() == 2)
        column = static_cast<std::uint32_t>((letters[0] - 'A' + 1) * 26 + (letters[1] - 'A'));
    else
        return false;
    // Row numbers in names start at 1. Refusing 0 and a missing number keeps the subtraction below
    // from wrapping to a huge row; B12 becomes row 11, column 1.
    if (!hasDigits || rowNumber == 0)
        return false;
    return SetCurrentCell(static_cast<std::uint32_t>(rowNumber - 1), column);
}

bool COrvnFileWriterLibXLDirect::SetCurrentCell(std::uint32_t row, std::uint32_t column)
{
    if (!m_currentCursor)
        return false;
    // Row and column are relative, so the check includes the offsets: with a row offset of 10, row
    // 5 means absolute row 15. A refused move leaves the cursor as it was.
    if (!IsRealCell(std::uint64_t{m_currentCursor->rowOffset} + row,
                    std::uint64_t{m_currentCursor->columnOffset} + column))
        return false;
    m_currentCursor->row = row;
    m_currentCursor->column = column;
    // A successful move reopens a full sheet, so writes are accepted again from the new position.
    m_currentCursor->full = false;
    return true;
}

// Keeps the relative row and shifts it, so the next write lands on offset + row. Column 0 is
// passed to the check because only the row is in question.
bool COrvnFileWriterLibXLDirect::SetCurrentRowOffset(std::uint32_t offset)
{
    if (!m_currentCursor || !IsRealCell(std::uint64_t{offset} + m_currentCursor->row, 0))
        return false;
    m_currentCursor->rowOffset = offset;
    m_currentCursor->full = false;
    return true;
}

bool COrvnFileWriterLibXLDirect::SetCurrentColumnOffset(std::uint32_t offset)
{
    if (!m_currentCursor || !IsRealCell(0, std::uint64_t{offset} + m_currentCursor->column))
        return false;
    // Unlike the row offset, this leaves full as it is: shifting the column does not leave the
    // last row, so the sheet stays closed to writes.
    m_currentCursor->columnOffset = offset;
    return true;
}

std::uint32_t COrvnFileWriterLibXLDirect::GetCurrentRow() const
{
    return m_currentCursor ? m_currentCursor->row : 0;
}

std::uint32_t COrvnFileWriterLibXLDirect::GetCurrentColumn() const
{
    return m_currentCursor ? m_currentCursor->column : 0;
}

std::uint32_t COrvnFileWriterLibXLDirect::GetCurrentRowAbsolute() const
{
    // The sum cannot wrap, because each change of row or offset keeps it within the grid.
    return m_currentCursor ? m_currentCursor->rowOffset + m_currentCursor->row : 0;
}

std::uint32_t COrvnFileWriterLibXLDirect::GetCurrentColumnAbsolute() const
{
    return m_currentCursor ? m_currentCursor->columnOffset + m_currentCursor->column : 0;
}

std::uint32_t COrvnFileWriterLibXLDirect::GetCurrentRowMax() const
{
    if (Book() == nullptr || m_currentSheet == nullptr)
        return 0;
    return static_cast<std::uint32_t>(m_currentSheet->lastRow());
}

std::uint32_t COrvnFileWriterLibXLDirect::GetCurrentColumnMax() const
{
    if (Book() == nullptr || m_currentSheet == nullptr)
        return 0;
    return static_cast<std::uint32_t>(m_currentSheet->lastCol());
}

void COrvnFileWriterLibXLDirect::SetNamedSheetHiddenState(const std::string& name, bool hidden)
{
    // An unknown name or a missing workbook is passed over silently; the caller gets no sign of
    // it.
    if (CWorksheet* sheet = GetNamedSheet(name))
        sheet->setHidden(hidden ? Orvane::Platform::SHEETSTATE_HIDDEN
                                : Orvane::Platform::SHEETSTATE_VISIBLE);
}

// The column is an absolute index; the cursor's column offset is not added. Unlike autofit, this
// can also narrow a column.
void COrvnFileWriterLibXLDirect::SetColumnWidthPixels(int column, int pixels)
{
    if (Book() == nullptr || m_currentSheet == nullptr)
        return;
    // Equals (pixels − 5) divided by the average width of a zero. If eight zeros measure 56
    // pixels, 75 pixels give (600 − 40) / 56 = 10 characters. Values of 5 pixels or less come out
    // at zero or below and are held to 0.
    const double width = (8.0 * pixels - 40.0) / MeasureTextPixels("00000000");
    m_currentSheet->setCol(column, column, std::clamp(width, 0.0, kMaxColumnWidth), nullptr, false);
}

std::uint32_t COrvnFileWriterLibXLDirect::GetRGBForIndex(int colour) const
{
    if (Book() == nullptr)
        return kNoFill;
    return UnpackColour(static_cast<std::uint32_t>(colour));
}

// Replaces the cell's whole format, not single properties, so all parts of the look are passed
// together. Row and column are absolute, as TargetCell returns them.
void COrvnFileWriterLibXLDirect::SetCellAppearance(int row, int column, FontStyles style,
                                                   std::uint32_t textColour,
                                                   std::uint32_t fillColour, std::uint32_t borders,
                                                   std::int32_t numberFormat)
{
    if (Book() == nullptr || m_currentSheet == nullptr)
        return;
    m_currentSheet->setCellFormat(
        row, column,
        FindRegisteredFormat(style, textColour, fillColour, borders, numberFormat, true));
}

// Changes only the number format of a cell and keeps the rest of its look. The current format is
// copied into info, changed there and exchanged for a registered one; the format object itself is
// not edited, since other cells may share it.
void COrvnFileWriterLibXLDirect::SetCellStringFormat(int row, int column, std::int32_t numberFormat)
{
    if (Book() == nullptr || m_currentSheet == nullptr)
        return;
    CCellFormat* format = m_currentSheet->cellFormat(row, column);
    // A cell without a format, or one that already has this number format, is left alone.
    if (format == nullptr || format->numFormat() == numberFormat)
        return;
    LibXLCellFormatInfo info;
    ConvertLibXLFormatToCellFormatInfo(format, info);
    info.numberFormat = numberFormat;
    // When the registry yields no format, the cell keeps the one it has.
    if (CCellFormat* found = GetRegisteredFormat(GetCellFormatInfoRegistration(info)))
        m_currentSheet->setCellFormat(row, column, found);
}

} // namespace Orvane::Utility::FileWriters
