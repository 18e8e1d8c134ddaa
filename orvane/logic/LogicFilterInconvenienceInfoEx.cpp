// CLogicFilterInconvenienceInfoEx: reading inconvenience and checking filters on it.
#include "orvane/logic/LogicFilterInconvenienceInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"

namespace Orvane::Utility::Logic
{

// Supplies statistic 5 of an entity's record as a double for filter comparisons and reports
// filters that use it when it is unavailable. SetEntity replaces the inherited m_doubleValue on
// every call, so one object can serve a series of entities in turn. QA reads the attribute
// provider, not the record, and can therefore run before any entity is set.
const int CLogicFilterInconvenienceInfoEx::m_cnDataIdentifier = 5;

CLogicFilterInconvenienceInfoEx::CLogicFilterInconvenienceInfoEx() = default;

CLogicFilterInconvenienceInfoEx::CLogicFilterInconvenienceInfoEx(
    const CLogicFilterInconvenienceInfoEx& other) = default;

CLogicFilterInconvenienceInfoEx&
CLogicFilterInconvenienceInfoEx::operator=(const CLogicFilterInconvenienceInfoEx& other) = default;

CLogicFilterInconvenienceInfoEx::~CLogicFilterInconvenienceInfoEx() = default;

bool CLogicFilterInconvenienceInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterInconvenienceInfoEx*>(&other) != nullptr;
}

void CLogicFilterInconvenienceInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    // The assignment sits outside the if so that a null record also resets the value: after 3.5
    // from one entity, a call without a record leaves 0.
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterInconvenienceInfoEx::Clone() const
{
    // Use the copy constructor instead where the value and providers have to be kept.
    return new CLogicFilterInconvenienceInfoEx();
}

void CLogicFilterInconvenienceInfoEx::GetString(std::string& text) const
{
    text += "Inconvenience";
}

int CLogicFilterInconvenienceInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterInconvenienceInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue>,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    // Without an attribute provider this test is false, so silence from QA does not prove that the
    // statistic exists.
    if (Internal::IsStatisticUnavailable(GetEntityAttributeProvider(), m_cnDataIdentifier))
    {
        Internal::ReportFilterFinding(
            reference, "%s has a filter that uses Inconvenience, which is not available", __LINE__,
            "logic\\logicfilterinconvenienceinfoex",
            "Orvane::Utility::Logic::CLogicFilterInconvenienceInfoEx::QA");
    }
    // A reported finding does not change the result, and the status list is left untouched.
    return 0;
}

} // namespace Orvane::Utility::Logic
