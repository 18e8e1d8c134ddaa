// COrvnFileWriterLibXLDirect: writes tables straight into workbook cells, one cursor per sheet,
// fitting columns, and saves the workbook as one file.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/OrvnFormattedFileWriterLibXLBase.h"
#include "orvane/platform/Worksheet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orvane::Utility::FileWriters
{

/// Where a sheet's next value goes: cell (rowOffset + row, columnOffset + column). `full` is set
/// once the sheet's last row has been ended; writes are then dropped until the cursor is moved.
struct WorkSheetCursor
{
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::uint32_t rowOffset = 0;
    std::uint32_t columnOffset = 0;
    bool full = false;
};

/// Writes a table into the cells of a workbook: numbers as numbers (two decimals for float and
/// double, whole numbers for int and unsigned long), texts as text cells, times as day fractions
/// with the format "hh:mm:ss.0"; formatted writes take their appearance from the format registry.
/// Each sheet made by `AddWorksheet` keeps its own cursor, so sheets can be filled in turn. While
/// autofit is on, a column widens to fit what is written (it never shrinks). Nothing reaches the
/// disk until `WriteBuffer`, which saves through a temporary file renamed over the target, so a
/// failed save keeps the old file.
///
/// Only real cells are written: rows below 1048576 (XML format) or 65536 (binary format), columns
/// below 16384 or 256. A line end on the last row (1048575, or 65534 for the binary format) keeps
/// the row and marks the sheet full: further writes to it are dropped and counted
/// (`GetDroppedWriteCount`) until the cursor is moved, so the last row is never overwritten.
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFileWriterLibXLDirect : public COrvnFormattedFileWriterLibXLBase
{
public:
    /// The workbook has no sheet: writes do nothing until `AddWorksheet` makes one current. An
    /// existing file of the name stays until a save replaces it.
    explicit COrvnFileWriterLibXLDirect(const std::string& fileName);
    /// Drops the cursors and releases the workbook without saving.
    ~COrvnFileWriterLibXLDirect() override;

    void Write(const CDataGraphBaseTime& time) override;
    void Write(const std::string& text, bool raw) override;
    void Write(const char* text, bool raw) override;
    void Write(unsigned long value) override;
    void Write(int value) override;
    void Write(double value) override;
    void Write(float value) override;
    /// A text cell VALUE("HH<sep>MM<sep>SS<decimal>t") with the locale's time and decimal
    /// separators.
    void WriteAsVALUE(const CDataGraphBaseTime& time) override;
    /// A text cell VALUE("<text>").
    void WriteAsVALUE(const std::string& text) override;
    void WriteAsVALUE(const char* text) override;
    /// The next row, column 0; on the last row the row stays and the sheet is marked full.
    void NewLine() override;
    /// A blank cell with the general format, not measured.
    void WriteEmpty() override;
    /// Saves the workbook under the file name; false without a workbook or when the save fails
    /// (the workbook stays and can be saved again). The progress callback is not used.
    bool WriteBuffer(Orvane::Utility::COrvnProgressInterface* progress) override;

    using COrvnFormattedFileWriterBase::WriteFormatted;
    /// A number cell of the amount (ten-thousandths ÷ 10000).
    void WriteFormatted(const COleCurrency& value, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    /// A number cell of the day count.
    void WriteFormatted(const COleDateTime& value, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    void WriteFormatted(const std::string& text, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders, std::int32_t numberFormat,
                        bool raw) override;
    void WriteFormatted(const char* text, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders, std::int32_t numberFormat,
                        bool raw) override;
    /// A time cell with the caller's number format.
    void WriteFormatted(const CDataGraphBaseTime& time, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    void WriteFormatted(unsigned long value, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    void WriteFormatted(int value, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    void WriteFormatted(double value, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    void WriteFormatted(float value, FontStyles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders,
                        std::int32_t numberFormat) override;
    /// A blank cell of that appearance with number format 0.
    void WriteEmptyFormatted(FontStyles style, std::uint32_t textColour, std::uint32_t fillColour,
                             std::uint32_t borders) override;
    void WriteFormattedAsVALUE(const CDataGraphBaseTime& time, FontStyles style,
                               std::uint32_t textColour, std::uint32_t fillColour,
                               std::uint32_t borders, std::int32_t numberFormat) override;
    void WriteFormattedAsVALUE(const std::string& text, FontStyles style, std::uint32_t textColour,
                               std::uint32_t fillColour, std::uint32_t borders,
                               std::int32_t numberFormat) override;
    void WriteFormattedAsVALUE(const char* text, FontStyles style, std::uint32_t textColour,
                               std::uint32_t fillColour, std::uint32_t borders,
                               std::int32_t numberFormat) override;

    /// Adds a sheet with its own cursor at A1 (an existing name in any letter case is reused and
    /// adds nothing); makes it current when asked. False when the workbook refuses the name
    /// (empty, over 31 characters, holding []:*?/\ or starting or ending with an apostrophe).
    bool AddWorksheet(const std::string& name, bool makeActive) override;
    /// Makes the named sheet (any letter case) current with its cursor where it stopped; false
    /// without a workbook, for an unknown name or the sheet already current.
    bool SetActiveWorksheet(const std::string& name) override;
    /// The current sheet's name, "" when none.
    std::string GetActiveWorksheet() const;
    /// Clears both offsets of the current cursor, then moves it to a cell name of one or two
    /// letters and a row number (B12, 12B, AA1); false for other names, a row of 0, rows or
    /// columns beyond the grid, or without a cursor.
    bool SetCurrentCell(const std::string& cellName) override;
    /// Moves the cursor; false without a cursor or when offset + index is not a cell of the grid.
    bool SetCurrentCell(std::uint32_t row, std::uint32_t column) override;
    /// Sets the row offset; false without a cursor or when offset + row is not a row of the grid.
    bool SetCurrentRowOffset(std::uint32_t offset);
    /// Sets the column offset; false without a cursor or when offset + column is not a column.
    bool SetCurrentColumnOffset(std::uint32_t offset);
    /// The cursor's row and column, relative and absolute; 0 without a cursor.
    std::uint32_t GetCurrentRow() const;
    std::uint32_t GetCurrentColumn() const;
    std::uint32_t GetCurrentRowAbsolute() const;
    std::uint32_t GetCurrentColumnAbsolute() const;
    /// The current sheet's last used row and column as the workbook reports them (one past the
    /// last holding a cell); 0 without a current sheet.
    std::uint32_t GetCurrentRowMax() const;
    std::uint32_t GetCurrentColumnMax() const;
    /// Hides or shows the named sheet (any letter case). A workbook whose sheets are all hidden is
    /// still saved with its first sheet shown.
    void SetNamedSheetHiddenState(const std::string& name, bool hidden) override;
    /// Sets the column of the current sheet to (8 × pixels − 40) ÷ the width of "00000000" in
    /// the measuring font, in characters (held to 0 to 255).
    void SetColumnWidthPixels(int column, int pixels) override;
    /// A workbook colour as red + green × 256 + blue × 65536; 0xFFFFFF without a workbook.
    std::uint32_t GetRGBForIndex(int colour) const;
    /// The number of writes dropped because their sheet was full.
    std::uint64_t GetDroppedWriteCount() const { return m_droppedWrites; }

private:
    /// The cell a write goes to; false (nothing to write) without a sheet or cursor, or when the
    /// sheet is full (the write is counted as dropped).
    bool TargetCell(int& row, int& column);
    /// Fits the column to the measured text when autofit is on, then advances.
    void FinishCell(int column, const std::string& measured, bool bold, bool italic);
    void NextColumn();
    bool IsRealCell(std::uint64_t row, std::uint64_t column) const;
    void WriteNumber(double value, Orvane::Platform::CCellFormat* format,
                     const std::string& measured);
    void WriteNumberFormatted(double value, FontStyles style, std::uint32_t textColour,
                              std::uint32_t fillColour, std::uint32_t borders,
                              std::int32_t numberFormat, const std::string& measured);
    std::string ValueText(const CDataGraphBaseTime& time) const;
    Orvane::Platform::CWorksheet* GetNamedSheet(const std::string& name) const;
    void SetCellAppearance(int row, int column, FontStyles style, std::uint32_t textColour,
                           std::uint32_t fillColour, std::uint32_t borders,
                           std::int32_t numberFormat);
    void SetCellStringFormat(int row, int column, std::int32_t numberFormat);

    std::map<Orvane::Platform::CWorksheet*, std::shared_ptr<WorkSheetCursor>> m_cursors;
    Orvane::Platform::CWorksheet* m_currentSheet = nullptr;
    std::shared_ptr<WorkSheetCursor> m_currentCursor;
    std::int32_t m_timeNumberFormat = -1;
    Orvane::Platform::CCellFormat* m_timeFormat = nullptr;
    Orvane::Platform::CCellFormat* m_generalFormat = nullptr;
    Orvane::Platform::CCellFormat* m_wholeNumberFormat = nullptr;
    Orvane::Platform::CCellFormat* m_twoDecimalsFormat = nullptr;
    std::uint64_t m_droppedWrites = 0;
};

} // namespace Orvane::Utility::FileWriters
