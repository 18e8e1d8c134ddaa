// Tests of loading workbooks written by other producers, and of refusing hostile files.
#include "orvane/platform/Workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "WorkbookTestSupport.h"
#include "tests/support/TempDir.h"

namespace
{

using namespace Orvane::Platform;

using BookPtr = Orvane::Test::WorkbookPtr;

// The directory is a compile-time setting, so the tests run from whatever working directory.
std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/workbooks/" + name;
}

// Every sheet's name and state, then each cell as reference, type letter and value.
std::string Describe(const CWorkbook& book)
{
    std::ostringstream out;
    for (int i = 0; i < book.sheetCount(); ++i)
    {
        const CWorksheet* sheet = book.getSheet(i);
        out << sheet->name() << (sheet->hidden() == SHEETSTATE_VISIBLE ? "" : " (hidden)") << ":";
        // The last row and column are one past the used range, so a sheet without cells runs no
        // pass and prints just its name.
        for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row)
        {
            for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col)
            {
                const ECellType type = sheet->cellType(row, col);
                // An empty cell is left out, but a blank one, which has a format and no value, is
                // printed as "_".
                if (type == CELLTYPE_EMPTY)
                    continue;
                // Indexes count from 0 and references from 1, so row 2, column 0 is A3. A single
                // letter covers the columns up to Z, index 25.
                out << " " << static_cast<char>('A' + col) << row + 1 << "=";
                char number[32];
                // Formatted before the type is known, because both numbers and error codes print
                // it. "%g" keeps six significant digits, just enough for 43831.5.
                std::snprintf(number, sizeof number, "%g", sheet->readNum(row, col));
                switch (type)
                {
                case CELLTYPE_NUMBER:
                    out << number << (sheet->isDate(row, col) ? "d" : "");
                    break;
                case CELLTYPE_STRING:
                    out << "'" << sheet->readStr(row, col) << "'";
                    break;
                case CELLTYPE_BOOLEAN:
                    out << (sheet->readBool(row, col) ? "TRUE" : "FALSE");
                    break;
                case CELLTYPE_BLANK:
                    out << "_";
                    break;
                case CELLTYPE_ERROR:
                    out << "#" << number;
                    break;
                // Skipped above already. The case is there so that the switch names this
                // enumerator too.
                case CELLTYPE_EMPTY:
                    break;
                }
                // Comes after the value and is independent of its type, so a formula with a number
                // prints as 2.5f, one with text as 'ab'f and one without a value as _f.
                if (sheet->isFormula(row, col))
                    out << "f";
            }
        }
        out << "\n";
    }
    return out.str();
}

