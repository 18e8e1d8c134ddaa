// COrvnLogicCommandUpdateAnaName: renames an analysis or a statistic in conditions.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicCommand.h"
#include "orvane/platform/CString.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// Asks every term of a condition to rename an analysis or a statistic it names.
/// Holds both names by reference: the caller's strings must outlive the command.
/// Thread-compatible.
class ORVANE_API COrvnLogicCommandUpdateAnaName : public COrvnLogicCommand
{
public:
    enum UpdateMode : std::uint32_t
    {
        /// Rename the analysis part of parameter names.
        UpdateAnalysis = 0,
        /// Rename the statistic part of parameter names.
        UpdateStatistic = 1,
    };

    COrvnLogicCommandUpdateAnaName(const CString& oldName, const CString& newName, UpdateMode mode);
    /// Temporary names would dangle.
    COrvnLogicCommandUpdateAnaName(const CString&& oldName, const CString& newName,
                                   UpdateMode mode) = delete;
    COrvnLogicCommandUpdateAnaName(const CString& oldName, const CString&& newName,
                                   UpdateMode mode) = delete;
    COrvnLogicCommandUpdateAnaName(const CString&& oldName, const CString&& newName,
                                   UpdateMode mode) = delete;
    COrvnLogicCommandUpdateAnaName(const COrvnLogicCommandUpdateAnaName&) = default;
    COrvnLogicCommandUpdateAnaName& operator=(const COrvnLogicCommandUpdateAnaName&) = delete;
    ~COrvnLogicCommandUpdateAnaName() override;

    const CString& GetOldName() const { return m_oldName; }
    const CString& GetNewName() const { return m_newName; }
    UpdateMode GetUpdateMode() const { return m_mode; }

private:
    const CString& m_oldName;
    const CString& m_newName;
    UpdateMode m_mode;
};

} // namespace Orvane::Utility::Logic
