// CWorksheet: one sheet of a workbook: its cells, their formats, column widths and visibility.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Platform
{

class CCellFormat;
class CWorkbook;

/// What a cell holds.
enum ECellType : std::int32_t
{
    CELLTYPE_EMPTY = 0,
    CELLTYPE_NUMBER = 1,
    CELLTYPE_STRING = 2,
    CELLTYPE_BOOLEAN = 3,
    CELLTYPE_BLANK = 4,
    CELLTYPE_ERROR = 5
};

/// Visibility of a sheet.
enum ESheetState : std::int32_t
{
    SHEETSTATE_VISIBLE = 0,
    SHEETSTATE_HIDDEN = 1,
    SHEETSTATE_VERYHIDDEN = 2
};

/// A sheet owned by its workbook; the pointer stays valid until the sheet is deleted or the
/// workbook is released (a loaded workbook's sheets go when it is released or loaded again).
/// Rows and columns count from 0. Writes outside the workbook's grid (1048576 rows by 16384
/// columns for the XML workbook format, 65536 by 256 for the binary format) fail with false and
/// set the workbook's error text. Not thread-safe.
class ORVANE_API CWorksheet
{
public:
    CWorksheet(const CWorksheet&) = delete;
    CWorksheet& operator=(const CWorksheet&) = delete;

    /// The sheet's name (UTF-8). Not thread-safe.
    const char* name() const { return m_name.c_str(); }

    /// What the cell holds; CELLTYPE_EMPTY where nothing was written. Not thread-safe.
    ECellType cellType(int row, int col) const;
    /// True when the cell's value is the cached result of a formula (loaded files only).
    /// Not thread-safe.
    bool isFormula(int row, int col) const;
    /// True when the cell holds a number whose number format shows a date or a time.
    /// Not thread-safe.
    bool isDate(int row, int col) const;
    /// The number of a number or boolean cell (1 or 0), the error code of an error cell, else 0;
    /// `format` (when given) receives the cell's format or null. Not thread-safe.
    double readNum(int row, int col, CCellFormat** format = nullptr) const;
    /// The text of a string cell, valid until the workbook is released; null for other cells.
    /// Not thread-safe.
    const char* readStr(int row, int col, CCellFormat** format = nullptr) const;
    /// The value of a boolean cell (a number cell is true when not 0); false for other cells.
    /// Not thread-safe.
    bool readBool(int row, int col, CCellFormat** format = nullptr) const;

    /// Puts a text (UTF-8) into a cell, with a format of this workbook or null (the default).
    /// `type` must be CELLTYPE_STRING; null text or another type is refused. Not thread-safe.
    bool writeStr(int row, int col, const char* value, CCellFormat* format = nullptr,
                  ECellType type = CELLTYPE_STRING);
    /// Puts a number into a cell. Not thread-safe.
    bool writeNum(int row, int col, double value, CCellFormat* format = nullptr);
    /// Puts a boolean into a cell. Not thread-safe.
    bool writeBool(int row, int col, bool value, CCellFormat* format = nullptr);
    /// Makes the cell blank (a cell with a format but no value). Not thread-safe.
    bool writeBlank(int row, int col, CCellFormat* format = nullptr);

    /// The cell's format, null when the cell is empty or has the default format. Not thread-safe.
    CCellFormat* cellFormat(int row, int col) const;
    /// Sets a cell's format; an empty cell becomes blank. Not thread-safe.
    bool setCellFormat(int row, int col, CCellFormat* format);

    /// The column's width in characters of the default font's digit; 8.43 for a column never set.
    /// Not thread-safe.
    double colWidth(int col) const;
    /// True when the column was set hidden. Not thread-safe.
    bool colHidden(int col) const;
    /// The format given to the column, or null. Not thread-safe.
    CCellFormat* colFormat(int col) const;
    /// Sets the width (0 to 255 characters), format and hidden state of columns first to last.
    /// Not thread-safe.
    bool setCol(int colFirst, int colLast, double width, CCellFormat* format = nullptr,
                bool hidden = false);

    /// The first row holding a cell (values and blanks alike); 0 for an empty sheet.
    /// Not thread-safe.
    int firstRow() const;
    /// One past the last row holding a cell; 0 for an empty sheet. Not thread-safe.
    int lastRow() const;
    /// The first column holding a cell; 0 for an empty sheet. Not thread-safe.
    int firstCol() const;
    /// One past the last column holding a cell; 0 for an empty sheet. Not thread-safe.
    int lastCol() const;

    /// The sheet's visibility. Not thread-safe.
    ESheetState hidden() const { return m_state; }
    /// Sets the visibility; values other than the three states are refused. Not thread-safe.
    bool setHidden(ESheetState state);

private:
    friend class CWorkbook;
    CWorksheet(CWorkbook* book, std::string name);

    struct SCell
    {
        std::int32_t col;
        ECellType type;
        bool formula;
        CCellFormat* format;
        double number;
        std::uint32_t text;
    };
    struct SColumn
    {
        double width;
        CCellFormat* format;
        bool hidden;
    };

    const SCell* find(int row, int col) const;
    SCell* place(int row, int col, CCellFormat* format);
    bool checkFormat(const CCellFormat* format);

    CWorkbook* m_book;
    std::string m_name;
    ESheetState m_state = SHEETSTATE_VISIBLE;
    std::vector<std::vector<SCell>> m_rows;
    std::size_t m_cellCount = 0;
    std::map<int, SColumn> m_columns;
};

} // namespace Orvane::Platform
