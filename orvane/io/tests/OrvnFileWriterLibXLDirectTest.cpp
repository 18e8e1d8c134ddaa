// Tests of COrvnFileWriterLibXLDirect: cell writes and formats, cursors and cell names, the grid
// limits, column fitting and saving, with the saved workbooks read back by openpyxl and xlrd.
#include "orvane/io/OrvnFileWriterLibXLDirect.h"

#include "orvane/platform/TextMetrics.h"
#include "orvane/platform/tests/WorkbookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace
{

using Orvane::Platform::CELLTYPE_BLANK;
using Orvane::Platform::CELLTYPE_NUMBER;
using Orvane::Platform::CELLTYPE_STRING;
using Orvane::Platform::CWorksheet;
using Orvane::Utility::FileWriters::COrvnFileWriterLibXLDirect;
using Styles = COrvnFormattedFileWriterBase::FontStyles;

// Opens the workbook and the registry to the tests.
class Direct : public COrvnFileWriterLibXLDirect
{
public:
    using COrvnFileWriterLibXLDirect::Book;
    using COrvnFileWriterLibXLDirect::COrvnFileWriterLibXLDirect;
    using COrvnFileWriterLibXLDirect::GetRegisteredFormatCount;
    using COrvnFileWriterLibXLDirect::SetAutoFitColumn;
    CWorksheet* Sheet(int index) const { return Book()->getSheet(index); }
};

// Leads from the cell's format to its number format and then to that format's code in the
// workbook. A cell without a format gives "default", a text no test expects, so a lost format
// shows as a mismatch.
std::string NumberFormatOf(const Direct& writer, const CWorksheet* sheet, int row, int column)
{
    const auto* format = sheet->cellFormat(row, column);
    return format == nullptr ? "default" : writer.Book()->numFormatCode(format->numFormat());
}

// Each write fills the cell under the cursor and moves one column right. The first row gets one
// value and the second row seven cells, so the maxima at the end are 2 rows and 7 columns: counts,
// not the last indexes 1 and 6.
TEST(OrvnFileWriterLibXLDirect, PlainWritesPutNumbersWithTheirFormats)
{
    Direct writer("data.xlsx");
    writer.Write(1.5); // no sheet yet: nothing happens
    ASSERT_TRUE(writer.AddWorksheet("Data", true));
    EXPECT_EQ("Data", writer.GetActiveWorksheet());
    CWorksheet* sheet = writer.Sheet(0);
    writer.Write(1.5);
    EXPECT_EQ(0u, writer.GetCurrentRow());
    EXPECT_EQ(1u, writer.GetCurrentColumn());
    writer.NewLine();
    EXPECT_EQ(1u, writer.GetCurrentRow());
    EXPECT_EQ(0u, writer.GetCurrentColumn());
    writer.Write(7);
    writer.Write(8ul);
    writer.Write(2.25f);
    // Stored as a day fraction on top of day 1: 12 hours give 1 + 12/24 = 1.5.
    writer.Write(CDataGraphBaseTime{12, 0, 0, 0.0});
    writer.Write(std::string("text"), true);
    // An empty field still makes a blank cell and uses up its column, so the next value lands in
    // column 6.
    writer.WriteEmpty();
    writer.WriteAsVALUE("12,5");

    EXPECT_EQ(CELLTYPE_NUMBER, sheet->cellType(0, 0));
    EXPECT_EQ(1.5, sheet->readNum(0, 0));
    EXPECT_EQ("0.00", NumberFormatOf(writer, sheet, 0, 0));
    EXPECT_EQ(7.0, sheet->readNum(1, 0));
    EXPECT_EQ("0", NumberFormatOf(writer, sheet, 1, 0));
    EXPECT_EQ(8.0, sheet->readNum(1, 1));
    EXPECT_EQ(2.25, sheet->readNum(1, 2));
    EXPECT_EQ("0.00", NumberFormatOf(writer, sheet, 1, 2));
    EXPECT_EQ(1.5, sheet->readNum(1, 3));
    EXPECT_EQ("hh:mm:ss.0", NumberFormatOf(writer, sheet, 1, 3));
    EXPECT_STREQ("text", sheet->readStr(1, 4));
    EXPECT_EQ("General", NumberFormatOf(writer, sheet, 1, 4));
    EXPECT_EQ(CELLTYPE_BLANK, sheet->cellType(1, 5));
    EXPECT_STREQ("VALUE(\"12,5\")", sheet->readStr(1, 6));
    // Equal formats share one entry: int and unsigned long both use "0", double and float both use
    // "0.00", which leaves four formats for eight writes.
    EXPECT_EQ(4u, writer.GetRegisteredFormatCount()) << "time, general, whole, two decimals";
    EXPECT_EQ(2u, writer.GetCurrentRowMax());
    EXPECT_EQ(7u, writer.GetCurrentColumnMax());
}

// The expected text is built from the system delimiters, so the test is not tied to one locale.
// With a colon and a point the cell reads VALUE("01:02:03.4"): two digits each for hours, minutes
// and seconds, one for the tenths.
TEST(OrvnFileWriterLibXLDirect, TimeValueTextUsesTheSeparators)
{
    Direct writer("data.xls");
    ASSERT_TRUE(writer.AddWorksheet("T", true));
    writer.WriteAsVALUE(CDataGraphBaseTime{1, 2, 3, 4.0});
    const std::string expected =
        "VALUE(\"01" +
        COrvnFileWriterBase::GetSystemDelimiter(COrvnFileWriterBase::eTimeSeparator) + "02" +
        COrvnFileWriterBase::GetSystemDelimiter(COrvnFileWriterBase::eTimeSeparator) + "03" +
        COrvnFileWriterBase::GetSystemDelimiter(COrvnFileWriterBase::eDecimalSeparator) + "4\")";
    EXPECT_EQ(expected, writer.Sheet(0)->readStr(0, 0));
}

// A name holds one or two letters and a row number from 1, with the letters in front or behind.
// Letters count in base 26 with A as 1: ZZ is 26 × 26 + 26 = 702, thus column 701 from 0. Three
// letters are refused even where the xlsx grid has the column, as with XFD1.
TEST(OrvnFileWriterLibXLDirect, CellNames)
{
    struct Case
    {
        const char* name;
        bool accepted;
        std::uint32_t row;
        std::uint32_t column;
    };
    // The large row numbers guard against overflow: 4294967297 is 2^32 + 1 and would shrink to row
    // 1 in 32 bits, and the long run of nines does not fit into 64 bits either.
    const Case cases[] = {
        {"b12", true, 11, 1},
        {"12B", true, 11, 1},
        {"AA1", true, 0, 26},
        {"ZZ3", true, 2, 701},
        {"AAA1", false, 0, 0},
        {"B-2", false, 0, 0},
        {"B0", false, 0, 0},
        {"", false, 0, 0},
        {"B", false, 0, 0},
        {"A1048576", true, 1048575, 0},
        {"A1048577", false, 0, 0},
        {"A4294967297", false, 0, 0},
        {"A99999999999999999999999", false, 0, 0},
        {"XFD1", false, 0, 0},
        {"B 2", false, 0, 0},
    };
    Direct writer("names.xlsx");
    EXPECT_FALSE(writer.SetCurrentCell("A1")) << "no cursor yet";
    ASSERT_TRUE(writer.AddWorksheet("S", true));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cursor and offsets are set anew for each case. Left in place, the offsets would give an
        // absolute row of 3 + 5 = 8 and an absolute column of 4 + 6 = 10. The checks expect 3 and
        // 4 for a refused name, so even a refusal clears the offsets, while the cursor stays.
        ASSERT_TRUE(writer.SetCurrentCell(3u, 4u));
        ASSERT_TRUE(writer.SetCurrentRowOffset(5));
        ASSERT_TRUE(writer.SetCurrentColumnOffset(6));
        EXPECT_EQ(c.accepted, writer.SetCurrentCell(std::string(c.name)));
        EXPECT_EQ(c.accepted ? c.row : 3u, writer.GetCurrentRowAbsolute()) << "offsets cleared";
        EXPECT_EQ(c.accepted ? c.column : 4u, writer.GetCurrentColumnAbsolute());
    }
}

