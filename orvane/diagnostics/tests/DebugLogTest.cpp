// Tests of the debug log file.
#include "orvane/diagnostics/DebugLog.h"

#include "orvane/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::ReadFile;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

// Checks what CDebugLog writes to a real file and which message boxes it raises. The log and the
// box sink are static state, so the fixture collects boxes in a list during each test, then closes
// the log and restores the sink. Tests write through the static calls and compare the whole file
// and the whole list, which also catches extra output.
class DebugLogFixture : public ::testing::Test
{
protected:
    // Answers every box with IDOK, so no test waits for a user. The sink refers to this fixture
    // and must not outlive it.
    DebugLogFixture()
        : m_previous(SetMessageBoxSink(
              [this](const std::string& text, UINT type, UINT)
              {
                  boxes.push_back({text, type});
                  return IDOK;
              }))
    {
    }
    // Closes the log first, while boxes still reach this fixture's sink, so that no open log
    // carries over into the next test.
    ~DebugLogFixture() override
    {
        CDebugLog::Close();
        SetMessageBoxSink(m_previous);
    }

    struct Box
    {
        std::string text;
        UINT type;
        bool operator==(const Box& other) const { return text == other.text && type == other.type; }
    };
    std::vector<Box> boxes;
    TempDir dir;

private:
    // Declared after `boxes`, so the list already exists when the sink that fills it is installed.
    MessageBoxSink m_previous;
};

TEST_F(DebugLogFixture, InitialiseEmptiesTheFileAndMessagesAppendWithLineFeeds)
{
    const std::string path = dir.File("debug.log");
    WriteFile(path, "old text\n");
    ASSERT_TRUE(CDebugLog::Initialise(path.c_str()));
    EXPECT_EQ(ReadFile(path), "");
    CDebugLog::AddLogMessage("first");
    CDebugLog::AddLogMessage(CString("second "), false);
    // A type of 0xFFFFFFFF means no box. "second " was added without a line feed, so this text
    // continues its line.
    CDebugLog::AddLogMessage("third", true, 0xFFFFFFFFu);
    EXPECT_EQ(ReadFile(path), "first\nsecond third\n");
    EXPECT_TRUE(boxes.empty());
    CDebugLog::AddLogMessage("shown", true, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(boxes, (std::vector<Box>{{"shown", MB_OK | MB_ICONWARNING}}));
    EXPECT_EQ(ReadFile(path), "first\nsecond third\nshown\n");
}

TEST_F(DebugLogFixture, NothingHappensWhenInactive)
{
    const std::string path = dir.File("debug.log");
    CDebugLog::AddLogMessage("before", true, MB_OK);
    ASSERT_TRUE(CDebugLog::Initialise(path.c_str()));
    CDebugLog::SuspendLogging();
    CDebugLog::AddLogMessage("suspended", true, MB_OK);
    CDebugLog::ActivateLogging();
    CDebugLog::AddLogMessage("resumed");
    CDebugLog::Close();
    CDebugLog::AddLogMessage("closed", true, MB_OK);
    // Activating after Close does not revive the log, because the path is gone; the next message
    // reaches neither file nor box.
    CDebugLog::ActivateLogging();
    CDebugLog::AddLogMessage("no path", true, MB_OK);
    EXPECT_EQ(ReadFile(path), "resumed\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DebugLogFixture, FailuresAreShown)
{
    const std::string path = dir.File("debug.log");
    ASSERT_TRUE(CDebugLog::Initialise(path.c_str()));
    // Deleting the file makes the next append fail, which shows that each message opens the file
    // by its path. "lost" then gives two boxes, the failure and its own, and "lost quietly" only
    // the failure.
    std::remove(path.c_str());
    CDebugLog::AddLogMessage("lost", true, MB_OK);
    CDebugLog::AddLogMessage("lost quietly");
    EXPECT_EQ(boxes, (std::vector<Box>{{"Log file could NOT append, file exception", MB_OK},
                                       {"lost", MB_OK},
                                       {"Log file could NOT append, file exception", MB_OK}}));
    // The file is not created again.
    EXPECT_THROW(ReadFile(path), std::runtime_error);

    boxes.clear();
    EXPECT_FALSE(CDebugLog::Initialise(dir.File("no/such/folder/debug.log").c_str()));
    EXPECT_EQ(boxes, (std::vector<Box>{{"Log file creation failed", MB_OK}}));
    boxes.clear();
    // The failed Initialise left logging inactive, so even a message that asks for a box is
    // dropped.
    CDebugLog::AddLogMessage("dropped", true, MB_OK);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DebugLogFixture, BlockFrames)
{
    const std::string path = dir.File("debug.log");
    ASSERT_TRUE(CDebugLog::Initialise(path.c_str()));
    CDebugLog::BeginBlock("Import");
    CDebugLog::EndBlock(CString("Import"));
    // Both frames use lines of 111 characters, and the ending mirrors the beginning: dashes,
    // title, pluses, bars, then bars, pluses, title, dashes.
    const std::string dashes(111, '-');
    const std::string pluses(111, '+');
    const std::string bars(111, '|');
    EXPECT_EQ(ReadFile(path), "\n" + dashes + "\nImport - block BEGINNING\n" + pluses + "\n" +
                                  bars + "\n\n" + "\n" + bars + "\n" + pluses +
                                  "\nImport - block ENDING\n" + dashes + "\n\n");
}

} // namespace
