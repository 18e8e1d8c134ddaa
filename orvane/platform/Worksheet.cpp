// CWorksheet: cells kept per row, sorted by column, so that rows written in order append.
#include "orvane/platform/Worksheet.h"

#include "orvane/platform/Workbook.h"
#include "orvane/platform/internal/SpreadsheetTables.h"

#include <algorithm>
#include <climits>

namespace Orvane::Platform
{

// Stores a sheet's cells in one vector per row, indexed by row number and sorted by column, so
// lookups use a binary search. The write methods go through `place`, which checks limits and
// format ownership, finds or creates the cell and leaves its type and value to the caller. The
// read methods go through `find` and test the cell's type before using its value. Texts live in
// the workbook's string pool, and errors are recorded in the workbook too. Column settings are
// kept apart from the cells.
CWorksheet::CWorksheet(CWorkbook* book, std::string name) : m_book(book), m_name(std::move(name)) {}

// Null means that no cell was stored there, which differs from a stored blank cell. The row is
// checked against the rows in use, not the sheet limit, so any position can be asked for.
const CWorksheet::SCell* CWorksheet::find(int row, int col) const
{
    if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    const std::vector<SCell>& cells = m_rows[static_cast<std::size_t>(row)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const SCell& cell, int c) { return cell.col < c; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

// A null format passes, meaning none. Cells keep plain pointers, so a format of another workbook
// could be destroyed while still in use here.
bool CWorksheet::checkFormat(const CCellFormat* format)
{
    if (!m_book->ownsFormat(format))
        return m_book->fail("the format belongs to another workbook");
    return true;
}

// The checks come before any change, so a refused write leaves the sheet as it was. The returned
// pointer is for immediate use: a later insertion into the same row can move its cells.
CWorksheet::SCell* CWorksheet::place(int row, int col, CCellFormat* format)
{
    // Limits are counts and positions start at 0, so the last XML row is 1048575 and the last
    // binary one 65535.
    const int rowLimit = m_book->isXml() ? 1048576 : 65536;
    const int colLimit = m_book->isXml() ? 16384 : 256;
    if (row < 0 || col < 0 || row >= rowLimit || col >= colLimit)
    {
        m_book->fail("the cell (" + std::to_string(row) + ", " + std::to_string(col) +
                     ") is outside the sheet");
        return nullptr;
    }
    if (!checkFormat(format))
        return nullptr;
    // Rows skipped over become empty vectors: a first write to row 9 creates ten rows, nine of
    // them without cells. The range methods therefore have to skip empty rows.
    if (static_cast<std::size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<std::size_t>(row) + 1);
    std::vector<SCell>& cells = m_rows[static_cast<std::size_t>(row)];
    auto it = cells.end();
    // When the column lies beyond the last one stored, the search is skipped and the cell is
    // appended. With columns 0, 2 and 5 stored, column 7 goes to the end, while column 3 is
    // searched for and inserted before 5.
    if (!cells.empty() && cells.back().col >= col)
        it = std::lower_bound(cells.begin(), cells.end(), col,
                              [](const SCell& cell, int c) { return cell.col < c; });
    if (it == cells.end() || it->col != col)
    {
        it = cells.insert(it, SCell{col, CELLTYPE_BLANK, false, nullptr, 0.0, 0});
        ++m_cellCount;
    }
    // Overwriting a cell replaces its format even with null, and it stops being a formula.
    it->format = format;
    it->formula = false;
    return &*it;
}

ECellType CWorksheet::cellType(int row, int col) const
{
    const SCell* cell = find(row, col);
    return cell ? cell->type : CELLTYPE_EMPTY;
}

bool CWorksheet::isFormula(int row, int col) const
{
    const SCell* cell = find(row, col);
    return cell && cell->formula;
}

// Dates are stored as plain numbers, so only the number format can tell them apart: first by its
// built-in id, then by the text of its code. A number without a format is not a date.
bool CWorksheet::isDate(int row, int col) const
{
    const SCell* cell = find(row, col);
    if (!cell || cell->type != CELLTYPE_NUMBER || !cell->format)
        return false;
    const int id = cell->format->numFormat();
    if (SpreadsheetTables::IsBuiltinDateFormat(id))
        return true;
    const char* code = m_book->numFormatCode(id);
    return code && SpreadsheetTables::IsDateFormatCode(code);
}

double CWorksheet::readNum(int row, int col, CCellFormat** format) const
{
    const SCell* cell = find(row, col);
    // The format is reported even when the type does not match and the value returned is just 0.
    if (format)
        *format = cell ? cell->format : nullptr;
    // Booleans and error cells keep their value in the same `number` field, so they can be read
    // here too.
    if (!cell || (cell->type != CELLTYPE_NUMBER && cell->type != CELLTYPE_BOOLEAN &&
                  cell->type != CELLTYPE_ERROR))
        return 0.0;
    return cell->number;
}

const char* CWorksheet::readStr(int row, int col, CCellFormat** format) const
{
    const SCell* cell = find(row, col);
    if (format)
        *format = cell ? cell->format : nullptr;
    // The type test also guards the index: a cell that once held text keeps its old `text` after
    // `writeNum`, and must not be read through it.
    if (!cell || cell->type != CELLTYPE_STRING)
        return nullptr;
    return m_book->stringAt(cell->text).c_str();
}

bool CWorksheet::readBool(int row, int col, CCellFormat** format) const
{
    const SCell* cell = find(row, col);
    if (format)
        *format = cell ? cell->format : nullptr;
    return cell && (cell->type == CELLTYPE_BOOLEAN || cell->type == CELLTYPE_NUMBER) &&
           cell->number != 0.0;
}

bool CWorksheet::writeStr(int row, int col, const char* value, CCellFormat* format, ECellType type)
{
    // Refused before `place`, so an existing cell is not changed.
    if (value == nullptr || type != CELLTYPE_STRING)
        return m_book->fail("a text cell needs a text");
    SCell* cell = place(row, col, format);
    if (!cell)
        return false;
    cell->type = CELLTYPE_STRING;
    cell->text = m_book->internString(value);
    cell->number = 0.0;
    return true;
}

bool CWorksheet::writeNum(int row, int col, double value, CCellFormat* format)
{
    SCell* cell = place(row, col, format);
    if (!cell)
        return false;
    cell->type = CELLTYPE_NUMBER;
    cell->number = value;
    return true;
}

bool CWorksheet::writeBool(int row, int col, bool value, CCellFormat* format)
{
    SCell* cell = place(row, col, format);
    if (!cell)
        return false;
    cell->type = CELLTYPE_BOOLEAN;
    cell->number = value ? 1.0 : 0.0;
    return true;
}

bool CWorksheet::writeBlank(int row, int col, CCellFormat* format)
{
    SCell* cell = place(row, col, format);
    if (!cell)
        return false;
    cell->type = CELLTYPE_BLANK;
    cell->number = 0.0;
    return true;
}

CCellFormat* CWorksheet::cellFormat(int row, int col) const
{
    const SCell* cell = find(row, col);
    return cell ? cell->format : nullptr;
}

bool CWorksheet::setCellFormat(int row, int col, CCellFormat* format)
{
    const SCell* existing = find(row, col);
    if (existing)
    {
        if (!checkFormat(format))
            return false;
        // Only the format changes here; going through `place` would also clear the formula mark.
        // The cell belongs to this sheet, which is not const in this method, so the cast is
        // allowed.
        const_cast<SCell*>(existing)->format = format;
        return true;
    }
    return writeBlank(row, col, format);
}

double CWorksheet::colWidth(int col) const
{
    const auto it = m_columns.find(col);
    return it != m_columns.end() ? it->second.width : 8.43;
}

bool CWorksheet::colHidden(int col) const
{
    const auto it = m_columns.find(col);
    return it != m_columns.end() && it->second.hidden;
}

CCellFormat* CWorksheet::colFormat(int col) const
{
    const auto it = m_columns.find(col);
    return it != m_columns.end() ? it->second.format : nullptr;
}

bool CWorksheet::setCol(int colFirst, int colLast, double width, CCellFormat* format, bool hidden)
{
    const int colLimit = m_book->isXml() ? 16384 : 256;
    if (colFirst < 0 || colLast < colFirst || colLast >= colLimit)
        return m_book->fail("the column range is outside the sheet");
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(width >= 0.0 && width <= 255.0))
        return m_book->fail("a column width must be 0 to 255 characters");
    if (!checkFormat(format))
        return false;
    // Each column gets its own entry, replacing an earlier one whole: width, format and hidden
    // state are not merged.
    for (int col = colFirst; col <= colLast; ++col)
        m_columns[col] = SColumn{width, format, hidden};
    return true;
}

int CWorksheet::firstRow() const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (!m_rows[row].empty())
            return static_cast<int>(row);
    return 0;
}

// One past the last row with cells, so a single cell in row 4 gives `firstRow` 4 and `lastRow` 5.
// A sheet without cells gives 0 for both.
int CWorksheet::lastRow() const
{
    for (std::size_t row = m_rows.size(); row > 0; --row)
        if (!m_rows[row - 1].empty())
            return static_cast<int>(row);
    return 0;
}

// Rows are sorted by column, so the front cell of each is enough; `lastCol` uses the back cell the
// same way.
int CWorksheet::firstCol() const
{
    int first = INT_MAX;
    for (const std::vector<SCell>& cells : m_rows)
        if (!cells.empty())
            first = std::min(first, cells.front().col);
    return first == INT_MAX ? 0 : first;
}

int CWorksheet::lastCol() const
{
    int last = 0;
    for (const std::vector<SCell>& cells : m_rows)
        if (!cells.empty())
            last = std::max(last, cells.back().col + 1);
    return last;
}

bool CWorksheet::setHidden(ESheetState state)
{
    // An enum parameter can carry a value cast from any integer, so the three known states are
    // tested by name.
    if (state != SHEETSTATE_VISIBLE && state != SHEETSTATE_HIDDEN && state != SHEETSTATE_VERYHIDDEN)
        return m_book->fail("unknown sheet state");
    m_state = state;
    return true;
}

} // namespace Orvane::Platform
