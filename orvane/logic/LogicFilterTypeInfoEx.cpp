// CLogicFilterTypeInfoEx: reading the entity type's name and checking filters on it.
#include "orvane/logic/LogicFilterTypeInfoEx.h"

#include "orvane/host/IEntity.h"
#include "orvane/logic/internal/LogicFilterFinding.h"
#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{

const int CLogicFilterTypeInfoEx::m_cnDataIdentifier = 0x400000;

CLogicFilterTypeInfoEx::CLogicFilterTypeInfoEx() = default;

CLogicFilterTypeInfoEx::CLogicFilterTypeInfoEx(const CLogicFilterTypeInfoEx& other) = default;

CLogicFilterTypeInfoEx&
CLogicFilterTypeInfoEx::operator=(const CLogicFilterTypeInfoEx& other) = default;

CLogicFilterTypeInfoEx::~CLogicFilterTypeInfoEx() = default;

bool CLogicFilterTypeInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterTypeInfoEx*>(&other) != nullptr;
}

void CLogicFilterTypeInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Whatever cannot be read is reset, so an entity is never judged on the previous one's type.
    m_stringValue.Empty();
    const boost::shared_ptr<Orvane::Simulator::IEntity> entity =
        boost::dynamic_pointer_cast<Orvane::Simulator::IEntity>(record);
    if (!entity)
    {
        return;
    }
    const boost::shared_ptr<Orvane::Simulator::IEntityType> type = entity->GetEntityType();
    if (type)
    {
        m_stringValue = type->GetName();
    }
}

COrvnLogicParameter* CLogicFilterTypeInfoEx::Clone() const
{
    return new CLogicFilterTypeInfoEx();
}

void CLogicFilterTypeInfoEx::GetString(std::string& text) const
{
    text += "Type";
}

int CLogicFilterTypeInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterTypeInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue> value,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    // A value without a text names no type, whatever the host knows. Without the provider a
    // text cannot be judged, so it passes.
    const CString* name = ValueAlternative<CString>(value.get());
    const boost::shared_ptr<Orvane::Model::IEntityTypeDataProvider> provider =
        GetEntityTypeDataProvider();
    if (name == nullptr || (provider && !provider->IsEntityType(name->ToStdString())))
    {
        Internal::ReportFilterFinding(reference, "%s has a filter that uses invalid entity Type",
                                      __LINE__, "logic\\logicfiltertypeinfoex",
                                      "Orvane::Utility::Logic::CLogicFilterTypeInfoEx::QA");
    }
    return 0;
}

} // namespace Orvane::Utility::Logic