// The binary format has 65536 rows and 256 columns, the XML format 1048576 and 16384, with indexes
// from 0. The limit applies to offset plus index, so 65000 + 536 = 65536 is one row too far
// although each part fits by itself.
TEST(OrvnFileWriterLibXLDirect, OnlyRealCellsAreAccepted)
{
    struct Case
    {
        const char* name;
        const char* file;
        std::uint32_t rowOffset;
        std::uint32_t row;
        std::uint32_t column;
        bool accepted;
    };
    // In the last case 1000 + 4294967295 wraps to 999 in 32 bits, which would look like a valid
    // row, so the check must not rest on a 32-bit sum.
    const Case cases[] = {
        {"binary last row", "a.xls", 0, 65535, 0, true},
        {"binary beyond", "a.xls", 0, 65536, 0, false},
        {"binary last column", "a.xls", 0, 0, 255, true},
        {"binary column 256", "a.xls", 0, 0, 256, false},
        {"binary offset adds up", "a.xls", 65000, 536, 0, false},
        {"xml last cell", "a.xlsx", 0, 1048575, 16383, true},
        {"xml row 1048576", "a.xlsx", 0, 1048576, 0, false},
        {"xml column 16384", "a.xlsx", 0, 0, 16384, false},
        {"offset plus index wraps 32 bits", "a.xlsx", 1000, 4294967295u, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Direct writer(c.file);
        ASSERT_TRUE(writer.AddWorksheet("S", true));
        ASSERT_TRUE(writer.SetCurrentRowOffset(c.rowOffset));
        EXPECT_EQ(c.accepted, writer.SetCurrentCell(c.row, c.column));
        EXPECT_EQ(c.accepted ? c.row : 0u, writer.GetCurrentRow());
    }
    Direct writer("a.xls");
    ASSERT_TRUE(writer.AddWorksheet("S", true));
    // An offset is checked against the cursor as well: from row 100, 65436 would reach row 65536
    // and fails, while 65435 reaches the last row, 65535. The largest 32-bit offset would wrap to
    // row 99 and has to fail too.
    ASSERT_TRUE(writer.SetCurrentCell(100u, 0u));
    EXPECT_FALSE(writer.SetCurrentRowOffset(65436));
    EXPECT_TRUE(writer.SetCurrentRowOffset(65435));
    EXPECT_FALSE(writer.SetCurrentColumnOffset(256));
    EXPECT_FALSE(writer.SetCurrentRowOffset(4294967295u));
}

// A value written after the last column was filled goes to column 0 of the next row without a call
// to NewLine, in both file formats.
TEST(OrvnFileWriterLibXLDirect, LastColumnWrapsToTheNextRow)
{
    for (const auto& [file, lastColumn] :
         {std::pair<const char*, std::uint32_t>{"a.xlsx", 16383}, {"a.xls", 255}})
    {
        SCOPED_TRACE(file);
        Direct writer(file);
        ASSERT_TRUE(writer.AddWorksheet("S", true));
        ASSERT_TRUE(writer.SetCurrentCell(0u, lastColumn));
        writer.Write(1);
        writer.Write(2);
        EXPECT_EQ(1.0, writer.Sheet(0)->readNum(0, static_cast<int>(lastColumn)));
        EXPECT_EQ(2.0, writer.Sheet(0)->readNum(1, 0));
    }
}

// NewLine goes no further than row 65534 here, although SetCurrentCell also accepts 65535. It
// moves to column 0 but keeps the row, and later writes are counted and dropped, since storing
// them would overwrite values already in that row. The count is a running total that moving the
// cursor does not reset.
TEST(OrvnFileWriterLibXLDirect, LastRowIsNeverOverwritten)
{
    Direct writer("a.xls");
    ASSERT_TRUE(writer.AddWorksheet("S", true));
    ASSERT_TRUE(writer.SetCurrentCell(65534u, 3u));
    writer.Write(1);
    writer.NewLine();
    EXPECT_EQ(65534u, writer.GetCurrentRow()) << "the row stays";
    EXPECT_EQ(0u, writer.GetCurrentColumn());
    writer.Write(2);
    writer.Write("dropped", false);
    EXPECT_EQ(Orvane::Platform::CELLTYPE_EMPTY, writer.Sheet(0)->cellType(65534, 0));
    EXPECT_EQ(1.0, writer.Sheet(0)->readNum(65534, 3));
    EXPECT_EQ(2u, writer.GetDroppedWriteCount());
    ASSERT_TRUE(writer.SetCurrentCell(10u, 0u)) << "moving the cursor ends the overflow";
    writer.Write(3);
    EXPECT_EQ(3.0, writer.Sheet(0)->readNum(10, 0));
    EXPECT_EQ(2u, writer.GetDroppedWriteCount());
}

// Sheet names are compared without regard to case, and false from SetActiveWorksheet has two
// meanings: there is no such sheet, or the sheet is current already.
TEST(OrvnFileWriterLibXLDirect, WorksheetsByName)
{
    Direct writer("a.xlsx");
    ASSERT_TRUE(writer.AddWorksheet("First", false));
    EXPECT_EQ("", writer.GetActiveWorksheet()) << "not made active";
    writer.Write(1);
    EXPECT_EQ(0u, writer.GetCurrentColumn());
    EXPECT_TRUE(writer.SetActiveWorksheet("FIRST"));
    EXPECT_FALSE(writer.SetActiveWorksheet("first")) << "already current";
    EXPECT_FALSE(writer.SetActiveWorksheet("missing"));
    // A name already in use succeeds without adding a second sheet: the count stays at 1 and the
    // first spelling, First, is kept.
    EXPECT_TRUE(writer.AddWorksheet("fIRST", true));
    EXPECT_EQ(1, writer.Book()->sheetCount());
    struct Case
    {
        const char* name;
        std::string sheet;
        bool accepted;
    };
    // Names take 1 to 31 characters, exclude the bracket, colon, star, question mark and both
    // slashes, and may hold an apostrophe inside but not at the start.
    const Case cases[] = {
        {"empty", "", false},
        {"32 characters", std::string(32, 'x'), false},
        {"31 characters", std::string(31, 'x'), true},
        {"bracket", "a[b", false},
        {"colon", "a:b", false},
        {"star", "a*b", false},
        {"question", "a?b", false},
        {"slash", "a/b", false},
        {"backslash", "a\\b", false},
        {"leading apostrophe", "'ab", false},
        {"inner apostrophe", "a'b", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.accepted, writer.AddWorksheet(c.sheet, false));
    }
    EXPECT_EQ("First", writer.GetActiveWorksheet());
}

// Fitting only widens: a column takes the width of its widest text so far, in characters of about
// 6.7349 pixels.
TEST(OrvnFileWriterLibXLDirect, ColumnWidthsAndColours)
{
    Direct writer("a.xlsx");
    ASSERT_TRUE(writer.AddWorksheet("S", true));
    writer.SetColumnWidthPixels(2, 64);
    // Red sits in the lowest byte of the colour checked next: 255 + 128 × 256 + 0 × 65536 = 33023.
    EXPECT_NEAR(472.0 / 56.0, writer.Sheet(0)->colWidth(2), 1e-9);
    EXPECT_EQ(33023u,
              writer.GetRGBForIndex(static_cast<int>(writer.Book()->colorPack(255, 128, 0))));

    // Fitting: "£1234.5000" is 9 × 7 + 4 = 67 pixels wide, 67 ÷ 6.7349 characters (wider than
    // the 8.43 of a column never set).
    writer.Write(1234.5);
    EXPECT_NEAR(67.0 / 6.734939759036145, writer.Sheet(0)->colWidth(0), 1e-9);
    writer.NewLine();
    writer.Write(1); // narrower: the column keeps its width
    EXPECT_NEAR(67.0 / 6.734939759036145, writer.Sheet(0)->colWidth(0), 1e-9);
    // Twenty W at 12 pixels each are 240 pixels, which the font style widens by the factor 1.0429
    // for style value 1 and 1.0054 for style value 2. In column 2 the result, about 35.8
    // characters, replaces the narrower width set in pixels above.
    writer.WriteFormatted(std::string(20, 'W'), static_cast<Styles>(1), 0, 0xFFFFFF, 0, 0, false);
    EXPECT_NEAR(240.0 * 1.042933810375671 / 6.734939759036145, writer.Sheet(0)->colWidth(1), 1e-9);
    writer.WriteFormatted(std::string(20, 'W'), static_cast<Styles>(2), 0, 0xFFFFFF, 0, 0, false);
    EXPECT_NEAR(240.0 * 1.005366726296959 / 6.734939759036145, writer.Sheet(0)->colWidth(2), 1e-9);
    writer.SetAutoFitColumn(false);
    writer.Write(std::string(50, 'W'), false);
    EXPECT_EQ(8.43, writer.Sheet(0)->colWidth(3)) << "no fitting while autofit is off";
}

// Fills three sheets in turn: cursors resume, an offset block, blank lines, currency, date,
// formatted cells, a hidden sheet.
void FillThreeSheets(COrvnFileWriterLibXLDirect& writer)
{
    const auto bold = static_cast<Styles>(COrvnFormattedFileWriterBase::e_fontBold);
    // A failing ASSERT_TRUE returns from this helper alone, which therefore has to be void; the
    // calling test goes on.
    ASSERT_TRUE(writer.AddWorksheet("Summary", true));
    ASSERT_TRUE(writer.AddWorksheet("Times", false));
    ASSERT_TRUE(writer.AddWorksheet("Hidden", false));
    // The border value is a set of bits: in the workbooks read back, 1 shows up as the left side
    // and 2 as the right, so 15 includes both.
    writer.WriteFormatted("Name", bold, 0x0000FF, 0x00FFFF, 15, 0, false);
    writer.Write("Value", false);
    writer.NewLine();
    // Each sheet keeps its own cursor. Summary is left at row 1, column 0, and goes on from there
    // when it becomes active again.
    ASSERT_TRUE(writer.SetActiveWorksheet("Times"));
    writer.Write(CDataGraphBaseTime{12, 0, 0, 0.0});
    writer.Write(CDataGraphBaseTime{0, 0, 1, 5.0});
    writer.NewLine();
    ASSERT_TRUE(writer.SetActiveWorksheet("Summary"));
    writer.Write("alpha beta gamma delta", false);
    writer.Write(2.5);
    writer.NewLine();
    // Three entries format three cells, with a left border on the first and a right border on the
    // last. The cursor stays in this row, so the NewLine after it is needed for the amounts to
    // land in row 4 of the sheet.
    writer.BlankLineFormatted(0x00FF00, std::vector<std::uint32_t>{1, 0, 2});
    writer.NewLine();
    // The second argument counts ten-thousandths, so 12 and 3400 make 12.34; the final 2 picks the
    // number format 0.00.
    writer.WriteFormatted(COleCurrency(12, 3400), COrvnFormattedFileWriterBase::e_fontRegular, 0,
                          0xFFFFFF, 0, 2);
    writer.WriteFormatted(COleDateTime(45000.5), COrvnFormattedFileWriterBase::e_fontRegular, 0,
                          0xFFFFFF, 0, 14);
    writer.NewLine();
    ASSERT_TRUE(writer.SetActiveWorksheet("Times"));
    writer.Write(42ul); // resumes at A2
    ASSERT_TRUE(writer.SetCurrentRowOffset(10));
    ASSERT_TRUE(writer.SetCurrentColumnOffset(2));
    writer.Write(7); // row 10 + 1, column 2 + 1
    ASSERT_TRUE(writer.SetActiveWorksheet("Hidden"));
    writer.Write("secret", false);
    writer.SetNamedSheetHiddenState("HIDDEN", true);
}

// Prints a cell if it has a value or, since "and" binds tighter than "or", if it is styled and
// filled. This brings in the empty cells of the formatted blank line and leaves out cells with
// neither. The width comes last so that the test can cut it off.
const char* const kOpenpyxlScript = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('sheet', sheet.title, sheet.sheet_state)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None or cell.has_style and cell.fill.fill_type:
                print(' ', cell.coordinate, repr(cell.value), cell.number_format,
                      cell.font.b, cell.fill.fill_type, cell.border.left.style, cell.border.right.style)
print('active', book.active.title)
print('width A', book['Summary'].column_dimensions['A'].width)
)";

