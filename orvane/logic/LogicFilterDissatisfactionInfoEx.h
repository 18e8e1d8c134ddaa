// CLogicFilterDissatisfactionInfoEx: the entity's dissatisfaction in analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Dissatisfaction" of analysis filters (data identifier 8): the entity's
/// dissatisfaction, read from the entity's statistics record by SetEntity and compared as its kind
/// compares. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterDissatisfactionInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterDissatisfactionInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterDissatisfactionInfoEx(const CLogicFilterDissatisfactionInfoEx& other);
    CLogicFilterDissatisfactionInfoEx& operator=(const CLogicFilterDissatisfactionInfoEx& other);
    ~CLogicFilterDissatisfactionInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterDissatisfactionInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 8 (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterDissatisfactionInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Dissatisfaction".
    void GetString(std::string& text) const override;
    /// 8.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter that uses Dissatisfaction, which is not available" (with the
    /// reference's object name) when the attribute provider's statistic source lacks statistic 8;
    /// no provider or no source gives no finding. Returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
