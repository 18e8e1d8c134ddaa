// Tests of the binary workbook format: our BIFF8 files read by xlrd, LibreOffice and freexl (our
// loader), and files of other producers loaded.
#include "orvane/platform/Workbook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "WorkbookTestSupport.h"
#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempDir.h"

namespace
{

using namespace Orvane::Platform;
using Orvane::Test::RunPython;
using Orvane::Test::TempDir;

using BookPtr = Orvane::Test::WorkbookPtr;

// Each sheet's visibility and column infos, then each cell with its value and its format's
// font, number format, fill and borders.
const char* const c_describe = R"PY(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for s in b.sheets():
    print("sheet", s.name, s.visibility)
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = b.xf_list[s.cell_xf_index(r, c)]
            f = b.font_list[xf.font_index]
            fill = b.colour_map.get(xf.background.pattern_colour_index) if xf.background.fill_pattern else None
            br = xf.border
            print(" ", xlrd.cellname(r, c), cell.ctype, repr(cell.value), b.format_map[xf.format_key].format_str,
                  f.name, f.height, "b" if f.bold else "", "i" if f.italic else "", f.underline_type,
                  b.colour_map.get(f.colour_index), fill,
                  br.left_line_style, br.right_line_style, br.top_line_style, br.bottom_line_style)
    for col, info in sorted(s.colinfo_map.items()):
        print("  col", col, info.width, info.hidden)
)PY";

