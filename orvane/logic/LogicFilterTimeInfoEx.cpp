// CLogicFilterTimeInfoEx: reading the entity's journey time from the statistics record.
#include "orvane/logic/LogicFilterTimeInfoEx.h"

namespace Orvane::Utility::Logic
{

const int CLogicFilterTimeInfoEx::m_cnDataIdentifier = 0x800000;

CLogicFilterTimeInfoEx::CLogicFilterTimeInfoEx() = default;

CLogicFilterTimeInfoEx::CLogicFilterTimeInfoEx(const CLogicFilterTimeInfoEx& other) = default;

CLogicFilterTimeInfoEx&
CLogicFilterTimeInfoEx::operator=(const CLogicFilterTimeInfoEx& other) = default;

CLogicFilterTimeInfoEx::~CLogicFilterTimeInfoEx() = default;

bool CLogicFilterTimeInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterTimeInfoEx*>(&other) != nullptr;
}

void CLogicFilterTimeInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterTimeInfoEx::Clone() const
{
    return new CLogicFilterTimeInfoEx();
}

void CLogicFilterTimeInfoEx::GetString(std::string& text) const
{
    text += "JourneyTime";
}

int CLogicFilterTimeInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

} // namespace Orvane::Utility::Logic
