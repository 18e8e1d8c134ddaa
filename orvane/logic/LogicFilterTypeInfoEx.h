// CLogicFilterTypeInfoEx: the entity type's name as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterString.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Type" of analysis filters (data identifier 0x400000): the name of the entity's
/// type, read from the entity behind the statistics record and compared as a text.
/// Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterTypeInfoEx : public COrvnLogicParameterString
{
public:
    /// Empty name, no providers.
    CLogicFilterTypeInfoEx();
    /// Copies the name and shares the providers.
    CLogicFilterTypeInfoEx(const CLogicFilterTypeInfoEx& other);
    CLogicFilterTypeInfoEx& operator=(const CLogicFilterTypeInfoEx& other);
    ~CLogicFilterTypeInfoEx() override;

    using COrvnLogicParameterString::operator==;
    /// Whether `other` is a CLogicFilterTypeInfoEx (or derived from it); values are not compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the name of the type that the record, as an
    /// Orvane::Simulator::IEntity, answers; empty when there is no record, the record is not an
    /// entity or the entity has no type. The record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterTypeInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Type".
    void GetString(std::string& text) const override;
    /// 0x400000.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter that uses invalid entity Type" (with the reference's object name)
    /// when the value lacks its text or the entity type data provider knows no type of that name;
    /// without a provider a value with a text gives no finding. Returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