TEST(WorkbookLoadTest, FilesOfOtherProducersLoadWithNamesInOrderAndTheirValues)
{
    struct Case
    {
        const char* file;
        const char* expected;
    };
    // A "d" after a number marks a date, kept as a count of days: in 43831.5d the half is noon.
    // "#" stands before an error code. Sheets without cells, such as Gamma, still have their line,
    // which shows that they were loaded and in which place.
    const Case cases[] = {
        {"xlsxwriter.xlsx",
         "First: A1='Name' B1=1.25 A2=-3 B2=TRUE C2=FALSE A3=45351d B3=2.5f A4='plain bold tail' "
         "D5='Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC'\n"
         "Second: A1='Name'\n"
         "Third (hidden): A1=7\n"},
        {"openpyxl.xlsx", "Alpha: A1='text' B1=42 C1=0.1 A2=TRUE B2=43831.5d C2=_f D3=#42\n"
                          "Beta (hidden): A1='second'\n"
                          "Gamma:\n"},
        {"inline.xlsx", "Inline: A2='inline' B2='rich ' C2='ab'f A3=1000 B3=#7\n"},
        {"libreoffice.xlsx", "lo: A1='Kopf' B1='Zahl' A2='x' B2=3.5 A3='y' B3=-2\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        BookPtr book(xlCreateXMLBookA());
        ASSERT_TRUE(book->load(Fixture(c.file).c_str())) << book->errorMessage();
        EXPECT_EQ(c.expected, Describe(*book));
    }
}

TEST(WorkbookLoadTest, FormatsFontsAndWidthsAreLoaded)
{
    BookPtr book(xlCreateXMLBookA());
    ASSERT_TRUE(book->load(Fixture("xlsxwriter.xlsx").c_str())) << book->errorMessage();
    const CWorksheet* first = book->getSheet(0);
    // Row first, then column, both from 0: this is cell B1, the 1.25 of the first test.
    CCellFormat* format = first->cellFormat(0, 1);
    ASSERT_NE(nullptr, format);
    // A format stores the number format's id; the text of the code belongs to the book and has to
    // be looked up there.
    EXPECT_STREQ("0.00", book->numFormatCode(format->numFormat()));
    EXPECT_TRUE(format->font()->bold());
    int r, g, b;
    book->colorUnpack(format->font()->color(), &r, &g, &b);
    // Joins the three parts into one 0xRRGGBB number, so that a single comparison covers them all.
    EXPECT_EQ(0xFF0000, (r << 16) | (g << 8) | b);
    EXPECT_EQ(FILLPATTERN_SOLID, format->fillPattern());
    book->colorUnpack(format->patternForegroundColor(), &r, &g, &b);
    EXPECT_EQ(0x00FF00, (r << 16) | (g << 8) | b);
    EXPECT_EQ(BORDERSTYLE_MEDIUM, format->borderLeft());
    EXPECT_EQ(BORDERSTYLE_NONE, format->borderTop());
    // Cell A3, the one described as a date in the first test; this code is what sets it apart from
    // a plain number.
    EXPECT_STREQ("yyyy-mm-dd", book->numFormatCode(first->cellFormat(2, 0)->numFormat()));
    EXPECT_NEAR(20.0, first->colWidth(3), 0.01);
    // Column A has no width of its own in the file, so the default of 8.43 characters is reported.
    EXPECT_DOUBLE_EQ(8.43, first->colWidth(0));
    EXPECT_STREQ("Calibri", book->font(0)->name());
}

TEST(WorkbookLoadTest, OurOwnSavedFileLoadsBack)
{
    Orvane::Test::TempDir dir;
    BookPtr book(xlCreateXMLBookA());
    book->setRgbMode(true);
    CWorksheet* sheet = book->addSheet("Round");
    CCellFormat* format = book->addFormat();
    // The time format makes the plain number 1.5 come back as "1.5d" below. The date mark is
    // derived from the format, not written with the cell.
    format->setNumFormat(book->addCustomNumFormat("hh:mm:ss.0"));
    format->setBorder(BORDERSTYLE_MEDIUM);
    sheet->writeNum(0, 0, 1.5, format);
    sheet->writeStr(0, 1, "x\xC3\xA9");
    // 12.5 characters of 7 pixels are 87.5 pixels, which is stored as 88. The width read back is
    // therefore 88 / 7, about 12.57, and not 12.5.
    sheet->setCol(1, 1, 12.5);
    book->addSheet("Off")->setHidden(SHEETSTATE_HIDDEN);
    ASSERT_TRUE(book->save(dir.File("round.xlsx").c_str()));

    BookPtr loaded(xlCreateXMLBookA());
    ASSERT_TRUE(loaded->load(dir.File("round.xlsx").c_str())) << loaded->errorMessage();
    EXPECT_EQ("Round: A1=1.5d B1='x\xC3\xA9'\nOff (hidden):\n", Describe(*loaded));
    // Formats are compared by content, as the loaded book has objects of its own.
    const CCellFormat* read = loaded->getSheet(0)->cellFormat(0, 0);
    ASSERT_NE(nullptr, read);
    EXPECT_STREQ("hh:mm:ss.0", loaded->numFormatCode(read->numFormat()));
    EXPECT_EQ(BORDERSTYLE_MEDIUM, read->borderBottom());
    // Files keep widths in whole pixels, 7 to a character.
    EXPECT_NEAR(88.0 / 7.0, loaded->getSheet(0)->colWidth(1), 0.01);
}

TEST(WorkbookLoadTest, HostileAndBrokenFilesFailCleanly)
{
    struct Case
    {
        const char* file;
        const char* error; // a part of the error text
    };
    // A text file, an old binary workbook and a missing file all end in the same message, as none
    // can be opened as an archive. hostile_notabook.xlsx gets further and is refused for lacking
    // the workbook part.
    const Case cases[] = {
        {"hostile_truncated.xlsx", "cannot open"},
        {"hostile_bomb.xlsx", "larger than 64 MiB"},
        {"hostile_notabook.xlsx", "no part xl/workbook.xml"},
        {"hostile_text.xlsx", "cannot open"},
        {"xlwt.xls", "cannot open"},
        {"missing.xlsx", "cannot open"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        BookPtr book(xlCreateXMLBookA());
        // Gives the book content, so that the check at the end can tell an emptied book from one
        // that never held anything.
        book->addSheet("Before");
        EXPECT_FALSE(book->load(Fixture(c.file).c_str()));
        EXPECT_NE(std::string::npos, std::string(book->errorMessage()).find(c.error))
            << book->errorMessage();
        // A failed load does not keep the earlier sheets. After a false result the caller has an
        // empty book and not its old one.
        EXPECT_EQ(0, book->sheetCount());
    }
}

TEST(WorkbookLoadTest, EntitiesAreNeverExpanded)
{
    BookPtr book(xlCreateXMLBookA());
    // The file is not refused: loading succeeds and the cell gives its plain text, with nothing
    // put in for the entity.
    ASSERT_TRUE(book->load(Fixture("hostile_xxe.xlsx").c_str())) << book->errorMessage();
    EXPECT_STREQ("ABC", book->getSheet(0)->readStr(0, 0));
}

TEST(WorkbookLoadTest, LoadingAgainReplacesTheContent)
{
    BookPtr book(xlCreateXMLBookA());
    ASSERT_TRUE(book->load(Fixture("openpyxl.xlsx").c_str()));
    EXPECT_EQ(3, book->sheetCount());
    ASSERT_TRUE(book->load(Fixture("inline.xlsx").c_str()));
    // One sheet, not four: the three of the first file are dropped and not added to.
    EXPECT_EQ(1, book->sheetCount());
    EXPECT_STREQ("Inline", book->getSheet(0)->name());
}

} // namespace
