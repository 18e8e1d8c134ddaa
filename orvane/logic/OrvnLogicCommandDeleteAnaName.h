// COrvnLogicCommandDeleteAnaName: deletes the clauses that use an analysis or a statistic.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicCommand.h"
#include "orvane/platform/CString.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// Asks the manager to delete the clauses that use a name and repair the condition around them.
/// Holds the name by reference: the caller's string must outlive the command.
/// Thread-compatible.
class ORVANE_API COrvnLogicCommandDeleteAnaName : public COrvnLogicCommand
{
public:
    enum DeleteMode : std::uint32_t
    {
        /// The clauses whose terms use the name as a parameter source (an analysis, or the
        /// value of an entity-filter clause).
        DeleteParameterSource = 0,
        /// The clauses whose terms use the name as a metric (a statistic).
        DeleteMetric = 1,
    };

    COrvnLogicCommandDeleteAnaName(const CString& name, DeleteMode mode);
    /// A temporary name would dangle.
    COrvnLogicCommandDeleteAnaName(const CString&& name, DeleteMode mode) = delete;
    COrvnLogicCommandDeleteAnaName(const COrvnLogicCommandDeleteAnaName&) = default;
    COrvnLogicCommandDeleteAnaName& operator=(const COrvnLogicCommandDeleteAnaName&) = delete;
    ~COrvnLogicCommandDeleteAnaName() override;

    const CString& GetDeleteName() const { return m_name; }
    DeleteMode GetDeleteMode() const { return m_mode; }

private:
    const CString& m_name;
    DeleteMode m_mode;
};

} // namespace Orvane::Utility::Logic
