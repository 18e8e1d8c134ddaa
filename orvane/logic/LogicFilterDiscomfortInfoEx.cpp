// CLogicFilterDiscomfortInfoEx: reading the entity's discomfort and checking filters on it.
#include "orvane/logic/LogicFilterDiscomfortInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"

namespace Orvane::Utility::Logic
{

// Feeds statistic 7 of an entity's record into a double-valued filter parameter and reports
// filters that rely on it where it is unavailable. SetEntity stores the datum in the inherited
// m_doubleValue, so it has to run before that value is compared. QA takes a separate path: it asks
// the attribute provider and does not touch m_doubleValue. Both pass the same identifier, so the
// datum read and the statistic checked stay the same one.
const int CLogicFilterDiscomfortInfoEx::m_cnDataIdentifier = 7;

CLogicFilterDiscomfortInfoEx::CLogicFilterDiscomfortInfoEx() = default;

CLogicFilterDiscomfortInfoEx::CLogicFilterDiscomfortInfoEx(
    const CLogicFilterDiscomfortInfoEx& other) = default;

CLogicFilterDiscomfortInfoEx&
CLogicFilterDiscomfortInfoEx::operator=(const CLogicFilterDiscomfortInfoEx& other) = default;

CLogicFilterDiscomfortInfoEx::~CLogicFilterDiscomfortInfoEx() = default;

bool CLogicFilterDiscomfortInfoEx::operator==(const COrvnLogicParameter& other) const
{
    // The pointer form of dynamic_cast yields null for an unrelated parameter type, where the
    // reference form would throw std::bad_cast.
    return dynamic_cast<const CLogicFilterDiscomfortInfoEx*>(&other) != nullptr;
}

void CLogicFilterDiscomfortInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterDiscomfortInfoEx::Clone() const
{
    // Neither the current value nor the providers carry over, so QA on a fresh clone has no
    // finding until it gets an attribute provider.
    return new CLogicFilterDiscomfortInfoEx();
}

void CLogicFilterDiscomfortInfoEx::GetString(std::string& text) const
{
    text += "Discomfort";
}

int CLogicFilterDiscomfortInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterDiscomfortInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue>,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    if (Internal::IsStatisticUnavailable(GetEntityAttributeProvider(), m_cnDataIdentifier))
    {
        Internal::ReportFilterFinding(
            reference, "%s has a filter that uses Discomfort, which is not available", __LINE__,
            "logic\\logicfilterdiscomfortinfoex",
            "Orvane::Utility::Logic::CLogicFilterDiscomfortInfoEx::QA");
    }
    // The result is 0 after a finding too, so a caller can't detect one from it.
    return 0;
}

} // namespace Orvane::Utility::Logic
