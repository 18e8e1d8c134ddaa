// Tests of the CSV and tab writers: separators per locale, quoting, continuation files and
// write errors.
#include "orvane/io/OrvnFileWriterCSV.h"

#include "orvane/io/OrvnFileWriterTab.h"
#include "orvane/io/OrvnFileWriterText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "OrvnFileWriterBaseTestSupport.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::ReadFile;
using Orvane::Test::ScopedUserLocale;
using Orvane::Test::TempDir;

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Counts newline bytes, not rows begun: text after the last newline adds nothing, so a file
// holding 1,2 has 0 lines.
std::size_t Lines(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Without a newline, find gives npos and substr then returns the whole content.
std::string FirstLine(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return bytes.substr(0, bytes.find('\n'));
}

// The field separator follows the decimal separator: where de_DE writes 1,5 the CSV writer turns
// to a semicolon, while the tab writer keeps its tab and only the number changes.
TEST(OrvnFileWriterCSV, FieldsInEachLocaleAndWriterKind)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    struct Case
    {
        const char* name;
        const char* locale;
        std::function<std::unique_ptr<COrvnFileWriterBase>()> make;
        const char* expected;
    };
    const auto csv = [] { return std::make_unique<COrvnFileWriterCSV>(); };
    const auto tab = [] { return std::make_unique<COrvnFileWriterTab>(); };
    const Case cases[] = {
        {"csv en_US", "en_US.UTF-8", csv, "\"a\",1.5,7\n"},
        {"csv de_DE", "de_DE.UTF-8", csv, "\"a\";1,5;7\n"},
        {"csv C", "C", csv, "\"a\",1.5,7\n"},
        {"tab en_US", "en_US.UTF-8", tab, "\"a\"\t1.5\t7\n"},
        {"tab de_DE", "de_DE.UTF-8", tab, "\"a\"\t1,5\t7\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the writer is made and opened, so the separators come from this case; the
        // next round starts from the earlier LC_ALL again.
        ScopedUserLocale locale(c.locale);
        TempDir dir;
        const std::unique_ptr<COrvnFileWriterBase> writer = c.make();
        ASSERT_TRUE(writer->OpenFile(dir.File("t.csv"), true));
        EXPECT_TRUE(writer->IsOpen());
        writer->Write("a", false);
        writer->Write(1.5);
        writer->Write(7);
        writer->NewLine();
        ASSERT_TRUE(writer->CloseFile());
        EXPECT_FALSE(writer->IsOpen());
        EXPECT_EQ(ReadFile(dir.File("t.csv")), c.expected);
    }
}

// Text fields are quoted and inner quotes doubled, raw text passes through with its comma, and
// numbers and times stay bare. In the time, the last member counts tenths of a second: 3.0 ends
// the field as .3.
TEST(OrvnFileWriterCSV, QuotingOfTextRawTextNumbersAndTimes)
{
    ScopedUserLocale locale("C");
    TempDir dir;
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("q.csv"), true));
    writer.WriteEmpty();
    writer.Write("raw,\"text\"", true);
    writer.Write(std::string("say \"hi\""), false);
    writer.WriteAsVALUE("v");
    writer.Write(CDataGraphBaseTime{0, 1, 2, 3.0});
    // The largest unsigned 32-bit value; read as a signed 32-bit number it would come out as -1.
    writer.Write(4294967295UL);
    writer.NewLine();
    ASSERT_TRUE(writer.CloseFile());
    EXPECT_EQ(ReadFile(dir.File("q.csv")),
              "\"\",raw,\"text\",\"say \"\"hi\"\"\",\"v\",00:01:02.3,4294967295\n");
}