// The tests with xlrd and with LibreOffice both start from this workbook and compare whole
// outputs, so a changed cell, format or width here needs new expected texts in both. The caller
// owns the result, and the sheets, fonts and formats are reached through raw pointers into it, so
// none of them may be used once the BookPtr is gone.
BookPtr MakeSample()
{
    BookPtr book(xlCreateBookA());
    book->setRgbMode(true);
    CWorksheet* data = book->addSheet("Data");
    CWorksheet* hidden = book->addSheet("Hidden \xC3\xA4");
    CCellFont* boldOrange = book->addFont();
    boldOrange->setBold(true);
    boldOrange->setColor(book->colorPack(255, 128, 0));
    CCellFont* italic = book->addFont();
    italic->setItalic(true);
    italic->setUnderline(UNDERLINE_SINGLE);
    CCellFormat* styled = book->addFormat();
    styled->setFont(boldOrange);
    styled->setFillPattern(FILLPATTERN_SOLID);
    styled->setPatternForegroundColor(book->colorPack(1, 2, 3));
    // Only two sides are set, so that mixed-up sides show: xlrd lists left, right, top, bottom,
    // and the expected text has 2 0 2 0 for this cell.
    styled->setBorderLeft(BORDERSTYLE_MEDIUM);
    styled->setBorderTop(BORDERSTYLE_MEDIUM);
    styled->setNumFormat(book->addCustomNumFormat("hh:mm:ss.0"));
    CCellFormat* boxed = book->addFormat();
    boxed->setFont(italic);
    boxed->setBorder(BORDERSTYLE_MEDIUM);
    boxed->setNumFormat(NUMFORMAT_NUMBER_D2);
    data->writeStr(0, 0, "Name");
    // The value stays the plain number 1.5; the time format alone makes xlrd report type 3, a
    // date, and LibreOffice show 12:00:00.0, the half day left after the whole one.
    data->writeNum(0, 1, 1.5, styled);
    data->writeBool(1, 0, true);
    // A blank cell exists only for its format. xlrd reports it as type 6 with an empty text, which
    // tells it apart from a cell that was never written.
    data->writeBlank(1, 1, boxed);
    data->writeNum(2, 1, -0.25, boxed);
    // The text has characters of two, three and four UTF-8 bytes; the last one needs a surrogate
    // pair in the UTF-16 of BIFF8. The literal is split because an "e" right after \x9F would be
    // read as a further hex digit of the escape.
    data->writeStr(2, 0,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    // xlrd gives widths in 1/256 of a character, padding included: 20 characters of 7 pixels plus
    // 5 pixels are 145, and 145 / 7 * 256 cut to a whole number is the expected 5302. The 5.0
    // below gives 40 pixels and 1462 in the same way.
    data->setCol(0, 0, 20.0);
    // Column C has no cells, so this also checks that a column's width and hidden flag are saved
    // beyond the last used column.
    data->setCol(2, 2, 5.0, nullptr, true);
    hidden->writeNum(0, 0, 7.0);
    hidden->setHidden(SHEETSTATE_HIDDEN);
    return book;
}

// Reads the file with xlrd, which shares no code with our writer, so a mistake in writing cannot
// be hidden by the same mistake in reading.
TEST(WorkbookXlsTest, XlrdReadsValuesFontsPaletteFillsBordersFormatsWidthsAndVisibility)
{
    TempDir dir;
    BookPtr book = MakeSample();
    ASSERT_TRUE(book->save(dir.File("sample.xls").c_str())) << book->errorMessage();
    // A cell's line holds its name, xlrd's type code (1 text, 2 number, 3 date, 4 boolean, 6
    // blank), value, number format, font name and height, bold, italic, underline, font colour,
    // fill and the four borders. Heights are in twentieths of a point, so 200 is 10 points. An
    // absent bold or italic prints as an empty field, which leaves the runs of spaces; they count
    // in the comparison.
    const std::string expected =
        "sheet Data 0\n"
        "  A1 1 'Name' General Arial 200   0 (0, 0, 0) None 0 0 0 0\n"
        "  B1 3 1.5 hh:mm:ss.0 Arial 200 b  0 (255, 128, 0) (1, 2, 3) 2 0 2 0\n"
        "  A2 4 1 General Arial 200   0 (0, 0, 0) None 0 0 0 0\n"
        "  B2 6 '' 0.00 Arial 200  i 1 (0, 0, 0) None 2 2 2 2\n"
        "  A3 1 'Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC \xF0\x9F\x98\x80' General Arial 200   0 (0, 0, 0) None 0 0 0 0\n"
        "  B3 2 -0.25 0.00 Arial 200  i 1 (0, 0, 0) None 2 2 2 2\n"
        "  col 0 5302 0\n"
        "  col 2 1462 1\n"
        "sheet Hidden \xC3\xA4 1\n"
        "  A1 2 7.0 General Arial 200   0 (0, 0, 0) None 0 0 0 0\n";
    EXPECT_EQ(expected, RunPython(c_describe, dir.File("sample.xls")));
    // A compound file with a "Workbook" stream, not an XML package under another name.
    EXPECT_EQ("\xD0\xCF\x11\xE0", Orvane::Test::ReadFile(dir.File("sample.xls")).substr(0, 4));
}

// Checks what becomes of colours once the palette of the file is full: the first ones keep their
// exact value and the later ones share an entry.
TEST(WorkbookXlsTest, MoreThanTheFreePaletteSlotsTakeTheNearestColour)
{
    TempDir dir;
    BookPtr book(xlCreateBookA());
    book->setRgbMode(true);
    CWorksheet* sheet = book->addSheet("Colours");
    // 60 distinct greys that the standard palette lacks, after black, which it has.
    for (int i = 0; i <= 60; ++i)
    {
        CCellFont* font = book->addFont();
        // Gives 0, then 7, 11, 15 up to 243. The 55th new grey is 3 + 55 * 4 = 223, the last that
        // gets an entry of its own; 227, 231, 235, 239 and 243 come too late.
        const int grey = i == 0 ? 0 : 3 + i * 4;
        font->setColor(book->colorPack(grey, grey, grey));
        CCellFormat* format = book->addFormat();
        format->setFont(font);
        // The cell's value is the grey asked for, so the script can compare it with the colour of
        // the cell's font without a table of its own. The order of the rows matters too, as the
        // entries go to the colours that come first.
        sheet->writeNum(i, 0, grey, format);
    }
    ASSERT_TRUE(book->save(dir.File("colours.xls").c_str()));
    // Counts the exact colours and asserts on the others; a failed assert ends Python with an
    // error, which RunPython reports as a test failure. White is no candidate for 243, though only
    // 12 away against 20 for 223: black and 55 greys fill all 56 entries of the palette, so the
    // standard white is gone.
    const char* const script = R"PY(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheets()[0]
exact = 0
for r in range(s.nrows):
    grey = int(s.cell_value(r, 0))
    rgb = b.colour_map[b.font_list[b.xf_list[s.cell_xf_index(r, 0)].font_index].colour_index]
    exact += rgb == (grey, grey, grey)
    if rgb != (grey, grey, grey):
        # The nearest colour left is the lightest grey that got a slot.
        assert rgb == (223, 223, 223), (grey, rgb)
print(exact)
)PY";
    // Black plus the 55 slots left for new colours are exact; the other 5 greys are nearest.
    EXPECT_EQ("56\n", RunPython(script, dir.File("colours.xls")));
}

