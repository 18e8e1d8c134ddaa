// CLogicFilterOriginInfoEx: reading the origin of the entity and checking filters on it.
#include "orvane/logic/LogicFilterOriginInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"
#include "orvane/logic/internal/SpatialObjectFilter.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

// Keeps the origin of one entity as an id and a name, and matches that pair against the value of a
// filter. SetEntity clears both members, takes a 64-bit key from the record and lets
// ReadSpatialObject fill them through the space reference data provider. Equality then passes the
// stored pair to MatchesSpatialObject, so its answer belongs to the last SetEntity call. QA judges
// the filter's own value and does not use the stored pair.
const int CLogicFilterOriginInfoEx::m_cnDataIdentifier = 0x300000;

CLogicFilterOriginInfoEx::CLogicFilterOriginInfoEx() = default;

CLogicFilterOriginInfoEx::CLogicFilterOriginInfoEx(const CLogicFilterOriginInfoEx& other) = default;

CLogicFilterOriginInfoEx&
CLogicFilterOriginInfoEx::operator=(const CLogicFilterOriginInfoEx& other) = default;

CLogicFilterOriginInfoEx::~CLogicFilterOriginInfoEx() = default;

bool CLogicFilterOriginInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterOriginInfoEx*>(&other) != nullptr;
}

bool CLogicFilterOriginInfoEx::operator==(const COrvnLogicValue* value) const
{
    return Internal::MatchesSpatialObject(m_unsignedLongValue, m_stringValue, value);
}

bool CLogicFilterOriginInfoEx::operator<(const COrvnLogicValue*) const
{
    // Origins have no order: "less" and "greater" are both false, even for two different origins,
    // so neither may be used to infer equality.
    return false;
}

bool CLogicFilterOriginInfoEx::operator>(const COrvnLogicValue*) const
{
    return false;
}

void CLogicFilterOriginInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Whatever cannot be read is reset, so an entity is never judged on the previous one's data.
    m_unsignedLongValue = 0;
    m_stringValue.Empty();
    if (!record)
    {
        return;
    }
    std::uint64_t key = 0;
    // The getter and the key are 64-bit here, while CLogicFilterTargetInfoEx reads a 32-bit key.
    record->GetValueUInt64(key, m_cnDataIdentifier, 0);
    Internal::ReadSpatialObject(GetISpaceReferenceDataProvider(), key, m_unsignedLongValue,
                                m_stringValue);
}

COrvnLogicParameter* CLogicFilterOriginInfoEx::Clone() const
{
    // Built with the default constructor, not the copy constructor, so the id and name read by
    // SetEntity do not carry over.
    return new CLogicFilterOriginInfoEx();
}

void CLogicFilterOriginInfoEx::GetString(std::string& text) const
{
    text += "Origin";
}

int CLogicFilterOriginInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterOriginInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue> value,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    if (Internal::IsInvalidSpatialObject(value.get(), GetISpaceReferenceDataProvider()))
    {
        Internal::ReportFilterFinding(reference, "%s has a filter that uses invalid Origin",
                                      __LINE__, "logic\\logicfilterorigininfoex",
                                      "Orvane::Utility::Logic::CLogicFilterOriginInfoEx::QA");
    }
    // The result is 0 with or without a finding; a caller learns of an invalid origin only through
    // the reported message.
    return 0;
}

} // namespace Orvane::Utility::Logic