// An independent reader must get the same fields back. The first text goes to disk as "a"";""b",
// so neither its quotes nor its semicolon ends the field. The number stays unquoted as 2,5, whose
// comma splits nothing here.
TEST(OrvnFileWriterCSV, PythonsCsvReadsEmbeddedQuotesAndSeparatorsBack)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    if (!Exists("/usr/bin/python3"))
        GTEST_SKIP() << "Debian's /usr/bin/python3 is missing";
    ScopedUserLocale locale("de_DE.UTF-8");
    TempDir dir;
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("p.csv"), true));
    writer.Write("a\";\"b", false);
    writer.Write("He said \"hi\"; then left", false);
    writer.Write(2.5);
    writer.Write("Grüße", false);
    writer.NewLine();
    ASSERT_TRUE(writer.CloseFile());
    const Orvane::Test::ProcessResult result =
        Orvane::Test::RunProcess({"/usr/bin/python3", "-c",
                                  "import csv, sys\n"
                                  "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                  "    for row in csv.reader(f, delimiter=';'):\n"
                                  "        print('|'.join(row))\n",
                                  dir.File("p.csv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a\";\"b|He said \"hi\"; then left|2,5|Grüße\n");
}

// 131003 rows fill two files of 65501 rows and leave one row for the third. Continuation names put
// the number after the base name and end in .csv, whatever the first extension was: table.txt is
// followed by table_2.csv, then by table_3.csv rather than table_2_3.csv.
TEST(OrvnFileWriterCSV, LongTablesContinueInNumberedFiles)
{
    ScopedUserLocale locale("C");
    struct Case
    {
        const char* name;
        bool tab;
        const char* first;
        const char* second;
        const char* third;
    };
    const Case cases[] = {
        {"csv", false, "out.csv", "out_2.csv", "out_3.csv"},
        {"underscore", false, "my_results.csv", "my_results_2.csv", "my_results_3.csv"},
        {"no extension", false, "out", "out_2.csv", "out_3.csv"},
        {"tab", true, "table.txt", "table_2.csv", "table_3.csv"},
        // A dot or an underscore in a folder name keeps the series in that folder.
        {"folder dot", false, "r.v2/out", "r.v2/out_2.csv", "r.v2/out_3.csv"},
        {"folder underscore", false, "r_x/o.csv", "r_x/o_2.csv", "r_x/o_3.csv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ::mkdir(dir.File("r.v2").c_str(), 0755);
        ::mkdir(dir.File("r_x").c_str(), 0755);
        std::unique_ptr<COrvnFileWriterCSV> writer;
        if (c.tab)
            writer = std::make_unique<COrvnFileWriterTab>();
        else
            writer = std::make_unique<COrvnFileWriterCSV>();
        ASSERT_TRUE(writer->OpenFile(dir.File(c.first), true));
        const int lines = 131003;
        for (int i = 1; i <= lines; ++i)
        {
            writer->Write(i);
            writer->Write(i);
            writer->NewLine();
        }
        // The name follows the series: it is the file now being written, not the one passed to
        // OpenFile.
        EXPECT_EQ(writer->GetFileName(), dir.File(c.third));
        ASSERT_TRUE(writer->CloseFile());
        const char* separator = c.tab ? "\t" : ",";
        EXPECT_EQ(Lines(dir.File(c.first)), 65501u);
        EXPECT_EQ(Lines(dir.File(c.second)), 65501u);
        EXPECT_EQ(Lines(dir.File(c.third)), 1u);
        // The first field of a new file has no separator before it.
        EXPECT_EQ(FirstLine(dir.File(c.second)), std::string("65502") + separator + "65502");
        EXPECT_EQ(FirstLine(dir.File(c.third)), std::string("131003") + separator + "131003");
    }
}

// Reopening while a_2.csv is current must restart both the row count and the file number; a number
// carried over would make the second series reach b_3.csv.
TEST(OrvnFileWriterCSV, OpenWithResetStartsANewSeries)
{
    ScopedUserLocale locale("C");
    TempDir dir;
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("a.csv"), true));
    // Empty rows count towards the limit too, and the last NewLine already switches the file,
    // before a further field is written.
    for (std::uint32_t i = 0; i < COrvnFileWriterCSV::c_rowLimit; ++i)
        writer.NewLine();
    EXPECT_EQ(writer.GetFileName(), dir.File("a_2.csv"));
    ASSERT_TRUE(writer.OpenFile(dir.File("b.csv"), true));
    for (std::uint32_t i = 0; i < COrvnFileWriterCSV::c_rowLimit; ++i)
        writer.NewLine();
    EXPECT_EQ(writer.GetFileName(), dir.File("b_2.csv"));
    EXPECT_TRUE(writer.CloseFile());
}

