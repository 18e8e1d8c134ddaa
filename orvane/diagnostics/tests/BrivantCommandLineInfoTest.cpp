// Tests of the application's command-line switches.
#include "orvane/diagnostics/BrivantCommandLineInfo.h"

#include "orvane/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Info = CBrivantCommandLineInfo;

// Records the message boxes shown while it lives.
class Boxes
{
public:
    // Installs a sink that stores the call and answers IDOK, so the test can go on without a user,
    // and keeps the sink it replaces. The lambda captures this, so the object must stay in place
    // until the destructor puts the old sink back.
    Boxes()
        : m_previous(SetMessageBoxSink(
              [this](const std::string& text, UINT type, UINT helpId)
              {
                  shown.push_back({text, type, helpId});
                  return IDOK;
              }))
    {
    }
    ~Boxes() { SetMessageBoxSink(m_previous); }

    struct Box
    {
        std::string text;
        UINT type;
        UINT helpId;
    };
    // Declared before m_previous so that it is constructed before the sink that appends to it is
    // installed.
    std::vector<Box> shown;

private:
    MessageBoxSink m_previous;
};

// Runs the arguments through ParseCommandLine behind a program name, which argv carries at index
// 0. Quotes reach the parser as written, since no shell strips them. The vectors hold bare
// pointers, so the strings must outlive the call.
void Walk(const std::vector<const char*>& arguments, Info& info)
{
    std::vector<const char*> argv = {"SomeApp.exe"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ParseCommandLine(static_cast<int>(argv.size()), argv.data(), info,
                     [](const char*) { return false; });
}

// The first switch is spelled with a capital L that the table's OnlineAnalysisEnabled lacks, so it
// is found by ignoring letter case.
const std::vector<const char*> kFullLine = {
    "/OnLineAnalysisEnabled",
    "/Script:\"SomeScript.oqs\"",
    "/UiPromptLog:\"SomeLog.log\"",
    "/AnaProgress:\"SomeProgress.txt\"",
    "/AnaModel:\"SomeModel.ovm\"",
    "/AnaData:\"SomeDataSource.odr\"",
    "/ImportCAD:\"MyDrawing.tdw\"",
    "/LayerAutonav:\"This is an autonav layer\"",
    "/LayerAutonav:\"This is also an autonav layer\"",
    "/LayerSim:\"This is a simulation layer\"",
    "/LayerSim:\"This is also a simulation layer\"",
    "/LayerSim:\"This too is a simulation layer\"",
    "/NewProject:\"SomeRES.res\"",
};

// Alphabetical, the same order in which the message box lists the valid arguments.
const std::vector<std::string> kTableOrder = {
    "AnaData",  "AnaModel",   "AnaProgress",           "ImportCAD", "LayerAutonav",
    "LayerSim", "NewProject", "OnlineAnalysisEnabled", "Script",    "UiPromptLog"};

TEST(CBrivantCommandLineInfo, ANewObjectKnowsTheTenSwitchesAndHoldsNoValues)
{
    const Info info;
    EXPECT_FALSE(info.IsCommandLineOpenDocument());
    EXPECT_FALSE(info.IsCommandLineImportCAD());
    for (const auto& name : kTableOrder)
    {
        EXPECT_TRUE(info.IsValidCommand(name)) << name;
        EXPECT_FALSE(info.IsCommandSwitch(name)) << name;
    }
    EXPECT_EQ(Info::g_clSwitchOnlineAnalysisEnabled, "OnlineAnalysisEnabled");
    EXPECT_EQ(Info::g_clSwitchLayerSim, "LayerSim");
    // Analysis counts as enabled although the switch was not given, so this answer does not show
    // that the switch is present.
    EXPECT_TRUE(info.IsOnLineAnalysisEnabled());
}

TEST(CBrivantCommandLineInfo, TheFullCommandLine)
{
    Boxes boxes;
    Info info;
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    Walk(kFullLine, info);
    info.Validate();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(info.IsCommandLineOpenDocument());
    EXPECT_TRUE(info.IsCommandLineImportCAD());
    EXPECT_FALSE(info.IsValidCommand("BadCommand"));
    EXPECT_FALSE(info.IsCommandSwitch("unknown switch"));

    struct Case
    {
        const std::string& name;
        std::vector<std::string> values;
    };
    // A switch given without a value holds one empty string, not an empty list. Repeated layer
    // switches keep their values in command-line order.
    const Case cases[] = {
        {Info::g_clSwitchOnlineAnalysisEnabled, {""}},
        {Info::g_clSwitchScript, {"SomeScript.oqs"}},
        {Info::g_clSwitchUiPromptLog, {"SomeLog.log"}},
        {Info::g_clSwitchAnaProgress, {"SomeProgress.txt"}},
        {Info::g_clSwitchAnaModel, {"SomeModel.ovm"}},
        {Info::g_clSwitchAnaData, {"SomeDataSource.odr"}},
        {Info::g_clSwitchNewProject, {"SomeRES.res"}},
        {Info::g_clSwitchImportCAD, {"MyDrawing.tdw"}},
        {Info::g_clSwitchLayerAutonav,
         {"This is an autonav layer", "This is also an autonav layer"}},
        {Info::g_clSwitchLayerSim,
         {"This is a simulation layer", "This is also a simulation layer",
          "This too is a simulation layer"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(info.IsValidCommand(c.name));
        EXPECT_TRUE(info.IsCommandSwitch(c.name));
        EXPECT_EQ(info.GetCommandData(c.name), c.values);
    }
    EXPECT_NE(info.GetCommandData(Info::g_clSwitchScript)[0], "AnotherScript.oqs");

    // Discarding everything also resets the import flag, unlike DiscardCommandData for a single
    // switch, which leaves it set.
    info.DiscardAllCommandData();
    EXPECT_FALSE(info.IsCommandLineOpenDocument());
    EXPECT_FALSE(info.IsCommandLineImportCAD());
    for (const auto& name : kTableOrder)
        EXPECT_FALSE(info.IsCommandSwitch(name)) << name;
}

TEST(CBrivantCommandLineInfo, OccurrencesValuesAndLetterCase)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> arguments;
        std::string query;
        std::vector<std::string> values;
    };
    // The name ends at the first colon, and runs of quotes are stripped from both ends of the
    // value: three quotes leave an empty string, while "c:d":e loses just its leading quote. For
    // Script the first occurrence wins, whatever the letter case or prefix. A switch that was not
    // given also yields one empty string, so IsCommandSwitch is needed to tell it from an empty
    // value.
    const Case cases[] = {
        {"second single occurrence dropped", {"/Script:a", "/Script:b"}, "Script", {"a"}},
        {"fourth unlimited occurrence kept",
         {"/LayerSim:1", "/LayerSim:2", "/LayerSim:3", "/LayerSim:4"},
         "LayerSim",
         {"1", "2", "3", "4"}},
        {"letter case merges", {"/script:a", "-SCRIPT:b"}, "SCRIPT", {"a"}},
        {"only quotes", {"/Script:\"\"\""}, "Script", {""}},
        {"colon inside the value", {"/Script:\"c:d\":e"}, "Script", {"c:d\":e"}},
        {"inner quotes stay", {"/Script:\"a\"b\""}, "Script", {"a\"b"}},
        {"no colon", {"-Script"}, "Script", {""}},
        {"empty value", {"-Script:"}, "Script", {""}},
        {"path value", {"/Script:/home/u/s.oqs"}, "Script", {"/home/u/s.oqs"}},
        {"switch not given", {"/Script:a"}, "AnaData", {""}},
        {"a 10 kB value kept whole", {}, "Script", {std::string(10240, 'v')}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Info info;
        // An empty argument list marks the long-value case, whose text is built here; the named
        // string keeps the pointer passed to Walk valid.
        if (c.arguments.empty())
        {
            const std::string argument = "-Script:" + std::string(10240, 'v');
            Walk({argument.c_str()}, info);
        }
        else
            Walk(c.arguments, info);
        EXPECT_EQ(info.GetCommandData(c.query), c.values);
    }
}

TEST(CBrivantCommandLineInfo, DiscardingOneSwitchKeepsTheFlags)
{
    Info info;
    Walk({"/ImportCAD:x.tdw", "/Script:s"}, info);
    info.Validate();
    // The lower-case name finds the switch too. Its value goes, but the import flag stays set
    // until ClearCommandLineImportCAD is called.
    info.DiscardCommandData("importcad");
    EXPECT_FALSE(info.IsCommandSwitch("ImportCAD"));
    EXPECT_TRUE(info.IsCommandLineImportCAD());
    EXPECT_TRUE(info.IsCommandSwitch("Script"));
    info.ClearCommandLineImportCAD();
    EXPECT_FALSE(info.IsCommandLineImportCAD());
}

TEST(CBrivantCommandLineInfo, AFileNameOpensTheDocument)
{
    Info info;
    // The file name begins with a slash, like a switch, yet must be taken as the document to open;
    // the path inside the Script value must not.
    Walk({"/Script:/home/u/s.oqs", "/home/u/m.res"}, info);
    info.Validate();
    EXPECT_TRUE(info.IsCommandLineOpenDocument());
    EXPECT_EQ(std::string(info.m_strFileName), "/home/u/m.res");
    EXPECT_EQ(info.GetCommandData("Script"), std::vector<std::string>{"/home/u/s.oqs"});
}

TEST(CBrivantCommandLineInfo, UnrecognisedNamesAreShownInOneBoxAtEveryValidate)
{
    Boxes boxes;
    Info info;
    // Bogus and BOGUS count as one name in its first spelling, and the two arguments with an empty
    // name are not listed.
    Walk({"/Bogus:1", "-BOGUS", "/zeta", "/", "/:", "/Script:x"}, info);
    info.Validate();
    info.Validate();
    const std::string expected =
        "These command line arguments were not recognised:\n"
        "\nBogus\nzeta"
        "\n\nThe application may not function as expected."
        "\n\nValid command line arguments:"
        "\nAnaData\nAnaModel\nAnaProgress\nImportCAD\nLayerAutonav\nLayerSim\nNewProject"
        "\nOnlineAnalysisEnabled\nScript\nUiPromptLog";
    // Fatal on failure, because the lines below index both boxes.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, expected);
    EXPECT_EQ(boxes.shown[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(boxes.shown[0].helpId, 0u);
    EXPECT_EQ(boxes.shown[1].text, expected);
    // Discarding the values does not forget the unrecognised names.
    info.DiscardAllCommandData();
    info.Validate();
    EXPECT_EQ(boxes.shown.size(), 3u);
}

} // namespace
