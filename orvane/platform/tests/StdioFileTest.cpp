// Tests of the line reader over a C stream.
#include "orvane/platform/StdioFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Lets unique_ptr close the stream on each way out of a test, also when an ASSERT returns early.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::vector<std::string> Lines(const std::string& bytes)
{
    // tmpfile opens in binary update mode, so CR and NUL bytes reach the reader unchanged.
    std::unique_ptr<std::FILE, FileCloser> stream(std::tmpfile());
    EXPECT_TRUE(stream);
    std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    // C requires a repositioning between writing and reading the same stream, and the reader has
    // to start at the first byte.
    std::rewind(stream.get());
    std::vector<std::string> lines;
    CStdioFile file(stream.get());
    // Starts with text, so that even for empty input the check after the loop proves that a failed
    // read clears the string.
    CString line = "stale";
    while (file.ReadString(line))
        lines.push_back(line.ToStdString());
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_FALSE(file.ReadString(line));
    return lines;
}

TEST(StdioFile, SplitsLinesAtLineFeedAndDropsOneCarriageReturn)
{
    using V = std::vector<std::string>;
    // A CR is dropped only directly before LF, and only one: "a\r\r\nb\n" gives "a\r" and "b",
    // while "a\r" without LF keeps its CR. A closing LF does not add an empty line.
    struct Case
    {
        const char* name;
        std::string bytes;
        V lines;
    } cases[] = {
        {"empty text", "", V{}},
        {"LF ends", "GRID\n 1 2 3\n", V{"GRID", " 1 2 3"}},
        {"CRLF ends", "GRID\r\n 1 2 3\r\n", V{"GRID", " 1 2 3"}},
        {"last line without end", "a\nb", V{"a", "b"}},
        {"empty lines kept", "\n\r\n\nx\n", V{"", "", "", "x"}},
        {"only one CR removed", "a\r\r\nb\n", V{"a\r", "b"}},
        {"CR alone is no line end", "a\rb\n", V{"a\rb"}},
        {"lone CR at the end", "a\r", V{"a\r"}},
        {"blanks kept", "  TEMPERATURE  \n", V{"  TEMPERATURE  "}},
        {"NUL kept", std::string("a\0b\n", 4), V{std::string("a\0b", 3)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.bytes), c.lines);
    }
}

TEST(StdioFile, LeavesTheStreamOpenAndPositionedAfterTheLine)
{
    std::unique_ptr<std::FILE, FileCloser> stream(std::tmpfile());
    ASSERT_TRUE(stream);
    std::fputs("first\nsecond\n", stream.get());
    std::rewind(stream.get());
    {
        // The block ends the reader's life before the stream is used again. The fgets below then
        // shows that its destructor left the stream open and that it took no bytes beyond the
        // first line.
        CStdioFile file(stream.get());
        CString line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line.ToStdString(), "first");
    }
    char rest[16] = {};
    ASSERT_NE(std::fgets(rest, sizeof rest, stream.get()), nullptr);
    EXPECT_STREQ(rest, "second\n");
}

TEST(StdioFile, LongLineIsReadWhole)
{
    const std::string longLine(100000, 'x');
    // The line end comes after 100000 characters, so a reader that works in pieces must join them
    // and still drop the CR.
    EXPECT_EQ(Lines(longLine + "\r\nend"), (std::vector<std::string>{longLine, "end"}));
}

} // namespace