// Opening again also restarts the row: y is the first field of second.csv and has no separator
// before it.
TEST(OrvnFileWriterCSV, OpenWhileOpenClosesTheFirstFile)
{
    ScopedUserLocale locale("C");
    TempDir dir;
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("first.csv"), true));
    writer.Write("x", false);
    ASSERT_TRUE(writer.OpenFile(dir.File("second.csv"), true));
    // The first file is complete before the writer is done.
    EXPECT_EQ(ReadFile(dir.File("first.csv")), "\"x\"");
    writer.Write("y", false);
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_EQ(ReadFile(dir.File("second.csv")), "\"y\"");
}

// A failed open leaves later writes without effect and makes WriteBuffer and CloseFile report the
// failure; the missing folder is not created along the way.
TEST(OrvnFileWriterCSV, OpenFailureLeavesAWriterThatWritesNothing)
{
    TempDir dir;
    COrvnFileWriterCSV writer;
    EXPECT_FALSE(writer.OpenFile(dir.File("missing/t.csv"), true));
    EXPECT_FALSE(writer.IsOpen());
    writer.Write(1);
    writer.NewLine();
    EXPECT_FALSE(writer.WriteBuffer(nullptr));
    EXPECT_FALSE(writer.CloseFile());
    EXPECT_FALSE(Exists(dir.File("missing")));

    // A writer never opened has no error to report, so WriteBuffer succeeds, unlike after the
    // failed open above; CloseFile still returns false because there is no file to close.
    COrvnFileWriterCSV fresh;
    EXPECT_FALSE(fresh.CloseFile());
    EXPECT_TRUE(fresh.WriteBuffer(nullptr));
}

// On Linux, /dev/full opens normally and then refuses written bytes as a full disk would, so
// errors appear only once buffered text is flushed.
TEST(OrvnFileWriterCSV, AFullDiskIsNeverReportedAsSuccess)
{
    if (!Exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is missing";
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile("/dev/full", true));
    writer.Write("lost", false);
    writer.NewLine();
    EXPECT_FALSE(writer.WriteBuffer(nullptr));
    EXPECT_FALSE(writer.CloseFile());

    // Nothing is flushed by hand here, so CloseFile itself has to pass on the failure of the last
    // flush.
    COrvnFileWriterCSV closing;
    ASSERT_TRUE(closing.OpenFile("/dev/full", true));
    closing.Write(1);
    EXPECT_FALSE(closing.CloseFile());
}

// The file is read while still open, so the text can be there only if WriteBuffer pushed it out;
// without a NewLine the row stays unfinished.
TEST(OrvnFileWriterCSV, WriteBufferFlushesWhatIsWritten)
{
    ScopedUserLocale locale("C");
    TempDir dir;
    COrvnFileWriterTab writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("f.tsv"), true));
    writer.Write(1);
    writer.Write(2);
    EXPECT_TRUE(writer.WriteBuffer(nullptr));
    EXPECT_EQ(ReadFile(dir.File("f.tsv")), "1\t2");
    EXPECT_TRUE(writer.CloseFile());
}

// A copy takes over the file name and the position in the row, but not the open file. What the
// copy writes goes nowhere, and its destruction leaves the original able to continue its row.
TEST(OrvnFileWriterCSV, ACopyHoldsNoFile)
{
    ScopedUserLocale locale("C");
    TempDir dir;
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("c.csv"), true));
    writer.Write(1);
    {
        COrvnFileWriterCSV copy(writer);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(copy.GetFileName(), dir.File("c.csv"));
        EXPECT_FALSE(copy.IsNewLine());
        copy.Write(99);
        COrvnFileWriterCSV assigned;
        ASSERT_TRUE(assigned.OpenFile(dir.File("d.csv"), true));
        assigned.Write(5);
        // Assigning over an open writer closes that writer's own file, which is why the 5 can be
        // read from d.csv below.
        assigned = writer;
        EXPECT_FALSE(assigned.IsOpen());
        EXPECT_EQ(ReadFile(dir.File("d.csv")), "5");
    }
    writer.Write(2);
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_EQ(ReadFile(dir.File("c.csv")), "1,2");
}

} // namespace
