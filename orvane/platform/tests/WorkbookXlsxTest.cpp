// Tests of saving workbooks as .xlsx, read back by openpyxl and LibreOffice.
#include "orvane/platform/Workbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "WorkbookTestSupport.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace
{

using namespace Orvane::Platform;
using Orvane::Test::RunPython;
using Orvane::Test::TempDir;

using BookPtr = Orvane::Test::WorkbookPtr;

// Prints every sheet's state, cells (value, type, number format, font, fill, borders) and widths.
const char* const c_describe = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("sheet", ws.title, ws.sheet_state)
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            f = c.font
            color = f.color.rgb if f.color is not None and f.color.type == "rgb" else "-"
            fill = c.fill.fgColor.rgb if c.fill.fill_type == "solid" else "none"
            b = c.border
            sides = "".join(s[0] for s in ("left", "right", "top", "bottom")
                            if getattr(b, s).style == "medium")
            print(" ", c.coordinate, repr(c.value), c.data_type, c.number_format, f.name,
                  int(f.sz), "b" if f.b else "", "i" if f.i else "", f.u or "", color, fill,
                  sides or "-")
    for key in sorted(ws.column_dimensions):
        d = ws.column_dimensions[key]
        if d.customWidth or d.hidden:
            print("  col", key, round(d.width, 4), "hidden" if d.hidden else "shown")
)PY";