TEST(OrvnFileWriterLibXLDirect, ThreeSheetXmlWorkbookReadByOpenpyxl)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("three.xlsx");
    Direct writer(path);
    FillThreeSheets(writer);
    ASSERT_TRUE(writer.WriteBuffer(nullptr));
    const std::string out = Orvane::Test::RunPython(kOpenpyxlScript, path);
    // In Times, one second and 5.0 tenths read as 1 second and 500000 microseconds. Both times
    // carry 1 January 1900 because they are stored as day 1 plus a fraction.
    const std::string expected = "sheet Summary visible\n"
                                 "  A1 'Name' General True solid medium medium\n"
                                 "  B1 'Value' General False None None None\n"
                                 "  A2 'alpha beta gamma delta' General False None None None\n"
                                 "  B2 2.5 0.00 False None None None\n"
                                 "  A3 None @ False solid medium None\n"
                                 "  B3 None @ False solid None None\n"
                                 "  C3 None @ False solid None medium\n"
                                 "  A4 12.34 0.00 False None None None\n"
                                 "  B4 datetime.datetime(2023, 3, 15, 12, 0) mm-dd-yy False None "
                                 "None None\n"
                                 "sheet Times visible\n"
                                 "  A1 datetime.datetime(1900, 1, 1, 12, 0) hh:mm:ss.0 False None "
                                 "None None\n"
                                 "  B1 datetime.datetime(1900, 1, 1, 0, 0, 1, 500000) hh:mm:ss.0 "
                                 "False None None None\n"
                                 "  A2 42 0 False None None None\n"
                                 "  D12 7 0 False None None None\n"
                                 "sheet Hidden hidden\n"
                                 "  A1 'secret' General False None None None\n"
                                 "active Summary\n";
    EXPECT_EQ(expected, out.substr(0, out.find("width A")));
    std::istringstream widthLine(out.substr(out.find("width A") + 8));
    double width = 0;
    widthLine >> width;
    // The widest text of column A; the saved width carries the file format's padding.
    const double fitted =
        Orvane::Platform::TextWidthPixels("alpha beta gamma delta") / 6.734939759036145;
    // Makes sure the text is wider than the default column; otherwise the bounds below could hold
    // without any fitting.
    EXPECT_GT(fitted, 8.43);
    EXPECT_GE(width, fitted);
    EXPECT_LT(width, fitted + 1.0);
}

