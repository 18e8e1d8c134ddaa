// The application's command-line switches.
#include "orvane/diagnostics/BrivantCommandLineInfo.h"

#include "orvane/platform/MessageBox.h"

#include <algorithm>
#include <cstring>

// Sorts command-line arguments into values of listed switches and unlisted names, and answers
// queries from the result. The framework's walk calls ParseParam per argument, which fills the
// value map or the unrecognised set and then hands the argument to the base class. Validate has to
// run after that walk, because it derives the two flags from the finished state and reports the
// unlisted names. Lookups and discards afterwards work on the value map.
const std::string CBrivantCommandLineInfo::g_clSwitchOnlineAnalysisEnabled =
    "OnlineAnalysisEnabled";
const std::string CBrivantCommandLineInfo::g_clSwitchScript = "Script";
const std::string CBrivantCommandLineInfo::g_clSwitchUiPromptLog = "UiPromptLog";
const std::string CBrivantCommandLineInfo::g_clSwitchAnaProgress = "AnaProgress";
const std::string CBrivantCommandLineInfo::g_clSwitchAnaModel = "AnaModel";
const std::string CBrivantCommandLineInfo::g_clSwitchAnaData = "AnaData";
const std::string CBrivantCommandLineInfo::g_clSwitchNewProject = "NewProject";
const std::string CBrivantCommandLineInfo::g_clSwitchImportCAD = "ImportCAD";
const std::string CBrivantCommandLineInfo::g_clSwitchLayerAutonav = "LayerAutonav";
const std::string CBrivantCommandLineInfo::g_clSwitchLayerSim = "LayerSim";

CBrivantCommandLineInfo::CBrivantCommandLineInfo()
{
    // Literals, not the static names: a host may build one while the library's statics are
    // still being initialised.
    m_validCommands = {{"OnlineAnalysisEnabled", 1},
                       {"Script", 1},
                       {"UiPromptLog", 1},
                       {"AnaProgress", 1},
                       {"AnaModel", 1},
                       {"AnaData", 1},
                       {"NewProject", 1},
                       {"ImportCAD", 1},
                       {"LayerAutonav", -1},
                       {"LayerSim", -1}};
}

CBrivantCommandLineInfo::~CBrivantCommandLineInfo() = default;

void CBrivantCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last)
{
    // Arguments without the flag, such as file names, go straight to the base class.
    if (flag && param != nullptr)
    {
        // Only the first colon splits, so ImportCAD:C:\a.txt gives the name ImportCAD and the
        // value C:\a.txt.
        const char* colon = std::strchr(param, ':');
        const std::string name = colon != nullptr ? std::string(param, colon) : std::string(param);
        // The 0 is a filler: EntryLess orders by name alone.
        const auto entry = m_validCommands.find(Entry{name, 0});
        if (entry == m_validCommands.end())
            m_unrecognised.insert(name);
        else
        {
            const auto values = m_commandLineValues.find(name);
            // With a maximum of 1, the first occurrence finds no values and is taken; the second
            // finds one, 1 < 1 fails, and it is dropped. The test for -1 comes before the size
            // comparison, where std::max keeps a negative maximum from turning into a huge
            // unsigned number.
            const bool taken = values == m_commandLineValues.end() || values->second.empty() ||
                               entry->m_maxOccurence == -1 ||
                               values->second.size() <
                                   static_cast<std::size_t>(std::max(entry->m_maxOccurence, 0));
            if (taken)
            {
                std::string value;
                if (colon != nullptr)
                {
                    value = colon + 1;
                    // For "a b" in quotes the first other character is at 1 and the last at 3, so
                    // 3 characters remain. A value of nothing but quotes has no such position and
                    // becomes empty.
                    const std::size_t first = value.find_first_not_of('"');
                    if (first == std::string::npos)
                        value.clear();
                    else
                        value = value.substr(first, value.find_last_not_of('"') - first + 1);
                }
                // A switch without a colon still stores one empty text, which is what makes
                // IsCommandSwitch true for it.
                m_commandLineValues[name].push_back(std::move(value));
            }
        }
    }
    CCommandLineInfo::ParseParam(param, flag, last);
}

void CBrivantCommandLineInfo::Validate()
{
    // Both flags are set ahead of the early return, so they are valid even when there is nothing
    // to report.
    m_openDocument = m_nShellCommand == CCommandLineInfo::FileOpen;
    m_importCad = IsCommandSwitch(g_clSwitchImportCAD);
    if (m_unrecognised.empty())
        return;
    std::string text = "These command line arguments were not recognised:";
    for (const auto& name : m_unrecognised)
        text += "\n" + name;
    text += "\n\nThe application may not function as expected.";
    text += "\n\nValid command line arguments:";
    for (const auto& entry : m_validCommands)
        text += "\n" + entry.name;
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION, 0);
}

bool CBrivantCommandLineInfo::IsValidCommand(const std::string& name) const
{
    return m_validCommands.count(Entry{name, 0}) != 0;
}

bool CBrivantCommandLineInfo::IsCommandSwitch(const std::string& name) const
{
    return m_commandLineValues.count(name) != 0;
}

const std::vector<std::string>&
CBrivantCommandLineInfo::GetCommandData(const std::string& name) const
{
    // Uses find rather than operator[], which would add an entry and make IsCommandSwitch report a
    // switch that was not given.
    const auto values = m_commandLineValues.find(name);
    if (values != m_commandLineValues.end())
        return values->second;
    // Never destroyed, so a reference a host keeps stays valid to the end.
    static const auto* none = new std::vector<std::string>(1);
    return *none;
}

void CBrivantCommandLineInfo::DiscardCommandData(const std::string& name)
{
    m_commandLineValues.erase(name);
}

void CBrivantCommandLineInfo::DiscardAllCommandData()
{
    // The base class's m_nShellCommand is untouched, so a later Validate can set the open-document
    // flag again, while the import flag stays false until the switch is parsed anew.
    m_commandLineValues.clear();
    m_openDocument = false;
    m_importCad = false;
}
