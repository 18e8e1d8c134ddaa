// CLogicFilterSpeedInfoEx: reading the entity's speed from the statistics record.
#include "orvane/logic/LogicFilterSpeedInfoEx.h"

namespace Orvane::Utility::Logic
{

// Takes a double from the statistics record under identifier 4 and stores it in m_doubleValue, the
// member inherited from the double parameter. The comparisons with filter values come from that
// base class, so SetEntity has to run for an entity before they are evaluated for it.
const int CLogicFilterSpeedInfoEx::m_cnDataIdentifier = 4;

CLogicFilterSpeedInfoEx::CLogicFilterSpeedInfoEx() = default;

CLogicFilterSpeedInfoEx::CLogicFilterSpeedInfoEx(const CLogicFilterSpeedInfoEx& other) = default;

CLogicFilterSpeedInfoEx&
CLogicFilterSpeedInfoEx::operator=(const CLogicFilterSpeedInfoEx& other) = default;

CLogicFilterSpeedInfoEx::~CLogicFilterSpeedInfoEx() = default;

bool CLogicFilterSpeedInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterSpeedInfoEx*>(&other) != nullptr;
}

void CLogicFilterSpeedInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    double value = 0;
    if (record)
    {
        record->GetValueDouble(value, m_cnDataIdentifier, 0);
    }
    // Assigned on both paths, which is what replaces the old datum when the record is null.
    m_doubleValue = value;
}

COrvnLogicParameter* CLogicFilterSpeedInfoEx::Clone() const
{
    // The clone starts at the default value; the speed read last stays with this object.
    return new CLogicFilterSpeedInfoEx();
}

void CLogicFilterSpeedInfoEx::GetString(std::string& text) const
{
    text += "Speed";
}

int CLogicFilterSpeedInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

} // namespace Orvane::Utility::Logic
