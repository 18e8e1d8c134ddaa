// Tests of trace lines switched and shaped by the current user's registry.
#include "orvane/diagnostics/OrvnTrace.h"

#include "orvane/platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

// A registry file with the trace settings given, and the debug output recorded, for one test.
class TraceFixture : public ::testing::Test
{
protected:
    // The sink captures this fixture and fills its list of sent texts. That list is declared
    // before the stored previous sink, so it already exists when the new one is installed.
    TraceFixture()
        : m_previous(SetDebugOutputSink([this](const std::string& text) { sent.push_back(text); }))
    {
        ::setenv("ORVANE_REGISTRY_FILE", m_dir.File("registry.reg").c_str(), 1);
    }
    ~TraceFixture() override
    {
        // The previous sink goes back before the members are destroyed; otherwise later output
        // would be written to a list that is gone.
        SetDebugOutputSink(m_previous);
        ::unsetenv("ORVANE_REGISTRY_FILE");
    }

    // Each entry is a value line such as "\"Enabled\"=dword:00000001".
    void Settings(const std::vector<std::string>& lines)
    {
        std::string text =
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Tarvosk Systems, Inc.\\ORVANE "
            "Software Suite\\Logging]\n";
        for (const auto& line : lines)
            text += line + "\n";
        // Each call replaces the whole file, so a setting left out is absent and does not linger
        // from the call before. Tests change settings midway and expect the next line to follow
        // them.
        WriteFile(m_dir.File("registry.reg"), text);
    }

    std::vector<std::string> sent;

private:
    TempDir m_dir;
    DebugOutputSink m_previous;
};

TEST_F(TraceFixture, EnabledAndTheMaskDecide)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> settings;
        std::uint32_t mask;
        bool sent;
    };
    // A line is sent if Enabled is not 0 and the mask shares a bit with TraceMask: 3 and 4 share
    // none, 3 and 2 share bit 2. A missing value counts as 0. The text "1" is read as its bytes,
    // where the character 0x31 is enough to enable; five bytes are more than a 32-bit number holds
    // and count as 0.
    const Case cases[] = {
        {"no settings", {}, 0x2, false},
        {"not enabled", {"\"TraceMask\"=dword:ffffffff"}, 0x2, false},
        {"enabled 0", {"\"Enabled\"=dword:00000000", "\"TraceMask\"=dword:ffffffff"}, 0x2, false},
        {"mask misses", {"\"Enabled\"=dword:00000001", "\"TraceMask\"=dword:00000003"}, 0x4, false},
        {"mask meets", {"\"Enabled\"=dword:00000001", "\"TraceMask\"=dword:00000003"}, 0x2, true},
        {"enabled too long counts as 0",
         {"\"Enabled\"=hex:01,00,00,00,00", "\"TraceMask\"=dword:00000003"},
         0x2,
         false},
        {"enabled as text is its bytes",
         {"\"Enabled\"=\"1\"", "\"TraceMask\"=dword:00000003"},
         0x2,
         true},
        {"malformed mask is missing",
         {"\"Enabled\"=dword:00000001", "\"TraceMask\"=dword:3z"},
         0x2,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings(c.settings);
        // The fixture collects over the whole test, so lines of the previous case must go first.
        sent.clear();
        COrvnTrace::Log(c.mask, "file.cpp", 1, "message");
        EXPECT_EQ(!sent.empty(), c.sent);
        // The query has to agree with what Log just did for the same mask.
        EXPECT_EQ(COrvnTrace::LogThisMessage(c.mask), c.sent);
    }
}

