// CLogicFilterFrustrationInfoEx: reading the entity's frustration and checking filters on it.
#include "orvane/logic/LogicFilterFrustrationInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"

namespace Orvane::Utility::Logic
{

// Supplies statistic 6 of an entity's record as a double for filter comparisons and reports
// filters that use it when it is unavailable. SetEntity refreshes the inherited m_doubleValue per
// record, and QA consults the attribute provider instead. The Dummy class at global scope inherits
// all of this and adds only its own type.
const int CLogicFilterFrustrationInfoEx::m_cnDataIdentifier = 6;

CLogicFilterFrustrationInfoEx::CLogicFilterFrustrationInfoEx() = default;

CLogicFilterFrustrationInfoEx::CLogicFilterFrustrationInfoEx(
    const CLogicFilterFrustrationInfoEx& other) = default;

CLogicFilterFrustrationInfoEx&
CLogicFilterFrustrationInfoEx::operator=(const CLogicFilterFrustrationInfoEx& other) = default;

CLogicFilterFrustrationInfoEx::~CLogicFilterFrustrationInfoEx() = default;

bool CLogicFilterFrustrationInfoEx::operator==(const COrvnLogicParameter& other) const
{
    // A Dummy passes this test as well, and since it inherits this operator, the comparison holds
    // in both directions.
    return dynamic_cast<const CLogicFilterFrustrationInfoEx*>(&other) != nullptr;
}

void CLogicFilterFrustrationInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterFrustrationInfoEx::Clone() const
{
    // Called on a Dummy, this still creates the base type, so the Dummy's type is lost in cloning.
    return new CLogicFilterFrustrationInfoEx();
}

void CLogicFilterFrustrationInfoEx::GetString(std::string& text) const
{
    text += "Frustration";
}

int CLogicFilterFrustrationInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterFrustrationInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue>,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    if (Internal::IsStatisticUnavailable(GetEntityAttributeProvider(), m_cnDataIdentifier))
    {
        // __LINE__ expands to a line of this source file, so the reported number moves when code
        // above it is edited.
        Internal::ReportFilterFinding(
            reference, "%s has a filter that uses Frustration, which is not available", __LINE__,
            "logic\\logicfilterfrustrationinfoex",
            "Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx::QA");
    }
    return 0;
}

} // namespace Orvane::Utility::Logic

// This is the one virtual function the Dummy declares itself. Defining it here, out of line, lets
// ABIs that use key functions emit the vtable in this translation unit. It stands outside the
// namespace because the class is declared at global scope.
CLogicFilterFrustrationInfoExDummy::~CLogicFilterFrustrationInfoExDummy() = default;
