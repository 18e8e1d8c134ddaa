// CLogicFilterDistanceInfoEx: reading the distance the entity has travelled.
#include "orvane/logic/LogicFilterDistanceInfoEx.h"

namespace Orvane::Utility::Logic
{

// Supplies datum 0x500000 of an entity's record as a double for filter comparisons. SetEntity must
// run for each entity before the inherited m_doubleValue is compared, since the value stays until
// the next call. This class adds no QA check of its own.
const int CLogicFilterDistanceInfoEx::m_cnDataIdentifier = 0x500000;

CLogicFilterDistanceInfoEx::CLogicFilterDistanceInfoEx() = default;

CLogicFilterDistanceInfoEx::CLogicFilterDistanceInfoEx(const CLogicFilterDistanceInfoEx& other) =
    default;

CLogicFilterDistanceInfoEx&
CLogicFilterDistanceInfoEx::operator=(const CLogicFilterDistanceInfoEx& other) = default;

CLogicFilterDistanceInfoEx::~CLogicFilterDistanceInfoEx() = default;

bool CLogicFilterDistanceInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterDistanceInfoEx*>(&other) != nullptr;
}

void CLogicFilterDistanceInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        // Reading into a local that starts at 0 means m_doubleValue is assigned once, on both
        // paths, and can't keep an older distance.
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterDistanceInfoEx::Clone() const
{
    return new CLogicFilterDistanceInfoEx();
}

void CLogicFilterDistanceInfoEx::GetString(std::string& text) const
{
    // This label differs from the class name, so searching for one does not find the other.
    text += "TravelledDistance";
}

int CLogicFilterDistanceInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

} // namespace Orvane::Utility::Logic
