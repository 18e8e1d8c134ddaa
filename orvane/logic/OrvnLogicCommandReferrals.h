// COrvnLogicCommandReferrals: asks whether a condition refers to an analysis or a statistic.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicCommand.h"
#include "orvane/platform/CString.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// A reference query: after the manager has handed it to every term, `IsReferring` tells
/// whether at least one term refers to the object. Holds the name by reference: the caller's
/// string must outlive the command.
/// Thread-compatible.
class ORVANE_API COrvnLogicCommandReferrals : public COrvnLogicCommand
{
public:
    enum ReferenceMode : std::uint32_t
    {
        /// Does a parameter's analysis part equal the name.
        ReferenceAnalysis = 0,
        /// Does a parameter's statistic part equal the name.
        ReferenceStatistic = 1,
    };

    /// The flag starts false.
    COrvnLogicCommandReferrals(const CString& objectName, ReferenceMode mode);
    /// A temporary name would dangle.
    COrvnLogicCommandReferrals(const CString&& objectName, ReferenceMode mode) = delete;
    COrvnLogicCommandReferrals(const COrvnLogicCommandReferrals&) = default;
    COrvnLogicCommandReferrals& operator=(const COrvnLogicCommandReferrals&) = delete;
    ~COrvnLogicCommandReferrals() override;

    const CString& GetObjectName() const { return m_objectName; }
    ReferenceMode GetReferenceMode() const { return m_mode; }
    bool IsReferring() const { return m_referring; }
    void SetReferring(bool referring) { m_referring = referring; }

private:
    const CString& m_objectName;
    bool m_referring;
    ReferenceMode m_mode;
};

} // namespace Orvane::Utility::Logic
