// CLogicFilterActivityInfoEx: the activity code of the entity as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterULong.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Activity" of analysis filters (data identifier 0x100000): the activity code of
/// the entity, read from the entity's statistics record by SetEntity and compared as its kind
/// compares. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterActivityInfoEx : public COrvnLogicParameterULong
{
public:
    /// Value 0, no providers.
    CLogicFilterActivityInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterActivityInfoEx(const CLogicFilterActivityInfoEx& other);
    CLogicFilterActivityInfoEx& operator=(const CLogicFilterActivityInfoEx& other);
    ~CLogicFilterActivityInfoEx() override;

    using COrvnLogicParameterULong::operator==;
    /// Whether `other` is a CLogicFilterActivityInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's unsigned 32-bit datum 0x100000 (0 without a record); the
    /// record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterActivityInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Activity".
    void GetString(std::string& text) const override;
    /// 0x100000.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter with invalid Activity" (with the reference's object name)
    /// when the value's unsigned 32-bit alternative is outside 1..5 or absent; returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