TEST_F(TraceFixture, LineForms)
{
    const std::string on = "\"Enabled\"=dword:00000001";
    const std::string mask = "\"TraceMask\"=dword:ffffffff";
    Settings({on, mask});
    // At depth 0 the bar follows a single space; each level of depth gives four spaces instead, so
    // "deep" at depth 2 has eight.
    COrvnTrace::Log(0x1, "file.cpp", 12, "value %d", 7);
    {
        // Both objects need names, as an unnamed one would be destroyed at once and lower the
        // depth again. They send no lines themselves.
        const COrvnTrace outer("a.cpp", 1, "Outer");
        const COrvnTrace inner("a.cpp", 2, "Inner");
        COrvnTrace::Log(0x1, "file.cpp", 12, "deep");
        // A mask with bit 0x10 gives the text after one space, without bar or indentation. Mask
        // 0x11 below shows that this bit also wins over the source line setting.
        COrvnTrace::Log(0x10, "file.cpp", 12, "bare");
        // From here the file and line stand in place of the indentation, although the depth is
        // still 2.
        Settings({on, mask, "\"ShowSourceLine\"=dword:00000001"});
        COrvnTrace::Log(0x1, "file.cpp", 12, "sourced");
        COrvnTrace::Log(0x11, "file.cpp", 12, "bare");
    }
    // Both tracers are gone, so the line is back at depth 0.
    Settings({on, mask});
    COrvnTrace::Log(0x1, "file.cpp", 12, "back");
    const std::vector<std::string> expected = {
        " |value 7", "        |deep", " bare", "[file.cpp][Line 12] sourced", " bare", " |back"};
    EXPECT_EQ(sent, expected);
}

TEST_F(TraceFixture, ForceCRAddsASeparateLineEnd)
{
    Settings({"\"Enabled\"=dword:00000001", "\"TraceMask\"=dword:00000001",
              "\"ForceCR\"=dword:00000001"});
    COrvnTrace::Log(0x1, "f", 1, "a");
    // The line end arrives as a second text, not appended to the first, so a sink sees two calls
    // for one message.
    EXPECT_EQ(sent, (std::vector<std::string>{" |a", "\r\n"}));
    EXPECT_TRUE(COrvnTrace::ForceCR());
    EXPECT_FALSE(COrvnTrace::LogSourceLine());
}

TEST_F(TraceFixture, MessagesAndLinesAreCut)
{
    Settings({"\"Enabled\"=dword:00000001", "\"TraceMask\"=dword:00000001",
              "\"ShowSourceLine\"=dword:00000001"});
    const std::string longText(300, 'm');
    COrvnTrace::Log(0x1, "f", 1, "%s", longText.c_str());
    ASSERT_EQ(sent.size(), 1u);
    // The message is cut to 255 characters before the source prefix is added, so the prefix does
    // not shorten it here.
    EXPECT_EQ(sent[0], "[f][Line 1] " + std::string(255, 'm'));
    sent.clear();
    const std::string longFile(200, 'f');
    COrvnTrace::Log(0x1, longFile.c_str(), 1, "%s", longText.c_str());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 383u);
    EXPECT_EQ(sent[0].substr(0, 202), "[" + longFile + "]");
}

TEST_F(TraceFixture, ACopyLowersTheDepthTooButNeverBelowZero)
{
    Settings({"\"Enabled\"=dword:00000001", "\"TraceMask\"=dword:00000001"});
    {
        // Held by pointer so that the original can be destroyed while its copy is still alive.
        auto tracer = std::make_unique<COrvnTrace>("a.cpp", 1, "F");
        // Constructing the two named tracers raises the depth to 2; copying and assigning do not
        // raise it. Three destructions therefore meet two raises, and the depth has to stop at 0.
        const COrvnTrace copy(*tracer);
        COrvnTrace assigned("b.cpp", 2, "G");
        assigned = copy;
        COrvnTrace::Log(0x1, "f", 1, "two");
        tracer.reset();
        COrvnTrace::Log(0x1, "f", 1, "one");
    }
    // The copy's destruction took the depth to 0; the last destruction found it there.
    COrvnTrace::Log(0x1, "f", 1, "zero");
    EXPECT_EQ(sent, (std::vector<std::string>{"        |two", "    |one", " |zero"}));
}

} // namespace