TEST(WorkbookXlsTest, LibreOfficeConvertsEverySheetToCsv)
{
    TempDir dir;
    BookPtr book = MakeSample();
    ASSERT_TRUE(book->save(dir.File("sample.xls").c_str()));
    ASSERT_TRUE(Orvane::Test::ConvertToCsvWithLibreOffice(dir, "sample.xls"));
    // The fields are the texts shown, not the stored values: 1.5 appears as a time and the boolean
    // as 1. The formatted blank in B2 gives the empty field after it, and the hidden column C,
    // which has no cells, adds no field.
    EXPECT_EQ("Name,12:00:00.0\n1,\nGr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC \xF0\x9F\x98\x80,-0.25\n",
              Orvane::Test::ReadFile(dir.File("sample-Data.csv")));
    // A hidden sheet is converted as well, and its name with the umlaut becomes part of the file
    // name.
    EXPECT_EQ("7\n", Orvane::Test::ReadFile(dir.File("sample-Hidden \xC3\xA4.csv")));
}

// Drives the shared string table far past the size of one BIFF8 record, which holds at most 8224
// bytes, so the strings have to run on in further records. Both our loader and xlrd must find
// their way through them.
TEST(WorkbookXlsTest, AFullSheetOfDistinctStringsSavesAndLoads)
{
    TempDir dir;
    BookPtr book(xlCreateBookA());
    CWorksheet* sheet = book->addSheet("Full");
    for (int row = 0; row < 65535; ++row)
    {
        for (int col = 0; col < 10; ++col)
        {
            // row * 2 + col numbers the texts from 0 to 131069 without a repeat, so none can be
            // shared and each one read back proves its own place. The numbers in the other eight
            // columns are unique too, as row * 10 + col.
            if (col < 2)
                sheet->writeStr(row, col, ("t\xC3\xA9xt " + std::to_string(row * 2 + col)).c_str());
            else
                sheet->writeNum(row, col, row * 10.0 + col);
        }
    }
    ASSERT_TRUE(book->save(dir.File("full.xls").c_str())) << book->errorMessage();

    // A second, empty workbook does the loading, so what is read below can only come from the
    // file.
    BookPtr loaded(xlCreateBookA());
    ASSERT_TRUE(loaded->load(dir.File("full.xls").c_str())) << loaded->errorMessage();
    const CWorksheet* read = loaded->getSheet(0);
    // The last row and column are one past the last used index: rows 0 to 65534 give 65535.
    EXPECT_EQ(65535, read->lastRow());
    EXPECT_EQ(10, read->lastCol());
    // The last text is 65534 * 2 + 1 = 131069 and the one in row 20000 is 20000 * 2 + 0 = 40000,
    // so a shift of the string indexes by even one would show at the end or in the middle.
    EXPECT_STREQ("t\xC3\xA9xt 131069", read->readStr(65534, 1));
    EXPECT_STREQ("t\xC3\xA9xt 40000", read->readStr(20000, 0));
    EXPECT_EQ(655349.0, read->readNum(65534, 9));

    const char* const script = R"PY(
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheets()[0]
print(s.nrows, s.ncols, len(set(s.col_values(0) + s.col_values(1))), s.cell_value(65534, 1))
)PY";
    // The set of both text columns must have 2 * 65535 = 131070 members; a lost or doubled string
    // would make it smaller.
    EXPECT_EQ("65535 10 131070 t\xC3\xA9xt 131069\n", RunPython(script, dir.File("full.xls")));
}

TEST(WorkbookXlsTest, FilesOfOtherProducersLoadThroughFreexl)
{
    struct Case
    {
        // The file's name in the workbooks folder of the test data.
        const char* file;
        // The names of its sheets in order, a comma after each one, the last included, as the loop
        // below joins them.
        const char* sheets;
    };
    const Case cases[] = {{"xlwt.xls", "Werte,Zweite,"},
                          {"libreoffice.xls", "lo,"},
                          {"libreoffice_rich.xls", "First,Second,Third,"},
                          {"libreoffice_long.xls", "libreoffice_long,"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        BookPtr book(xlCreateBookA());
        ASSERT_TRUE(
            book->load((std::string(ORVANE_TEST_DATA_DIR) + "/workbooks/" + c.file).c_str()))
            << book->errorMessage();
        std::string names;
        for (int i = 0; i < book->sheetCount(); ++i)
            names += std::string(book->getSheet(i)->name()) + ",";
        EXPECT_EQ(c.sheets, names);
    }
    // The table above compares only sheet names; from here the values of one of its files are
    // checked.
    BookPtr book(xlCreateBookA());
    ASSERT_TRUE(book->load((std::string(ORVANE_TEST_DATA_DIR) + "/workbooks/xlwt.xls").c_str()));
    const CWorksheet* sheet = book->getSheet(0);
    EXPECT_STREQ("Gr\xC3\xBC\xC3\x9F"
                 "e",
                 sheet->readStr(1, 0));
    EXPECT_EQ(100.0, sheet->readNum(1, 1));
    // A date is loaded as its day number, and isDate tells it from an ordinary number by the
    // cell's format, so both are checked.
    EXPECT_EQ(45351.0, sheet->readNum(2, 0));
    EXPECT_TRUE(sheet->isDate(2, 0));
    EXPECT_STREQ("unten", book->getSheet(1)->readStr(3, 2));
}

// A workbook made for the binary format takes neither .xlsx packages nor a file that does not
// exist, and it holds no sheets after the refusal.
TEST(WorkbookXlsTest, NonWorkbookFilesFailToLoad)
{
    for (const char* file : {"xlsxwriter.xlsx", "hostile_text.xlsx", "missing.xls"})
    {
        SCOPED_TRACE(file);
        BookPtr book(xlCreateBookA());
        EXPECT_FALSE(
            book->load((std::string(ORVANE_TEST_DATA_DIR) + "/workbooks/" + file).c_str()));
        EXPECT_NE(std::string::npos, std::string(book->errorMessage()).find("cannot open"));
        EXPECT_EQ(0, book->sheetCount());
    }
}

std::string WorkbookFixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/workbooks/" + name;
}

