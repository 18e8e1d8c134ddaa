// CBrivantCommandLineInfo: the application's command-line switches, gathered and checked.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/CaseInsensitiveLess.h"
#include "orvane/platform/CommandLineInfo.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

/// The application's command-line information: a fixed table of ten switches, each given as
/// `/Name[:value]` or `-Name[:value]` at most as often as the table allows. Every value of a
/// listed switch is kept in command-line order; occurrences beyond the maximum are dropped without
/// a word; names of unlisted switches are collected and shown to the user by `Validate`. The
/// framework's own handling (file names, its flags) still runs for every argument. Names are
/// compared without regard to letter case (`Orvane::Utility::CaseInsensitiveLess`). No operation
/// throws on user input.
/// Not thread-safe: built and read on the host's start-up thread.
class ORVANE_API CBrivantCommandLineInfo : public CCommandLineInfo
{
public:
    /// The switch names, without their prefix.
    static const std::string g_clSwitchOnlineAnalysisEnabled; ///< "OnlineAnalysisEnabled"
    static const std::string g_clSwitchScript;                ///< "Script"
    static const std::string g_clSwitchUiPromptLog;           ///< "UiPromptLog"
    static const std::string g_clSwitchAnaProgress;           ///< "AnaProgress"
    static const std::string g_clSwitchAnaModel;              ///< "AnaModel"
    static const std::string g_clSwitchAnaData;               ///< "AnaData"
    static const std::string g_clSwitchNewProject;            ///< "NewProject"
    static const std::string g_clSwitchImportCAD;             ///< "ImportCAD"
    static const std::string g_clSwitchLayerAutonav;          ///< "LayerAutonav"
    static const std::string g_clSwitchLayerSim;              ///< "LayerSim"

    /// One switch of the table: its name and how often it may be given (-1: any number).
    struct Entry
    {
        std::string name;
        std::int32_t m_maxOccurence;
    };
    struct EntryLess
    {
        bool operator()(const Entry& a, const Entry& b) const
        {
            return Orvane::Utility::CaseInsensitiveLess()(a.name, b.name);
        }
    };

    /// No values, both flags false, the table of the ten switches (each at most once, but
    /// "LayerAutonav" and "LayerSim" any number of times). Throws `std::bad_alloc` only.
    CBrivantCommandLineInfo();
    ~CBrivantCommandLineInfo() override;

    /// One argument, as the framework's walk passes it (see `ParseCommandLine`). For a switch:
    /// the name is the text before the first ':' (all of it without one); an unlisted name is
    /// added, as typed, to the unrecognised names; a listed one takes the occurrence while the
    /// switch has fewer values than its maximum, with the text after the first ':' as its value,
    /// every leading and trailing '"' removed (the empty text without a ':'). Then, for every
    /// argument, the framework's own handling runs. Throws `std::bad_alloc` only.
    void ParseParam(const char* param, BOOL flag, BOOL last) override;

    /// Sets the open-document flag (the shell command is `FileOpen`) and the import-CAD flag (the
    /// switch "ImportCAD" was given). When unrecognised names remain, shows one message box (OK,
    /// information icon) listing them and the valid names; every call shows it again. What the
    /// message-box sink throws passes through.
    void Validate();

    /// True when `name` is a switch of the table.
    bool IsValidCommand(const std::string& name) const;
    /// True when the switch `name` was given (and not discarded).
    bool IsCommandSwitch(const std::string& name) const;
    /// The switch's values in command-line order; for a switch not given, one shared list holding
    /// exactly one empty text, so element 0 can always be read. The reference stays valid until
    /// the switch is discarded or the object destroyed.
    const std::vector<std::string>& GetCommandData(const std::string& name) const;
    /// Removes the switch and its values, if given; the flags stay.
    void DiscardCommandData(const std::string& name);
    /// Removes every switch and value and clears both flags; the unrecognised names stay.
    void DiscardAllCommandData();

    /// The flags `Validate` set (false before it).
    bool IsCommandLineOpenDocument() const { return m_openDocument; }
    bool IsCommandLineImportCAD() const { return m_importCad; }
    /// Clears the import-CAD flag only (the switch's values stay).
    void ClearCommandLineImportCAD() { m_importCad = false; }
    /// True, whatever the command line holds.
    bool IsOnLineAnalysisEnabled() const { return true; }

private:
    bool m_openDocument = false;
    bool m_importCad = false;
    std::set<Entry, EntryLess> m_validCommands;
    std::map<std::string, std::vector<std::string>, Orvane::Utility::CaseInsensitiveLess>
        m_commandLineValues;
    std::set<std::string, Orvane::Utility::CaseInsensitiveLess> m_unrecognised;
};
