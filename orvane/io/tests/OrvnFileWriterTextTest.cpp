// Tests of the text writer: fields without separators or quotes.
#include "orvane/io/OrvnFileWriterText.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "OrvnFileWriterBaseTestSupport.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::ReadFile;
using Orvane::Test::ScopedUserLocale;
using Orvane::Test::TempDir;

// Fields run together, so 1.5 and 7 after the a read as a1.57. Quotes are neither added nor
// doubled, and WriteAsVALUE writes just the v.
TEST(OrvnFileWriterText, FieldsFollowOneAnotherUnquoted)
{
    ScopedUserLocale locale("C");
    TempDir dir;
    COrvnFileWriterText writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("t.txt")));
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_TRUE(writer.IsNewLine());
    writer.Write("a", false);
    writer.Write(1.5);
    writer.Write(7);
    writer.NewLine();
    writer.WriteEmpty();
    // An empty field is still the line's first field.
    EXPECT_FALSE(writer.IsNewLine());
    writer.Write("q\"", true);
    writer.WriteAsVALUE(std::string("v"));
    writer.NewLine();
    // False is no sign of a write error in this writer: the file is open, and CloseFile still
    // succeeds.
    EXPECT_FALSE(writer.WriteBuffer(nullptr));
    ASSERT_TRUE(writer.CloseFile());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(ReadFile(dir.File("t.txt")), "a1.57\nq\"v\n");
}

// The comma belongs to 1,5; no separator stands between that number and the 7.
TEST(OrvnFileWriterText, DecimalSeparatorOfTheUserLocale)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    ScopedUserLocale locale("de_DE.UTF-8");
    TempDir dir;
    COrvnFileWriterText writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("t.txt")));
    writer.Write("a", false);
    writer.Write(1.5);
    writer.Write(7);
    ASSERT_TRUE(writer.CloseFile());
    EXPECT_EQ(ReadFile(dir.File("t.txt")), "a1,57");
}

// Success here does not mean an open file: nothing is created, the writer stays closed, and
// CloseFile returns false. Writing text needs the one-argument OpenFile.
TEST(OrvnFileWriterText, TheTwoArgumentOpenOpensNothing)
{
    TempDir dir;
    COrvnFileWriterText writer;
    EXPECT_TRUE(writer.OpenFile(dir.File("never.txt"), true));
    EXPECT_FALSE(writer.IsOpen());
    struct stat info;
    EXPECT_NE(::stat(dir.File("never.txt").c_str(), &info), 0);
    EXPECT_FALSE(writer.CloseFile());
}

TEST(OrvnFileWriterText, ReopenClosesAndWriteErrorsAreReported)
{
    TempDir dir;
    COrvnFileWriterText writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("a.txt")));
    writer.Write("first", false);
    ASSERT_TRUE(writer.OpenFile(dir.File("b.txt")));
    EXPECT_EQ(ReadFile(dir.File("a.txt")), "first");
    // The new file starts at a new line, though the first one ended in the middle of a line.
    EXPECT_TRUE(writer.IsNewLine());
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_FALSE(writer.OpenFile(dir.File("missing/c.txt")));
    EXPECT_FALSE(writer.IsOpen());
    writer.Write("dropped", false);
    EXPECT_FALSE(writer.CloseFile());

    // A failed open does not block the writer: the next open succeeds. The bytes for /dev/full are
    // then refused, and CloseFile reports it.
    ASSERT_TRUE(writer.OpenFile("/dev/full"));
    writer.Write("lost", false);
    writer.NewLine();
    EXPECT_FALSE(writer.CloseFile());

    COrvnFileWriterText copy(writer);
    EXPECT_FALSE(copy.IsOpen());
}

} // namespace