// Every cell with a text, number, date or boolean, as xlrd reads it; cells of FORMULA records
// (found by a walk over the records through olefile) are left out, since their cached values are
// not loaded.
const char* const c_xlrdCells = R"PY(
import struct, sys, olefile, xlrd
data = olefile.OleFileIO(sys.argv[1]).openstream("Workbook").read()
formulas, at, sheet = set(), 0, -2
while at + 4 <= len(data):
    kind, length = struct.unpack_from("<HH", data, at)
    if kind == 0x0809:
        sheet += 1
    elif kind == 0x0006:
        formulas.add((sheet,) + struct.unpack_from("<HH", data, at + 4))
    at += 4 + length
b = xlrd.open_workbook(sys.argv[1])
for index, s in enumerate(b.sheets()):
    print("sheet", s.name)
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if (index, r, c) in formulas:
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                print(" ", xlrd.cellname(r, c), "'%s'" % cell.value)
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE, xlrd.XL_CELL_BOOLEAN):
                print(" ", xlrd.cellname(r, c), "%.17g" % cell.value)
)PY";

// Turns zero-based indexes into the name xlrd.cellname gives, such as AB5 for row 4 and column 27,
// so that the two cell listings can be compared as texts.
std::string CellName(int row, int col)
{
    std::string name;
    // The letters count from A as 1 and have no zero, hence the c - 1 in both places. Column 27
    // starts with c = 28: 27 % 26 gives B, c becomes 27 / 26 = 1, which puts an A in front, and
    // then 0 ends the loop. Column 25 gives Z alone.
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name + std::to_string(row + 1);
}

/// The same listing from a loaded workbook.
std::string ListCells(const CWorkbook& book)
{
    // The layout has to match the output of c_xlrdCells byte for byte, down to the two spaces
    // before a name, which Python's print makes from its " " argument and the separator.
    std::string out;
    for (int i = 0; i < book.sheetCount(); ++i)
    {
        const CWorksheet* sheet = book.getSheet(i);
        out += std::string("sheet ") + sheet->name() + "\n";
        // The upper bounds are exclusive. Starting at the first used row, where the script starts
        // at 0, changes nothing, since empty cells print no line in either listing.
        for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row)
        {
            for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col)
            {
                const auto type = sheet->cellType(row, col);
                if (type == CELLTYPE_STRING)
                {
                    out += "  " + CellName(row, col) + " '" + sheet->readStr(row, col) + "'\n";
                }
                else if (type == CELLTYPE_NUMBER || type == CELLTYPE_BOOLEAN)
                {
                    // 17 significant digits tell any two doubles apart, so equal texts mean equal
                    // values. The longest result has 24 characters, a sign and a three-digit
                    // exponent included, and fits with its end mark. Booleans go the same way, as
                    // xlrd holds them as 0 or 1.
                    char number[32];
                    std::snprintf(number, sizeof number, "%.17g", sheet->readNum(row, col));
                    out += "  " + CellName(row, col) + " " + number + "\n";
                }
            }
        }
    }
    return out;
}

TEST(WorkbookXlsTest, EveryValueOfOtherProducersLoadsAsXlrdReadsIt)
{
    for (const char* file :
         {"xlwt.xls", "libreoffice.xls", "libreoffice_rich.xls", "libreoffice_long.xls"})
    {
        SCOPED_TRACE(file);
        BookPtr book(xlCreateBookA());
        ASSERT_TRUE(book->load(WorkbookFixture(file).c_str())) << book->errorMessage();
        // Nothing is written down as expected here: xlrd's listing of the same file is the
        // measure, so a new file needs only its name in the list above.
        EXPECT_EQ(RunPython(c_xlrdCells, WorkbookFixture(file)), ListCells(*book));
    }
}

