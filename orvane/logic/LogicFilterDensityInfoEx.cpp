// CLogicFilterDensityInfoEx: reading the density around the entity from the statistics record.
#include "orvane/logic/LogicFilterDensityInfoEx.h"

namespace Orvane::Utility::Logic
{

const int CLogicFilterDensityInfoEx::m_cnDataIdentifier = 2;

CLogicFilterDensityInfoEx::CLogicFilterDensityInfoEx() = default;

CLogicFilterDensityInfoEx::CLogicFilterDensityInfoEx(const CLogicFilterDensityInfoEx& other) =
    default;

CLogicFilterDensityInfoEx&
CLogicFilterDensityInfoEx::operator=(const CLogicFilterDensityInfoEx& other) = default;

CLogicFilterDensityInfoEx::~CLogicFilterDensityInfoEx() = default;

bool CLogicFilterDensityInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterDensityInfoEx*>(&other) != nullptr;
}

void CLogicFilterDensityInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterDensityInfoEx::Clone() const
{
    return new CLogicFilterDensityInfoEx();
}

void CLogicFilterDensityInfoEx::GetString(std::string& text) const
{
    text += "Density";
}

int CLogicFilterDensityInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

} // namespace Orvane::Utility::Logic
