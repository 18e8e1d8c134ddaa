// CLogicFilterActivityInfoEx: reading the entity's activity code and checking filters on it.
#include "orvane/logic/LogicFilterActivityInfoEx.h"

#include "orvane/logic/internal/LogicFilterFinding.h"
#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic
{

const int CLogicFilterActivityInfoEx::m_cnDataIdentifier = 0x100000;

CLogicFilterActivityInfoEx::CLogicFilterActivityInfoEx() = default;

CLogicFilterActivityInfoEx::CLogicFilterActivityInfoEx(const CLogicFilterActivityInfoEx& other) =
    default;

CLogicFilterActivityInfoEx&
CLogicFilterActivityInfoEx::operator=(const CLogicFilterActivityInfoEx& other) = default;

CLogicFilterActivityInfoEx::~CLogicFilterActivityInfoEx() = default;

bool CLogicFilterActivityInfoEx::operator==(const COrvnLogicParameter& other) const
{
    return dynamic_cast<const CLogicFilterActivityInfoEx*>(&other) != nullptr;
}

void CLogicFilterActivityInfoEx::SetEntity(boost::shared_ptr<CStatCountDataBase> record)
{
    // Without a record the previous entity's datum must not survive into this evaluation.
    std::uint32_t value = 0;
    if (record)
    {
        record->GetValueULong(value, m_cnDataIdentifier, 0);
    }
    m_unsignedLongValue = value;
}

COrvnLogicParameter* CLogicFilterActivityInfoEx::Clone() const
{
    return new CLogicFilterActivityInfoEx();
}

void CLogicFilterActivityInfoEx::GetString(std::string& text) const
{
    text += "Activity";
}

int CLogicFilterActivityInfoEx::GetDataIdentifier() const
{
    return m_cnDataIdentifier;
}

int CLogicFilterActivityInfoEx::QA(
    boost::shared_ptr<COrvnLogicValue> value,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>&) const
{
    // A value without the unsigned alternative cannot name an activity: it is invalid too. The
    // unsigned subtraction puts 0 outside 1..5 as well.
    const std::uint32_t* activity = ValueAlternative<std::uint32_t>(value.get());
    if (activity == nullptr || *activity - 1u > 4u)
    {
        Internal::ReportFilterFinding(reference, "%s has a filter with invalid Activity", __LINE__,
                                      "logic\\logicfilteractivityinfoex",
                                      "Orvane::Utility::Logic::CLogicFilterActivityInfoEx::QA");
    }
    return 0;
}

} // namespace Orvane::Utility::Logic