// A workbook with what the writers use: numbers with built-in and custom formats, texts,
// booleans, formatted blanks, fonts, solid fills, medium borders, widths and a hidden sheet.
BookPtr MakeSample()
{
    // The tests of reading back, CSV conversion and repeated saving share this workbook. Its used
    // range matters as well as its cells: the sheet Data ends at row index 3, which the test of
    // saving twice sees as 4 rows.
    BookPtr book(xlCreateXMLBookA());
    book->setRgbMode(true);
    CWorksheet* data = book->addSheet("Data");
    CWorksheet* hidden = book->addSheet("Hidden");
    CWorksheet* more = book->addSheet("Mehr \xC3\xA4");

    // Name and size are set because the default is another font: cells written without a format
    // come back as Calibri 11.
    CCellFont* arial = book->addFont();
    arial->setName("Arial");
    arial->setSize(10);
    CCellFont* boldRed = book->addFont();
    boldRed->setName("Arial");
    boldRed->setSize(10);
    boldRed->setBold(true);
    boldRed->setColor(book->colorPack(255, 0, 0));
    // No size is set here, so the expected text has the default 11 for the cells of this font,
    // against 10 for the other two.
    CCellFont* italicUnderlined = book->addFont();
    italicUnderlined->setName("Arial");
    italicUnderlined->setItalic(true);
    italicUnderlined->setUnderline(UNDERLINE_SINGLE);

    CCellFormat* twoDecimals = book->addFormat();
    twoDecimals->setFont(arial);
    twoDecimals->setNumFormat(NUMFORMAT_NUMBER_D2);
    CCellFormat* time = book->addFormat();
    time->setFont(arial);
    time->setNumFormat(book->addCustomNumFormat("hh:mm:ss.0"));
    CCellFormat* styled = book->addFormat();
    styled->setFont(boldRed);
    styled->setFillPattern(FILLPATTERN_SOLID);
    styled->setPatternForegroundColor(book->colorPack(0, 128, 255));
    // Only top and left are set, which the script prints as "lt", in its own order of left, right,
    // top, bottom; the full box further down gives "lrtb".
    styled->setBorderTop(BORDERSTYLE_MEDIUM);
    styled->setBorderLeft(BORDERSTYLE_MEDIUM);
    CCellFormat* boxed = book->addFormat();
    boxed->setFont(italicUnderlined);
    boxed->setBorder(BORDERSTYLE_MEDIUM);
    boxed->setNumFormat(NUMFORMAT_NUMBER);

    data->writeStr(0, 0, "Name");
    data->writeStr(0, 1, "Wert", styled);
    // The same 1.5 is written twice and only the formats differ: openpyxl returns a number for
    // this cell and a date with the time 12:00 for the next one.
    data->writeNum(1, 0, 1.5, twoDecimals);
    data->writeNum(1, 1, 1.5, time);
    data->writeBool(1, 2, true);
    // A cell without a value but with a format; the script skips cells that have neither, so B3 is
    // listed only if its style was saved.
    data->writeBlank(2, 1, boxed);
    data->writeNum(3, 2, 42.0, boxed);
    data->setCol(0, 0, 20.0);
    // The range covers C and D, but openpyxl lists a range of columns under its first letter, so
    // only C is expected. Widths are rounded to pixels: 4.5 * 7 = 31.5 becomes 32, plus 5 of
    // padding is 37, and 37 / 7 cut to 1/256 is 5.2852.
    data->setCol(2, 3, 4.5, nullptr, true);
    hidden->writeStr(0, 0, "secret");
    hidden->setHidden(SHEETSTATE_HIDDEN);
    // The cells begin at D5, so the empty rows and columns before them must survive; in the CSV
    // they become four lines of commas and three empty fields. The literal is split so that the
    // "e" does not join the hex escape before it.
    more->writeStr(4, 3,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC");
    more->writeNum(4, 4, -0.25);
    return book;
}

TEST(WorkbookXlsxTest, OpenpyxlReadsValuesFormatsWidthsAndSheetStates)
{
    TempDir dir;
    BookPtr book = MakeSample();
    ASSERT_TRUE(book->save(dir.File("sample.xlsx").c_str())) << book->errorMessage();
    // Colours are ARGB, so red is FFFF0000 and the fill of 0, 128, 255 is FF0080FF. A "-" stands
    // for a font colour that is not given as RGB, as in the cells without a format; our own fonts
    // without a chosen colour carry black, FF000000. Empty bold, italic and underline fields leave
    // the runs of spaces.
    const std::string expected =
        "sheet Data visible\n"
        "  A1 'Name' s General Calibri 11    - none -\n"
        "  B1 'Wert' s General Arial 10 b   FFFF0000 FF0080FF lt\n"
        "  A2 1.5 n 0.00 Arial 10    FF000000 none -\n"
        "  B2 datetime.datetime(1900, 1, 1, 12, 0) d hh:mm:ss.0 Arial 10    FF000000 none -\n"
        "  C2 True b General Calibri 11    - none -\n"
        "  B3 None n 0 Arial 11  i single FF000000 none lrtb\n"
        "  C4 42 n 0 Arial 11  i single FF000000 none lrtb\n"
        "  col A 20.7109 shown\n"
        "  col C 5.2852 hidden\n"
        "sheet Hidden hidden\n"
        "  A1 'secret' s General Calibri 11    - none -\n"
        "sheet Mehr \xC3\xA4 visible\n"
        "  D5 'Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC' s General Calibri 11    - none -\n"
        "  E5 -0.25 n General Calibri 11    - none -\n";
    EXPECT_EQ(expected, RunPython(c_describe, dir.File("sample.xlsx")));
}

TEST(WorkbookXlsxTest, LibreOfficeConvertsEverySheetToCsv)
{
    TempDir dir;
    BookPtr book = MakeSample();
    ASSERT_TRUE(book->save(dir.File("sample.xlsx").c_str())) << book->errorMessage();
    ASSERT_TRUE(Orvane::Test::ConvertToCsvWithLibreOffice(dir, "sample.xlsx"));
    // Every line has as many fields as the widest row, so the formatted blank in row 3 shows only
    // as commas. The boolean is TRUE here, where the .xls file gives 1.
    EXPECT_EQ("Name,Wert,\n1.50,12:00:00.0,TRUE\n,,\n,,42\n",
              Orvane::Test::ReadFile(dir.File("sample-Data.csv")));
    EXPECT_EQ("secret\n", Orvane::Test::ReadFile(dir.File("sample-Hidden.csv")));
    EXPECT_EQ(",,,,\n,,,,\n,,,,\n,,,,\n,,,Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC,-0.25\n",
              Orvane::Test::ReadFile(dir.File("sample-Mehr \xC3\xA4.csv")));
}

// Saving must leave the workbook usable for more changes and another save, and a failed save must
// neither touch an existing file nor leave anything beside it.
TEST(WorkbookXlsxTest, SavingTwiceGivesTwoValidFilesAndAFailedSaveKeepsTheTarget)
{
    TempDir dir;
    BookPtr book = MakeSample();
    ASSERT_TRUE(book->save(dir.File("first.xlsx").c_str()));
    // Row index 9 makes 10 rows in the second file, while the first, read only after both saves,
    // must still have 4.
    book->getSheet(0)->writeNum(9, 0, 7.0);
    ASSERT_TRUE(book->save(dir.File("second.xlsx").c_str()));
    const char* const count = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames, wb["Data"].max_row)
)PY";
    EXPECT_EQ("['Data', 'Hidden', 'Mehr \xC3\xA4'] 4\n", RunPython(count, dir.File("first.xlsx")));
    EXPECT_EQ("['Data', 'Hidden', 'Mehr \xC3\xA4'] 10\n",
              RunPython(count, dir.File("second.xlsx")));

    // A text longer than a cell can hold makes the save fail after the temporary file was begun.
    const std::string before = Orvane::Test::ReadFile(dir.File("first.xlsx"));
    // A cell of the format holds at most 32767 characters. The workbook takes the text, and the
    // failure comes only with the save.
    book->getSheet(0)->writeStr(10, 0, std::string(40000, 'x').c_str());
    EXPECT_FALSE(book->save(dir.File("first.xlsx").c_str()));
    EXPECT_STRNE("ok", book->errorMessage());
    // Compared byte for byte, so the old file must still be there whole, not merely be readable.
    EXPECT_EQ(before, Orvane::Test::ReadFile(dir.File("first.xlsx")));
    // The folder does not exist, so no file can be made there; the message has to name the path.
    EXPECT_FALSE(book->save(dir.File("missing/folder.xlsx").c_str()));
    EXPECT_NE(std::string::npos, std::string(book->errorMessage()).find("missing"));
    // The failed saves left no temporary files behind.
    const Orvane::Test::ProcessResult listing =
        Orvane::Test::RunProcess({"/bin/ls", "-A", dir.Path()});
    // With -A, ls also lists names that begin with a dot, so a hidden temporary file would show up
    // too.
    EXPECT_EQ("first.xlsx\nsecond.xlsx\n", listing.out);
}

