// Tests of the results upgrade with a fake upgrade program installed beside a copied host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;
using Orvane::Test::ReadFile;
using Orvane::Test::RunProcess;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

// Writes its arguments, each ended by a NUL, beside itself; ends as FAKE_MODE and FAKE_EXIT say.
const char* const c_fakeTool = "#!/bin/sh\n"
                               "printf '%s\\0' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                               "if [ \"$FAKE_MODE\" = signal ]; then kill -KILL $$; fi\n"
                               "exit \"${FAKE_EXIT:-0}\"\n";

// The expected boxes as the host prints them, with the box type as a decimal number. They are
// compared as part of the host's whole output, so every character and line feed counts.
const char* const c_toolMissing =
    "box 16: The application Mirelok.exe cannot be found.\nIf this problem persists please "
    "reinstall your Orvane software.\nIf that does not resolve the issue, please contact ORVANE "
    "Product Support.\n";
const char* const c_libraryMissing =
    "box 16: The application MirelokCore_vc90.dll cannot be found.\nIf this problem persists "
    "please reinstall your Orvane software.\nIf that does not resolve the issue, please contact "
    "ORVANE Product Support.\n";
const char* const c_tooLong =
    "box 16: The application Mirelok.exe cannot start because the command line is too long.\n"
    "Please move the file to be upgraded to a folder location with shorter absolute name.\n";

// A host program copied into a folder of its own, so the upgrade looks for "ConvertRES" there.
class Installation
{
public:
    // Builds app/Host with app/ConvertRES beside it. Tool and library can be left out separately,
    // so that each missing-file case can be set up.
    Installation(bool withTool, bool withLibrary)
    {
        fs::create_directories(m_dir.File("app/ConvertRES"));
        fs::copy_file(std::string(ORVANE_HELPER_DIR) + "/InAppUpgradeHelper", Host());
        if (withTool)
        {
            WriteFile(Tool(), c_fakeTool);
            // The tool is a shell script and cannot be started without execute permission.
            fs::permissions(Tool(),
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        }
        if (withLibrary)
            WriteFile(m_dir.File("app/ConvertRES/MirelokCore_vc90.dll"), "");
    }

    std::string Host() const { return m_dir.File("app/Host"); }
    std::string Tool() const { return m_dir.File("app/ConvertRES/Mirelok.exe"); }
    std::string Results(const std::string& name) const { return m_dir.File(name); }

    // What the program was started with; empty when it was not started.
    std::vector<std::string> Arguments() const
    {
        // The fake tool writes this file beside itself and replaces it at each start. It stays
        // after a run, so a test that expects no start must begin without it.
        const std::string file = m_dir.File("app/ConvertRES/arguments");
        std::vector<std::string> arguments;
        if (!fs::exists(file))
            return arguments;
        const std::string bytes = ReadFile(file);
        // Each argument ends with a NUL, so "a\0b\0" gives "a" and "b", and an argument may
        // contain spaces, quotes or line feeds.
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(bytes.substr(start, end - start));
        return arguments;
    }

    // Returns everything the host printed. The host ends with 0 even when the upgrade fails, so
    // the exit check only shows that the host itself ran; the upgrade's result is in the text. The
    // FAKE_ variables are meant for the tool, which the host starts.
    std::string Run(const std::string& results, bool silent, bool skip,
                    const std::vector<std::string>& environment = {},
                    const std::string& extra = "") const
    {
        // The host reads its flags by position, so an unset flag is sent as "-" and not left out.
        std::vector<std::string> command = {Host(), results, silent ? "silent" : "-",
                                            skip ? "skip" : "-"};
        if (!extra.empty())
            command.push_back(extra);
        const auto result = RunProcess(command, environment);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

private:
    TempDir m_dir;
};

// Expected output of a run that shows no box. Before the attempt an upgrade already counts as
// successful with code 0. Afterwards the code appears twice, as returned and as read from a copy:
// code 5 gives "after: 5 5 0 0".
std::string Outcome(int code, bool success, bool cancelled)
{
    return "before: 0 1 0\nafter: " + std::to_string(code) + " " + std::to_string(code) + " " +
           std::to_string(success) + " " + std::to_string(cancelled) + "\n";
}

TEST(InAppUpgradeTest, ExitStatusesBecomeOutcomes)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> environment;
        std::string extra;
        int code;
    };
    // Exit status 25 means cancelled and becomes -999, while other statuses pass through
    // unchanged, up to 255. A tool that is killed has no exit status and gives -3003. With SIGCHLD
    // ignored the system discards the child's status, so even a tool that ended with 0 gives
    // -3003.
    const Case cases[] = {
        {"success", {"FAKE_EXIT=0"}, "", 0},
        {"cancelled", {"FAKE_EXIT=25"}, "", -999},
        {"own failure", {"FAKE_EXIT=5"}, "", 5},
        {"highest status", {"FAKE_EXIT=255"}, "", 255},
        {"killed by a signal", {"FAKE_MODE=signal"}, "", -3003},
        {"status cannot be read", {"FAKE_EXIT=0"}, "ignore-sigchld", -3003},
    };
    Installation installation(true, true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            installation.Run(installation.Results("old.res"), false, false, c.environment, c.extra),
            Outcome(c.code, c.code == 0, c.code == -999));
        // Holds for the killed tool too, because the script writes its arguments before it signals
        // itself.
        EXPECT_EQ(installation.Arguments(),
                  (std::vector<std::string>{"/InPlace:" + installation.Results("old.res")}));
    }
}

