// Tests of CLibXLReader: sheet names in order from workbooks of other producers, lookup without
// regard to case, the statuses and the constructor's exceptions.
#include "orvane/io/LibXLReader.h"

#include "orvane/core/StandardException.h"
#include "orvane/io/OrvnFileWriterLibXLDirect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace
{

// The data root is a macro that has to be defined as a string when this test is compiled; name is
// relative to its workbooks directory.
std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/workbooks/" + name;
}

// Copies the names into std::string so that they compare directly with the expected lists. The
// local vector starts empty because GetAllWorksheetNames appends to what it is given.
std::vector<std::string> Names(const CLibXLReader& reader)
{
    std::vector<CString> names;
    reader.GetAllWorksheetNames(names);
    return std::vector<std::string>(names.begin(), names.end());
}

TEST(LibXLReader, SheetNamesInOrderFromOtherProducers)
{
    Orvane::Test::TempDir dir;
    const std::string macroName = dir.File("Copy.XLSM");
    // The bytes stay those of the xlsx fixture and only the name changes, so this case shows that
    // the extension is accepted in capitals and that the same three sheets come out.
    std::filesystem::copy_file(Fixture("xlsxwriter.xlsx"), macroName);
    struct Case
    {
        const char* name;
        std::string path;
        std::vector<std::string> sheets;
    };
    const Case cases[] = {
        {"xlsxwriter", Fixture("xlsxwriter.xlsx"), {"First", "Second", "Third"}},
        {"openpyxl", Fixture("openpyxl.xlsx"), {"Alpha", "Beta", "Gamma"}},
        {"xlwt", Fixture("xlwt.xls"), {"Werte", "Zweite"}},
        {"macro extension in capitals", macroName, {"First", "Second", "Third"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLibXLReader reader(c.path);
        EXPECT_EQ(c.sheets, Names(reader));
        ASSERT_NE(nullptr, reader.GetWorkbook());
        // In LibXL colours are palette indexes until RGB mode is switched on, so the reader must
        // have done that by the time the constructor returns.
        EXPECT_TRUE(reader.GetWorkbook()->rgbMode());
    }
}

TEST(LibXLReader, LookupIgnoresCaseAndClosingEmptiesTheList)
{
    CLibXLReader reader(Fixture("xlsxwriter.xlsx"));
    // The spelling differs from the stored one in every letter, while name() below must still give
    // the sheet's own spelling.
    Orvane::Platform::CWorksheet* second = reader.GetNamedWorksheet("sECOND");
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("Second", second->name());
    EXPECT_EQ(nullptr, reader.GetNamedWorksheet("Fourth"));

    // Two entries are put in beforehand to show that names are appended: 2 + 3 sheets make 5
    // entries, and the first sheet lands at index 2.
    std::vector<CString> names{CString("kept"), CString("too")};
    EXPECT_EQ(3, reader.GetAllWorksheetNames(names)) << "the sheet count, not the array size";
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ(std::string("kept"), static_cast<const char*>(names[0]));
    EXPECT_EQ(std::string("First"), static_cast<const char*>(names[2]));

    // After closing, lookups give null, the count is 0 and the caller's list keeps its 5 entries.
    // A second close reports that nothing is open instead of succeeding again.
    EXPECT_EQ(CLibXLReader::eDone, reader.CloseXLS());
    EXPECT_EQ(nullptr, reader.GetNamedWorksheet("second"));
    EXPECT_EQ(nullptr, reader.GetWorkbook());
    EXPECT_EQ(0, reader.GetAllWorksheetNames(names));
    EXPECT_EQ(5u, names.size());
    EXPECT_EQ(CLibXLReader::eNoOpenWorkbook, reader.CloseXLS());

    // One reader object can be used for several workbooks in turn, even of different formats: here
    // an xls follows an xlsx.
    EXPECT_EQ(CLibXLReader::eDone, reader.OpenXLS(Fixture("xlwt.xls"))) << "opens again";
    EXPECT_NE(nullptr, reader.GetNamedWorksheet("werte"));
}

TEST(LibXLReader, SecondOpenKeepsTheFirstWorkbook)
{
    CLibXLReader reader(Fixture("xlwt.xls"));
    // The refused open must leave the reader as it was, which the sheet names of the first
    // workbook prove.
    EXPECT_EQ(CLibXLReader::eWorkbookAlreadyOpen, reader.OpenXLS(Fixture("xlsxwriter.xlsx")));
    EXPECT_EQ((std::vector<std::string>{"Werte", "Zweite"}), Names(reader));
}

TEST(LibXLReader, UnreadableFilesGiveStatusTwo)
{
    Orvane::Test::TempDir dir;
    // The content is a valid xlsx workbook under an xls name. The open has to fail; the reader may
    // not fall back on the other format.
    const std::string misnamed = dir.File("really-xml.xls");
    std::filesystem::copy_file(Fixture("xlsxwriter.xlsx"), misnamed);
    const std::string cases[] = {
        dir.File("missing.xlsx"),
        dir.File("missing.xls"),
        Fixture("hostile_truncated.xlsx"),
        Fixture("hostile_text.xlsx"),
        Fixture("hostile_notabook.xlsx"),
        Fixture("hostile_dirname.xls"),
        Fixture("damaged_sststring.xls"),
        Fixture("damaged_sheetoffset.xls"),
        misnamed,
        dir.Path(),
    };
    for (const std::string& path : cases)
    {
        SCOPED_TRACE(path);
        try
        {
            // The constructor reports a failed open by throwing, so reaching the next line is the
            // failure. An exception of another type is not caught here and fails the test too.
            CLibXLReader reader(path);
            ADD_FAILURE() << "opened";
        }
        catch (const Orvane::Exception::StandardException& error)
        {
            // The message is the same for every cause and ends with the path exactly as it was
            // passed in.
            EXPECT_EQ("Cannot open the Excel workbook " + path, error.GetMessage());
            EXPECT_EQ("", error.GetLocation());
            EXPECT_EQ(1u, error.GetLevel());
            EXPECT_TRUE(error.GetFlag());
        }
    }
}

TEST(LibXLReader, CellsAreReadThroughTheSheets)
{
    CLibXLReader reader(Fixture("xlwt.xls"));
    Orvane::Platform::CWorksheet* sheet = reader.GetNamedWorksheet("WERTE");
    ASSERT_NE(nullptr, sheet);
    // Rows and columns count from 0, so (0, 1) is cell B1 and (3, 2) is C4.
    EXPECT_STREQ("Name", sheet->readStr(0, 0));
    EXPECT_EQ(2.5, sheet->readNum(0, 1));
    // The literal is split because a \x escape takes in every hex digit that follows: without the
    // break, the final "e" would become part of \x9F. The bytes are UTF-8.
    EXPECT_STREQ("Gr\xC3\xBC\xC3\x9F"
                 "e",
                 sheet->readStr(1, 0));
    // Excel stores a date as a number, so it is the cell's number format that makes this true.
    EXPECT_TRUE(sheet->isDate(2, 0));
    Orvane::Platform::CWorksheet* other = reader.GetNamedWorksheet("zweite");
    ASSERT_NE(nullptr, other);
    EXPECT_STREQ("unten", other->readStr(3, 2));
}

TEST(LibXLReader, ReadsWhatTheDirectWriterSaved)
{
    Orvane::Test::TempDir dir;
    for (const char* name : {"own.xlsx", "own.xls"})
    {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        {
            // The inner block destroys the writer before the reader opens the same path.
            Orvane::Utility::FileWriters::COrvnFileWriterLibXLDirect writer(path);
            ASSERT_TRUE(writer.AddWorksheet("Zeta", true));
            ASSERT_TRUE(writer.AddWorksheet("Alpha", true));
            // The value goes to the first cell of the sheet added last, which is Alpha. Adding
            // Zeta first shows that the sheets keep the order of adding and are not sorted.
            writer.Write(4.5);
            ASSERT_TRUE(writer.WriteBuffer(nullptr));
        }
        CLibXLReader reader(path);
        EXPECT_EQ((std::vector<std::string>{"Zeta", "Alpha"}), Names(reader));
        EXPECT_EQ(4.5, reader.GetNamedWorksheet("alpha")->readNum(0, 0));
    }
}

} // namespace