// A spreadsheet program needs at least one visible sheet to open a workbook, so saving shows the
// first one when all are hidden.
TEST(WorkbookXlsxTest, AWorkbookWithEverySheetHiddenStillShowsOne)
{
    TempDir dir;
    BookPtr book(xlCreateXMLBookA());
    book->addSheet("One")->setHidden(SHEETSTATE_HIDDEN);
    book->addSheet("Two")->setHidden(SHEETSTATE_HIDDEN);
    ASSERT_TRUE(book->save(dir.File("hidden.xlsx").c_str()));
    const char* const states = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print([ws.sheet_state for ws in wb.worksheets], wb.active.title)
)PY";
    EXPECT_EQ("['visible', 'hidden'] One\n", RunPython(states, dir.File("hidden.xlsx")));

    // Here one sheet is visible already, so the hidden first sheet stays hidden and the active
    // sheet has to be the second one.
    BookPtr second(xlCreateXMLBookA());
    second->addSheet("One")->setHidden(SHEETSTATE_HIDDEN);
    second->addSheet("Two");
    ASSERT_TRUE(second->save(dir.File("second.xlsx").c_str()));
    EXPECT_EQ("['hidden', 'visible'] Two\n", RunPython(states, dir.File("second.xlsx")));
}

} // namespace