// xlrd needs formatting_info for the format, font and border records, and with it also reports
// blank but formatted cells, which is how the filled line appears as empty texts. Rows and columns
// print from 0.
const char* const kXlrdScript = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print('sheet', sheet.name, sheet.visibility)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            print(' ', r, c, repr(cell.value), book.format_map[xf.format_key].format_str,
                  book.font_list[xf.font_index].bold, xf.border.left_line_style)
)";

// The same content as in the XML test, seen through its stored values: a second and a half is 1 +
// 1.5/86400 = 1.0000173611. Left line style 2 is medium, and visibility 1 is hidden. The script
// prints left borders only, so the right border of the third filled cell does not show.
TEST(OrvnFileWriterLibXLDirect, ThreeSheetBinaryWorkbookReadByXlrd)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("three.xls");
    Direct writer(path);
    FillThreeSheets(writer);
    ASSERT_TRUE(writer.WriteBuffer(nullptr));
    const std::string expected = "sheet Summary 0\n"
                                 "  0 0 'Name' General 1 2\n"
                                 "  0 1 'Value' General 0 0\n"
                                 "  1 0 'alpha beta gamma delta' General 0 0\n"
                                 "  1 1 2.5 0.00 0 0\n"
                                 "  2 0 '' @ 0 2\n"
                                 "  2 1 '' @ 0 0\n"
                                 "  2 2 '' @ 0 0\n"
                                 "  3 0 12.34 0.00 0 0\n"
                                 "  3 1 45000.5 m/d/yy 0 0\n"
                                 "sheet Times 0\n"
                                 "  0 0 1.5 hh:mm:ss.0 0 0\n"
                                 "  0 1 1.0000173611111112 hh:mm:ss.0 0 0\n"
                                 "  1 0 42.0 0 0 0\n"
                                 "  11 3 7.0 0 0 0\n"
                                 "sheet Hidden 1\n"
                                 "  0 0 'secret' General 0 0\n";
    EXPECT_EQ(expected, Orvane::Test::RunPython(kXlrdScript, path));
}

