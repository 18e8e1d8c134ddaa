// CLogicFilterTargetInfoEx: the target of the entity as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterString.h"
#include "orvane/logic/OrvnLogicParameterULong.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Target" of analysis filters (data identifier 0x200000): the target of the
/// entity, held as the object id (the unsigned 32-bit datum) and the object name (the text
/// datum), both found through the target data provider from the key in the entity's record.
/// Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterTargetInfoEx : public COrvnLogicParameterULong,
                                            public COrvnLogicParameterString
{
public:
    /// Id 0, empty name, no providers.
    CLogicFilterTargetInfoEx();
    /// Copies the id and the name and shares the providers.
    CLogicFilterTargetInfoEx(const CLogicFilterTargetInfoEx& other);
    CLogicFilterTargetInfoEx& operator=(const CLogicFilterTargetInfoEx& other);
    ~CLogicFilterTargetInfoEx() override;

    /// Whether `other` is a CLogicFilterTargetInfoEx (or derived from it); values are not compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// True when the value's text equals the object name exactly (case-sensitive) and its
    /// unsigned 32-bit alternative equals the object id; false when either is absent.
    bool operator==(const COrvnLogicValue* value) const override;
    /// False for every value.
    bool operator<(const COrvnLogicValue* value) const override;
    /// False for every value.
    bool operator>(const COrvnLogicValue* value) const override;
    /// The key is the record's unsigned 32-bit datum 0x200000, widened without sign; the id, then
    /// the name, come from the target data provider for that key. Without a record or a target data
    /// provider the id becomes 0 and the name empty.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterTargetInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Target".
    void GetString(std::string& text) const override;
    /// 0x200000.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter that uses invalid Target" (with the reference's object name)
    /// when the value lacks its id or its text, or when the target data provider does not know
    /// an object of that id and name; without a provider a complete value gives no finding.
    /// Returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
