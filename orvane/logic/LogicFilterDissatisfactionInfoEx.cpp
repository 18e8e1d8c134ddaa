// CLogicFilterDissatisfactionInfoEx: reading dissatisfaction and checking filters on it.
#include "orvane/logic/LogicFilterDissatisfactionInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"

namespace Orvane::Utility::Logic
{

// Supplies statistic 8 of an entity's record as a double for filter comparisons and reports
// filters that use it when the statistic is unavailable. The two jobs share only the identifier:
// SetEntity overwrites the inherited m_doubleValue for each record, while QA depends on the
// attribute provider and needs no earlier SetEntity call.
const int CLogicFilterDissatisfactionInfoEx::m_cnDataIdentifier = 8;

CLogicFilterDissatisfactionInfoEx::CLogicFilterDissatisfactionInfoEx() = default;

CLogicFilterDissatisfactionInfoEx::CLogicFilterDissatisfactionInfoEx(
    const CLogicFilterDissatisfactionInfoEx& other) = default;

CLogicFilterDissatisfactionInfoEx& CLogicFilterDissatisfactionInfoEx::operator=(
    const CLogicFilterDissatisfactionInfoEx& other) = default;

CLogicFilterDissatisfactionInfoEx::~CLogicFilterDissatisfactionInfoEx() = default;

bool CLogicFilterDissatisfactionInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterDissatisfactionInfoEx*>(&other) != nullptr;
}

void CLogicFilterDissatisfactionInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        // The call's own result is not looked at; if it leaves value unwritten, the 0 set above is
        // what gets stored.
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterDissatisfactionInfoEx::Clone() const
{
    // A clone starts at 0 without providers, so it needs its own SetEntity call before its value
    // means anything.
    return new CLogicFilterDissatisfactionInfoEx();
}

void CLogicFilterDissatisfactionInfoEx::GetString(std::string& text) const
{
    // Appending keeps what the caller has already built: "x " becomes "x Dissatisfaction".
    text += "Dissatisfaction";
}

int CLogicFilterDissatisfactionInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterDissatisfactionInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue>,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    // The filter's comparison value is ignored, because the finding depends on the statistic's
    // availability and not on what it is compared with.
    if (Internal::IsStatisticUnavailable(GetEntityAttributeProvider(), m_cnDataIdentifier))
    {
        Internal::ReportFilterFinding(
            reference, "%s has a filter that uses Dissatisfaction, which is not available",
            __LINE__, "logic\\logicfilterdissatisfactioninfoex",
            "Orvane::Utility::Logic::CLogicFilterDissatisfactionInfoEx::QA");
    }
    return 0;
}

} // namespace Orvane::Utility::Logic