// Destroying a writer without a save must leave the file on disk untouched, so the destructor
// writes nothing.
TEST(OrvnFileWriterLibXLDirect, FailedSaveKeepsTheOldFileAndCanBeRepeated)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("kept.xlsx");
    std::ofstream(path) << "old";
    {
        Direct writer(path);
        ASSERT_TRUE(writer.AddWorksheet("S", true));
        writer.Write(1);
    } // destroyed without a save
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ("old", content);

    Direct missingFolder(dir.File("no/such/folder/x.xlsx"));
    ASSERT_TRUE(missingFolder.AddWorksheet("S", true));
    EXPECT_FALSE(missingFolder.WriteBuffer(nullptr));
    // Only the target changes; the sheet and its cell remain from the failed save, and a second
    // save to the same path succeeds too.
    missingFolder.SetFileName(dir.File("now.xlsx"));
    EXPECT_TRUE(missingFolder.WriteBuffer(nullptr)) << "the book stays and saves again";
    EXPECT_TRUE(missingFolder.WriteBuffer(nullptr));
}

// A workbook needs at least one visible sheet, so with both hidden the save shows A again and
// leaves B hidden.
TEST(OrvnFileWriterLibXLDirect, AllHiddenSheetsStillSaveOneVisible)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("hidden.xlsx");
    Direct writer(path);
    ASSERT_TRUE(writer.AddWorksheet("A", true));
    ASSERT_TRUE(writer.AddWorksheet("B", false));
    writer.SetNamedSheetHiddenState("a", true);
    writer.SetNamedSheetHiddenState("b", true);
    ASSERT_TRUE(writer.WriteBuffer(nullptr));
    EXPECT_EQ("visible A\nhidden B\n",
              Orvane::Test::RunPython("import sys, openpyxl\n"
                                      "book = openpyxl.load_workbook(sys.argv[1])\n"
                                      "for s in book.worksheets: print(s.sheet_state, s.title)\n",
                                      path));
}

} // namespace
