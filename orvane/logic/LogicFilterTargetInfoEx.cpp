// CLogicFilterTargetInfoEx: reading the target of the entity and checking filters on it.
#include "orvane/logic/LogicFilterTargetInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"
#include "orvane/logic/internal/SpatialObjectFilter.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

// Keeps the target of one entity as an id and a name, and matches that pair against the value of a
// filter. SetEntity clears both, reads a 32-bit key from the record and has ReadSpatialObject look
// the object up through the space reference data provider. Equality works on the pair left by the
// last SetEntity call, whereas QA examines only the value it is given and the provider.
const int CLogicFilterTargetInfoEx::m_cnDataIdentifier = 0x200000;

CLogicFilterTargetInfoEx::CLogicFilterTargetInfoEx() = default;

CLogicFilterTargetInfoEx::CLogicFilterTargetInfoEx(const CLogicFilterTargetInfoEx& other) = default;

CLogicFilterTargetInfoEx&
CLogicFilterTargetInfoEx::operator=(const CLogicFilterTargetInfoEx& other) = default;

CLogicFilterTargetInfoEx::~CLogicFilterTargetInfoEx() = default;

bool CLogicFilterTargetInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterTargetInfoEx*>(&other) != nullptr;
}

bool CLogicFilterTargetInfoEx::operator==(const COrvnLogicValue* value) const
{
    return Internal::MatchesSpatialObject(m_unsignedLongValue, m_stringValue, value);
}

bool CLogicFilterTargetInfoEx::operator<(const COrvnLogicValue*) const
{
    // Targets can be matched but not ranked, so two different targets are neither less nor greater
    // than each other.
    return false;
}

bool CLogicFilterTargetInfoEx::operator>(const COrvnLogicValue*) const
{
    return false;
}

void CLogicFilterTargetInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Whatever cannot be read is reset, so an entity is never judged on the previous one's data.
    m_unsignedLongValue = 0;
    m_stringValue.Empty();
    if (!record)
    {
        return;
    }
    // The record's getter writes a 32-bit variable, so the key is read into one first and widened
    // afterwards. Being unsigned, 0xFFFFFFFF becomes 4294967295 and the upper half stays zero.
    std::uint32_t shortKey = 0;
    record->GetValueULong(shortKey, m_cnDataIdentifier, 0);
    const std::uint64_t key = shortKey;
    Internal::ReadSpatialObject(GetISpaceReferenceDataProvider(), key, m_unsignedLongValue,
                                m_stringValue);
}

COrvnLogicParameter* CLogicFilterTargetInfoEx::Clone() const
{
    // A clone has neither the id nor the name of this object and needs its own SetEntity call
    // before it is compared.
    return new CLogicFilterTargetInfoEx();
}

void CLogicFilterTargetInfoEx::GetString(std::string& text) const
{
    text += "Target";
}

int CLogicFilterTargetInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterTargetInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue> value,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    if (Internal::IsInvalidSpatialObject(value.get(), GetISpaceReferenceDataProvider()))
    {
        Internal::ReportFilterFinding(reference, "%s has a filter that uses invalid Target",
                                      __LINE__, "logic\\logicfiltertargetinfoex",
                                      "Orvane::Utility::Logic::CLogicFilterTargetInfoEx::QA");
    }
    // Returned for valid and invalid targets alike; the finding travels only through
    // ReportFilterFinding.
    return 0;
}

} // namespace Orvane::Utility::Logic
