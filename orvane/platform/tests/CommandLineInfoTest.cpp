// Tests of the framework's command-line information and its walk over the arguments.
#include "orvane/platform/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Records what the walk passes on.
class Recorder : public CCommandLineInfo
{
public:
    struct Call
    {
        std::string param;
        BOOL flag;
        BOOL last;
        bool operator==(const Call& other) const
        {
            // Both numbers must match exactly along with the text, so a right name with a wrong
            // last mark still fails the comparison.
            return param == other.param && flag == other.flag && last == other.last;
        }
    };
    // Stores the call first and then hands it to the base class, so one walk gives a test both the
    // raw calls and the members the base class sets from them.
    void ParseParam(const char* param, BOOL flag, BOOL last) override
    {
        calls.push_back({param, flag, last});
        CCommandLineInfo::ParseParam(param, flag, last);
    }
    std::vector<Call> calls;
};

// Puts "app" in front because argv[0] is the program name and not an argument: {"-a"} becomes argc
// 2 and gives one call. The default check says that no path is a regular file, so the results do
// not depend on the disk of the machine.
void Walk(
    const std::vector<const char*>& arguments, CCommandLineInfo& info,
    const RegularFileCheck& check = [](const char*) { return false; })
{
    std::vector<const char*> argv = {"app"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ParseCommandLine(static_cast<int>(argv.size()), argv.data(), info, check);
}

TEST(ParseCommandLine, SwitchesAndAbsolutePaths)
{
    // /m.res and /n.res have the same shape, so this check alone decides that the first is a file
    // and the second the switch n.res.
    const auto onlyThisFile = [](const char* path) { return std::string(path) == "/m.res"; };
    struct Case
    {
        const char* name;
        const char* argument;
        Recorder::Call call;
    };
    // A switch loses just its first character: -/home/u/m.res arrives as /home/u/m.res with flag
    // 1. The check says no for the plain /home/u/m.res, yet its second slash makes it a path,
    // while /Script:/home/u/s.oqs, with a colon ahead of its next slash, stays a switch. The last
    // mark is 1 throughout because each walk has one argument.
    const Case cases[] = {
        {"dash switch", "-Script:x", {"Script:x", 1, 1}},
        {"slash switch", "/Script:x", {"Script:x", 1, 1}},
        {"absolute path", "/home/u/m.res", {"/home/u/m.res", 0, 1}},
        {"switch with a path value", "/Script:/home/u/s.oqs", {"Script:/home/u/s.oqs", 1, 1}},
        {"one-slash path of a file", "/m.res", {"/m.res", 0, 1}},
        {"one-slash name of no file", "/n.res", {"n.res", 1, 1}},
        {"dash path stays a switch", "-/home/u/m.res", {"/home/u/m.res", 1, 1}},
        {"bare slash", "/", {"", 1, 1}},
        {"slash colon", "/:", {":", 1, 1}},
        {"plain file name", "m.res", {"m.res", 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        Walk({c.argument}, recorder, onlyThisFile);
        // Stops at a wrong count, since calls[0] below needs an element.
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0], c.call);
    }
}

TEST(ParseCommandLine, TheLastArgumentIsMarkedAndAPathOpensTheFile)
{
    Recorder recorder;
    // The switches a and b leave the command alone, so the path between them still sets FileOpen
    // although it is not the last argument.
    Walk({"-a", "/home/u/m.res", "-b"}, recorder);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].last, 0);
    EXPECT_EQ(recorder.calls[1].last, 0);
    EXPECT_EQ(recorder.calls[2].last, 1);
    EXPECT_EQ(std::string(recorder.m_strFileName), "/home/u/m.res");
    EXPECT_EQ(recorder.m_nShellCommand, CCommandLineInfo::FileOpen);
}

TEST(ParseCommandLine, TheDefaultCheckAsksTheFileSystem)
{
    Recorder recorder;
    std::vector<const char*> argv = {"app", "/orvane-no-such-file.res"};
    // Without a fourth argument the walk uses its own check. The result holds only while the root
    // folder has no file of this name.
    ParseCommandLine(2, argv.data(), recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], (Recorder::Call{"orvane-no-such-file.res", 1, 1}));
}

TEST(CCommandLineInfo, FrameworkFlagsAndNames)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> arguments;
        int shellCommand;
        bool splash;
        std::string file;
        std::string printer;
    };
    // A plain name turns FileNew into FileOpen, but after -P or -pt the print command stays and
    // only the file name is filled in. With -pt the next plain argument is the printer, here lp0;
    // drv and port are passed but not compared. -Embedding and -automation switch the splash off,
    // and the latter still opens its file.
    const Case cases[] = {
        {"nothing", {}, CCommandLineInfo::FileNew, true, "", ""},
        {"file", {"a.res"}, CCommandLineInfo::FileOpen, true, "a.res", ""},
        {"print", {"-P", "a.res"}, CCommandLineInfo::FilePrint, true, "a.res", ""},
        {"print to",
         {"-pt", "a.res", "lp0", "drv", "port"},
         CCommandLineInfo::FilePrintTo,
         true,
         "a.res",
         "lp0"},
        {"dde", {"-dde"}, CCommandLineInfo::FileDDE, true, "", ""},
        {"embedding", {"-Embedding"}, CCommandLineInfo::FileNew, false, "", ""},
        {"automation", {"-automation", "a.res"}, CCommandLineInfo::FileOpen, false, "a.res", ""},
        {"register", {"-Regserver"}, CCommandLineInfo::AppRegister, true, "", ""},
        {"unregister", {"-unregister"}, CCommandLineInfo::AppUnregister, true, "", ""},
        {"unknown flag", {"-Script:x"}, CCommandLineInfo::FileNew, true, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCommandLineInfo info;
        Walk(c.arguments, info);
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
        EXPECT_EQ(info.m_bShowSplash, c.splash);
        EXPECT_EQ(std::string(info.m_strFileName), c.file);
        EXPECT_EQ(std::string(info.m_strPrinterName), c.printer);
    }
}

} // namespace
