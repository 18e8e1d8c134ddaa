// Tests of CWorksheet's cells, extent, column widths and visibility.
#include "orvane/platform/Workbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorkbookTestSupport.h"

namespace
{

using namespace Orvane::Platform;

using BookPtr = Orvane::Test::WorkbookPtr;

// Covers the reads that fit a cell's type and those that do not, which give an empty result and no
// conversion.
TEST(WorksheetTest, CellsKeepTheirTypeValueAndFormat)
{
    BookPtr book(xlCreateXMLBookA());
    CWorksheet* sheet = book->addSheet("S");
    CCellFormat* format = book->addFormat();
    ASSERT_TRUE(sheet->writeNum(0, 0, 1.5, format));
    ASSERT_TRUE(sheet->writeStr(0, 1, "text \xE2\x82\xAC"));
    ASSERT_TRUE(sheet->writeBool(0, 2, true));
    ASSERT_TRUE(sheet->writeBlank(0, 3, format));
    EXPECT_EQ(CELLTYPE_NUMBER, sheet->cellType(0, 0));
    EXPECT_EQ(CELLTYPE_STRING, sheet->cellType(0, 1));
    EXPECT_EQ(CELLTYPE_BOOLEAN, sheet->cellType(0, 2));
    EXPECT_EQ(CELLTYPE_BLANK, sheet->cellType(0, 3));
    EXPECT_EQ(CELLTYPE_EMPTY, sheet->cellType(0, 4));
    // A row that was never written and a negative index both count as empty, so callers may ask
    // about any position.
    EXPECT_EQ(CELLTYPE_EMPTY, sheet->cellType(7, 0));
    EXPECT_EQ(CELLTYPE_EMPTY, sheet->cellType(-1, 0));
    CCellFormat* read = nullptr;
    EXPECT_EQ(1.5, sheet->readNum(0, 0, &read));
    EXPECT_EQ(format, read);
    EXPECT_STREQ("text \xE2\x82\xAC", sheet->readStr(0, 1, &read));
    // The format is handed out for a cell without one as well: the pointer still held the format
    // of the cell read before and must be reset to null.
    EXPECT_EQ(nullptr, read);
    // A number is not turned into a text, nor a text into a number: the one gives null, and the
    // other, two lines below, gives 0.0.
    EXPECT_EQ(nullptr, sheet->readStr(0, 0));
    EXPECT_TRUE(sheet->readBool(0, 2));
    EXPECT_EQ(0.0, sheet->readNum(0, 1));
    EXPECT_EQ(format, sheet->cellFormat(0, 3));
    EXPECT_FALSE(sheet->isFormula(0, 0));

    // Overwriting changes type and value in place.
    ASSERT_TRUE(sheet->writeStr(0, 0, "now text"));
    EXPECT_EQ(CELLTYPE_STRING, sheet->cellType(0, 0));
    // The new write passed no format, so the old one is dropped and not carried over.
    EXPECT_EQ(nullptr, sheet->cellFormat(0, 0));
    EXPECT_FALSE(sheet->writeStr(0, 0, nullptr));
    // writeStr takes the cell type as its last argument and refuses one that is not for texts.
    EXPECT_FALSE(sheet->writeStr(0, 0, "x", nullptr, CELLTYPE_NUMBER));
}

TEST(WorksheetTest, CellsWrittenOutOfOrderAreFoundByColumn)
{
    BookPtr book(xlCreateXMLBookA());
    CWorksheet* sheet = book->addSheet("S");
    // Neither ascending nor descending, and with 2 twice, so a cell must be put between others,
    // before all of them, and over one that exists.
    const int cols[] = {9, 2, 5, 0, 7, 2};
    for (int col : cols)
        sheet->writeNum(3, col, col * 10.0);
    for (int col : {0, 2, 5, 7, 9})
        EXPECT_EQ(col * 10.0, sheet->readNum(3, col));
    // Looking for a column between two written ones must not return a neighbour.
    EXPECT_EQ(CELLTYPE_EMPTY, sheet->cellType(3, 1));
}

TEST(WorksheetTest, ExtentCountsValuesAndBlanksOnePastTheLast)
{
    BookPtr book(xlCreateBookA());
    CWorksheet* sheet = book->addSheet("S");
    // A sheet without cells has the empty range 0 to 0, so a loop from first to last runs zero
    // times.
    EXPECT_EQ(0, sheet->firstRow());
    EXPECT_EQ(0, sheet->lastRow());
    EXPECT_EQ(0, sheet->firstCol());
    EXPECT_EQ(0, sheet->lastCol());
    sheet->writeNum(4, 6, 1.0);
    EXPECT_EQ(4, sheet->firstRow());
    EXPECT_EQ(5, sheet->lastRow());
    EXPECT_EQ(6, sheet->firstCol());
    EXPECT_EQ(7, sheet->lastCol());
    // A blank counts like a value: row 10 moves the end to 11 and column 2 moves the start from 6
    // to 2, while the end of the columns stays at 7.
    sheet->writeBlank(10, 2, book->addFormat());
    EXPECT_EQ(11, sheet->lastRow());
    EXPECT_EQ(2, sheet->firstCol());
    EXPECT_EQ(7, sheet->lastCol());
    // A format set on an empty cell makes it a blank cell.
    sheet->setCellFormat(12, 8, book->format(0));
    EXPECT_EQ(CELLTYPE_BLANK, sheet->cellType(12, 8));
    EXPECT_EQ(13, sheet->lastRow());
    EXPECT_EQ(9, sheet->lastCol());
}

// The limits depend on the format the workbook was made for: 1048576 rows by 16384 columns for
// .xlsx, 65536 by 256 for .xls. The cases take the last cell and the first one past it in each
// direction.
TEST(WorksheetTest, WritesOutsideTheGridOfTheFormatAreRefused)
{
    struct Case
    {
        const char* name;
        bool xml;
        int row, col;
        bool accepted;
    };
    const Case cases[] = {
        {"xlsx last cell", true, 1048575, 16383, true}, {"xlsx row past", true, 1048576, 0, false},
        {"xlsx col past", true, 0, 16384, false},       {"xls last cell", false, 65535, 255, true},
        {"xls row past", false, 65536, 0, false},       {"xls col past", false, 0, 256, false},
        {"negative row", false, -1, 0, false},          {"negative col", true, 0, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BookPtr book(c.xml ? xlCreateXMLBookA() : xlCreateBookA());
        CWorksheet* sheet = book->addSheet("S");
        EXPECT_EQ(c.accepted, sheet->writeNum(c.row, c.col, 1.0));
        EXPECT_EQ(c.accepted, sheet->writeBlank(c.row, c.col));
        if (!c.accepted)
        {
            // The sheet's methods only return false; the reason is kept by the workbook, whose
            // message is "ok" as long as nothing has failed.
            EXPECT_STRNE("ok", book->errorMessage());
        }
    }
}

TEST(WorksheetTest, AFormatOfAnotherWorkbookIsRefused)
{
    BookPtr book(xlCreateXMLBookA());
    BookPtr other(xlCreateXMLBookA());
    CWorksheet* sheet = book->addSheet("S");
    // A format belongs to the workbook that made it. The refused write must leave the cell empty,
    // not write the value without its format.
    EXPECT_FALSE(sheet->writeNum(0, 0, 1.0, other->addFormat()));
    EXPECT_EQ(CELLTYPE_EMPTY, sheet->cellType(0, 0));
    EXPECT_FALSE(sheet->setCol(0, 0, 10.0, other->format(0)));
}

TEST(WorksheetTest, ColumnWidthsDefaultAndAreSetOverRanges)
{
    BookPtr book(xlCreateXMLBookA());
    CWorksheet* sheet = book->addSheet("S");
    EXPECT_DOUBLE_EQ(8.43, sheet->colWidth(0));
    // Both ends of the range belong to it: columns 2 and 4 get the width, 5 keeps the default.
    EXPECT_TRUE(sheet->setCol(2, 4, 20.5));
    EXPECT_DOUBLE_EQ(20.5, sheet->colWidth(2));
    EXPECT_DOUBLE_EQ(20.5, sheet->colWidth(4));
    EXPECT_DOUBLE_EQ(8.43, sheet->colWidth(5));
    // Setting one column inside an earlier range changes that column alone; its neighbour 2 stays
    // visible.
    EXPECT_TRUE(sheet->setCol(3, 3, 5.0, nullptr, true));
    EXPECT_TRUE(sheet->colHidden(3));
    EXPECT_FALSE(sheet->colHidden(2));
    EXPECT_DOUBLE_EQ(5.0, sheet->colWidth(3));
    // Refused are a range that ends before it starts, a column past the last one (16383), a
    // negative width and a width of 256.
    EXPECT_FALSE(sheet->setCol(4, 3, 1.0));
    EXPECT_FALSE(sheet->setCol(0, 16384, 1.0));
    EXPECT_FALSE(sheet->setCol(0, 0, -1.0));
    EXPECT_FALSE(sheet->setCol(0, 0, 256.0));
}

TEST(WorksheetTest, HiddenStateIsKept)
{
    BookPtr book(xlCreateBookA());
    CWorksheet* sheet = book->addSheet("S");
    EXPECT_EQ(SHEETSTATE_VISIBLE, sheet->hidden());
    EXPECT_TRUE(sheet->setHidden(SHEETSTATE_HIDDEN));
    EXPECT_EQ(SHEETSTATE_HIDDEN, sheet->hidden());
    // A value outside the enumeration is refused and the state set before stays.
    EXPECT_FALSE(sheet->setHidden(static_cast<ESheetState>(7)));
    EXPECT_EQ(SHEETSTATE_HIDDEN, sheet->hidden());
}

TEST(WorksheetTest, DatesAreNumbersWithADateFormat)
{
    BookPtr book(xlCreateXMLBookA());
    CWorksheet* sheet = book->addSheet("S");
    struct Case
    {
        const char* code; // null: built-in id below
        // Read only when code is null; the rows with a code leave it at 0.
        int builtin;
        bool date;
    };
    // The custom codes try letters that look like a date but are not: the d in quotes, after a
    // backslash and in the colour [Red]. A bracket is not simply skipped either, since [h] counts
    // hours, while the locale in [$-409] leaves the decision to the d-mmm after it.
    const Case cases[] = {
        {nullptr, 14, true},     {nullptr, 22, true},       {nullptr, 47, true},
        {nullptr, 0, false},     {nullptr, 2, false},       {nullptr, 49, false},
        {"hh:mm:ss.0", 0, true}, {"yyyy-mm-dd", 0, true},   {"[h]:mm", 0, true},
        {"0.00\"d\"", 0, false}, {"[Red]0.00", 0, false},   {"#,##0;[Red]-#,##0", 0, false},
        {"\\d0", 0, false},      {"[$-409]d-mmm", 0, true},
    };
    int col = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code ? c.code : std::to_string(c.builtin));
        CCellFormat* format = book->addFormat();
        ASSERT_TRUE(format->setNumFormat(c.code ? book->addCustomNumFormat(c.code) : c.builtin));
        // The number is the same in each case, so only the format can decide the answer.
        sheet->writeNum(0, col, 45000.0, format);
        EXPECT_EQ(c.date, sheet->isDate(0, col));
        ++col;
    }
    // A text is never a date, whatever format its cell has.
    sheet->writeStr(1, 0, "x", book->format(1));
    EXPECT_FALSE(sheet->isDate(1, 0));
}

} // namespace
