// CLogicFilterEntityIdInfoEx: reading the entity's id from the statistics record.
#include "orvane/logic/LogicFilterEntityIdInfoEx.h"

namespace Orvane::Utility::Logic
{

CLogicFilterEntityIdInfoEx::CLogicFilterEntityIdInfoEx() = default;

CLogicFilterEntityIdInfoEx::CLogicFilterEntityIdInfoEx(const CLogicFilterEntityIdInfoEx& other) =
    default;

CLogicFilterEntityIdInfoEx&
CLogicFilterEntityIdInfoEx::operator=(const CLogicFilterEntityIdInfoEx& other) = default;

CLogicFilterEntityIdInfoEx::~CLogicFilterEntityIdInfoEx() = default;

bool CLogicFilterEntityIdInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterEntityIdInfoEx*>(&other) != nullptr;
}

void CLogicFilterEntityIdInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's id must not survive into this evaluation.
    m_unsignedLongValue = record ? record->GetEntityID() : 0;
}

COrvnLogicParameter* CLogicFilterEntityIdInfoEx::Clone() const
{
    return new CLogicFilterEntityIdInfoEx();
}

void CLogicFilterEntityIdInfoEx::GetString(std::string& text) const
{
    text += "EntityID";
}

int CLogicFilterEntityIdInfoEx::GetDataIdentifier() const
{
    return -1;
}

} // namespace Orvane::Utility::Logic