// Each damaged file must be turned away for its own reason; a bare failure to load could also come
// from freexl or from a missing file and would prove little.
TEST(WorkbookXlsTest, DamagedFilesAreRefusedBeforeFreexlReadsThem)
{
    struct Case
    {
        const char* file;
        // A part of the text that the error message gives in brackets. Two files can share one, as
        // the damaged sheet name and the damaged format do.
        const char* reason;
    };
    // Each file is a valid one with one field changed (see tests/data/README.md).
    const Case cases[] = {
        // The directory entry whose name length made freexl read past a stack buffer.
        {"hostile_dirname.xls", "no stream Workbook or Book"},
        {"damaged_sheetoffset.xls", "a sheet's offset points at no substream"},
        {"damaged_sheetname.xls", "a string runs past its record"},
        {"damaged_sstcount.xls", "the SST holds fewer strings than it counts"},
        {"damaged_sststring.xls", "an SST string runs past its records"},
        {"damaged_sstindex.xls", "a cell refers to a missing shared string"},
        {"damaged_codepage.xls", "an unknown code page"},
        {"damaged_dimension.xls", "a DIMENSION record declares impossible rows or columns"},
        {"damaged_celloutside.xls", "a cell lies outside its sheet's dimensions"},
        {"damaged_cellformat.xls", "a cell refers to a missing XF record"},
        {"damaged_mulrk.xls", "a multiple-cell record's last column disagrees with its cells"},
        {"damaged_format.xls", "a string runs past its record"},
        {"damaged_recordlength.xls", "a record runs past the end of the stream"},
        {"damaged_nesting.xls", "a substream inside the globals"},
        {"damaged_oldrecord.xls", "a record of an older format version"},
        {"hostile_text.xlsx", "no compound file"},
        {"xlsxwriter.xlsx", "no compound file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = WorkbookFixture(c.file);
        BookPtr book(xlCreateBookA());
        EXPECT_FALSE(book->load(path.c_str()));
        const std::string error = book->errorMessage();
        // Position 0 means that the message begins with this text, so the path in it must be the
        // one the caller gave and not that of a temporary copy.
        EXPECT_EQ(0u, error.find("cannot open " + path + " as a workbook (")) << error;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(0, book->sheetCount());
    }
    // The encrypted file stands outside the table because its message has a wording of its own,
    // without "cannot open", and is compared as a whole.
    BookPtr book(xlCreateBookA());
    const std::string encrypted = WorkbookFixture("damaged_encrypted.xls");
    EXPECT_FALSE(book->load(encrypted.c_str()));
    EXPECT_EQ("the workbook " + encrypted + " is protected by a password",
              std::string(book->errorMessage()));
}

int CountEntries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    // -1 and not 0, so that a folder that cannot be read never passes for an empty one in the
    // check below.
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            ++count;
    ::closedir(dir);
    return count;
}

TEST(WorkbookXlsTest, TheCheckedCopyGoesBelowTmpdirAndIsRemovedAfterLoading)
{
    TempDir dir;
    const std::string scratch = dir.File("scratch");
    ASSERT_EQ(0, ::mkdir(scratch.c_str(), 0700));
    const Orvane::Test::ScopedEnvironmentVariable tmp("TMPDIR", scratch);
    // One file that loads, one that is refused and one that is encrypted: the copy has to go on
    // each of these ways out of load.
    for (const char* file : {"xlwt.xls", "damaged_sstindex.xls", "damaged_encrypted.xls"})
    {
        SCOPED_TRACE(file);
        BookPtr book(xlCreateBookA());
        (void)book->load(WorkbookFixture(file).c_str());
        // The workbook is still alive here, so the copy must be gone when load returns and not
        // only when the book is released.
        EXPECT_EQ(0, CountEntries(scratch));
    }
    // Without a writable temporary folder the file cannot be checked, so it does not load.
    const Orvane::Test::ScopedEnvironmentVariable missing("TMPDIR", dir.File("missing"));
    BookPtr book(xlCreateBookA());
    // The same file loads in the tests above, so the temporary folder is what makes the
    // difference.
    EXPECT_FALSE(book->load(WorkbookFixture("xlwt.xls").c_str()));
    EXPECT_NE(std::string::npos, std::string(book->errorMessage()).find("cannot open"));
}

} // namespace
