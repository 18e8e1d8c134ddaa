// Built-in self-tests of CBrivantCommandLineInfo.
#include "orvane/diagnostics/BrivantCommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Runs one command line through ParseCommandLine into the fixture's info object and checks what
// the object reports at each stage: before parsing, after Validate, and after its data is
// discarded. The line mixes a switch without a value, switches with quoted values and switches
// given more than once. Stored data is read back by switch name as a list of strings, so a
// repeated switch shows as a longer list. The stages share m_info, so their order matters.
class CBrivantCommandLineInfoTestFixture : public ::testing::Test
{
protected:
    void Parse(const std::vector<const char*>& arguments)
    {
        // By the argv convention the first element is the program name, so the switches under test
        // start at index 1.
        std::vector<const char*> argv = {"SomeApp.exe"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), m_info,
                         [](const char*) { return false; });
    }

    CBrivantCommandLineInfo m_info;
};

TEST_F(CBrivantCommandLineInfoTestFixture, CommandLineUnitTests)
{
    using Info = CBrivantCommandLineInfo;
    EXPECT_FALSE(m_info.IsCommandLineOpenDocument());
    EXPECT_FALSE(m_info.IsCommandSwitch(Info::g_clSwitchScript));

    m_info.m_nShellCommand = CCommandLineInfo::FileNew;
    Parse({"/OnLineAnalysisEnabled", "/Script:\"SomeScript.oqs\"", "/UiPromptLog:\"SomeLog.log\"",
           "/AnaProgress:\"SomeProgress.txt\"", "/AnaModel:\"SomeModel.ovm\"",
           "/AnaData:\"SomeDataSource.odr\"", "/ImportCAD:\"MyDrawing.tdw\"",
           "/LayerAutonav:\"This is an autonav layer\"",
           "/LayerAutonav:\"This is also an autonav layer\"",
           "/LayerSim:\"This is a simulation layer\"",
           "/LayerSim:\"This is also a simulation layer\"",
           "/LayerSim:\"This too is a simulation layer\"", "/NewProject:\"SomeRES.res\""});
    m_info.Validate();
    EXPECT_FALSE(m_info.IsCommandLineOpenDocument());
    EXPECT_TRUE(m_info.IsCommandLineImportCAD());

    // The switches given exactly once, so each must hold one data entry. The two layer switches
    // are repeated on the command line and are compared as whole lists further down.
    const std::string* const singles[] = {&Info::g_clSwitchOnlineAnalysisEnabled,
                                          &Info::g_clSwitchScript,
                                          &Info::g_clSwitchUiPromptLog,
                                          &Info::g_clSwitchAnaProgress,
                                          &Info::g_clSwitchAnaModel,
                                          &Info::g_clSwitchAnaData,
                                          &Info::g_clSwitchNewProject,
                                          &Info::g_clSwitchImportCAD};
    for (const std::string* name : singles)
    {
        EXPECT_TRUE(m_info.IsValidCommand(*name)) << *name;
        EXPECT_TRUE(m_info.IsCommandSwitch(*name)) << *name;
        EXPECT_EQ(m_info.GetCommandData(*name).size(), 1u) << *name;
    }
    EXPECT_FALSE(m_info.IsValidCommand("BadCommand"));
    EXPECT_FALSE(m_info.IsCommandSwitch("unknown switch"));

    // A switch without a value still stores one entry, an empty string, which is why it passes the
    // size check of 1 in the loop.
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchOnlineAnalysisEnabled)[0], "");
    // Only the text between the quotes is stored: /Script:"SomeScript.oqs" gives SomeScript.oqs.
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchScript)[0], "SomeScript.oqs");
    EXPECT_NE(m_info.GetCommandData(Info::g_clSwitchScript)[0], "AnotherScript.oqs");
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchUiPromptLog)[0], "SomeLog.log");
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchAnaProgress)[0], "SomeProgress.txt");
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchAnaModel)[0], "SomeModel.ovm");
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchAnaData)[0], "SomeDataSource.odr");
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchNewProject)[0], "SomeRES.res");
    EXPECT_EQ(m_info.GetCommandData(Info::g_clSwitchImportCAD)[0], "MyDrawing.tdw");
    // Repeated switches add to the list in command-line order, here two entries and then three for
    // the simulation layers.
    EXPECT_EQ(
        m_info.GetCommandData(Info::g_clSwitchLayerAutonav),
        (std::vector<std::string>{"This is an autonav layer", "This is also an autonav layer"}));
    EXPECT_EQ(
        m_info.GetCommandData(Info::g_clSwitchLayerSim),
        (std::vector<std::string>{"This is a simulation layer", "This is also a simulation layer",
                                  "This too is a simulation layer"}));

    // Discarding also resets the import query, which was true after parsing.
    m_info.DiscardAllCommandData();
    EXPECT_FALSE(m_info.IsCommandSwitch(Info::g_clSwitchScript));
    EXPECT_FALSE(m_info.IsCommandLineOpenDocument());
    EXPECT_FALSE(m_info.IsCommandLineImportCAD());
}

} // namespace