TEST(InAppUpgradeTest, HostilePathArrivesAsOneLiteralArgument)
{
    Installation installation(true, true);
    // Contains quotes, a command separator, substitutions and a variable. Any shell on the way
    // would alter the text or create "pwned" in the working directory.
    const std::string results =
        installation.Results("my \"results\"; $(touch pwned) `id` & 'x' $HOME.res");
    EXPECT_EQ(installation.Run(results, true, true), Outcome(0, true, false));
    EXPECT_EQ(
        installation.Arguments(),
        (std::vector<std::string>{"/InPlace:" + results, "/SilentInPlaceChecks", "/SkipVCE"}));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST(InAppUpgradeTest, FlagsAddTheirSwitches)
{
    struct Case
    {
        bool silent;
        bool skip;
        std::vector<std::string> switches;
    };
    // With both flags set, the silent switch comes before the skip switch.
    const Case cases[] = {{false, false, {}},
                          {true, false, {"/SilentInPlaceChecks"}},
                          {false, true, {"/SkipVCE"}},
                          {true, true, {"/SilentInPlaceChecks", "/SkipVCE"}}};
    Installation installation(true, true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.switches.size());
        EXPECT_EQ(installation.Run(installation.Results("a.res"), c.silent, c.skip),
                  Outcome(0, true, false));
        std::vector<std::string> expected = {"/InPlace:" + installation.Results("a.res")};
        expected.insert(expected.end(), c.switches.begin(), c.switches.end());
        EXPECT_EQ(installation.Arguments(), expected);
    }
}

TEST(InAppUpgradeTest, CommandLineOfAtMost4095CharactersStarts)
{
    // The 15 are two pairs of quotes, two spaces and the nine characters of "/InPlace:".
    Installation installation(true, true);
    // "\"tool\" " " /InPlace:\"path\"" is the tool's length and the path's plus 15.
    const std::size_t fixed = installation.Tool().size() + 15;
    const std::string folder = installation.Results("");
    // Pads the folder with "r" up to the wanted length, which must not be below the folder's own
    // or the unsigned subtraction wraps. No such file is created; the path is only passed on as
    // text.
    auto pathOfLength = [&](std::size_t length)
    { return folder + std::string(length - folder.size(), 'r'); };

    // Brings the whole command line to exactly 4095 characters: a tool path of 50 gives a fixed
    // part of 65 and leaves 4030 for the results path.
    const std::string longest = pathOfLength(4095 - fixed);
    EXPECT_EQ(installation.Run(longest, false, false), Outcome(0, true, false));
    EXPECT_EQ(installation.Arguments(), (std::vector<std::string>{"/InPlace:" + longest}));

    // Removes the record of the run above; otherwise the empty list expected below could not show
    // that the tool was not started.
    fs::remove(installation.Results("app/ConvertRES/arguments"));
    // One character more is refused with -3002 before the tool starts. This run is not silent, so
    // the box stands between the two lines and Outcome cannot be used.
    EXPECT_EQ(installation.Run(pathOfLength(4096 - fixed), false, false),
              std::string("before: 0 1 0\n") + c_tooLong + "after: -3002 -3002 0 0\n");
    EXPECT_TRUE(installation.Arguments().empty());
    // The switches count: a path that fits alone is too long with "/SkipVCE".
    EXPECT_EQ(installation.Run(longest, true, true), Outcome(-3002, false, false));
    EXPECT_TRUE(installation.Arguments().empty());
}

TEST(InAppUpgradeTest, MissingFilesAreReportedUnlessSilent)
{
    struct Case
    {
        const char* name;
        bool tool;
        bool library;
        bool silent;
        std::string boxes;
        int code;
    };
    // The tool is looked for first, so with both files missing only the tool is reported. Silent
    // drops the box but keeps the code.
    const Case cases[] = {
        {"no tool", false, true, false, c_toolMissing, -3000},
        {"no tool, no library", false, false, false, c_toolMissing, -3000},
        {"no library", true, false, false, c_libraryMissing, -3001},
        {"no tool, silent", false, false, true, "", -3000},
        {"no library, silent", true, false, true, "", -3001},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new installation for each case, since the files present differ.
        Installation installation(c.tool, c.library);
        EXPECT_EQ(installation.Run(installation.Results("a.res"), c.silent, false),
                  "before: 0 1 0\n" + c.boxes + "after: " + std::to_string(c.code) + " " +
                      std::to_string(c.code) + " 0 0\n");
        EXPECT_TRUE(installation.Arguments().empty());
    }
}

TEST(InAppUpgradeTest, ToolFolderCountsAsPresent)
{
    // The library is present, so its own check cannot end the run with -3001 before the start is
    // tried.
    Installation installation(false, true);
    fs::create_directory(installation.Tool());
    // Something exists at the tool's path, so the start is tried and fails.
    EXPECT_EQ(installation.Run(installation.Results("a.res"), true, false),
              Outcome(-3003, false, false));
}

} // namespace
