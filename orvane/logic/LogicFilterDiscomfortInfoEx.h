// CLogicFilterDiscomfortInfoEx: the entity's discomfort as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Discomfort" of analysis filters (data identifier 7): the entity's discomfort,
/// read from the entity's statistics record by SetEntity and compared as its kind compares. Not
/// thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterDiscomfortInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterDiscomfortInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterDiscomfortInfoEx(const CLogicFilterDiscomfortInfoEx& other);
    CLogicFilterDiscomfortInfoEx& operator=(const CLogicFilterDiscomfortInfoEx& other);
    ~CLogicFilterDiscomfortInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterDiscomfortInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 7 (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterDiscomfortInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Discomfort".
    void GetString(std::string& text) const override;
    /// 7.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter that uses Discomfort, which is not available" (with the reference's
    /// object name) when the attribute provider's statistic source lacks statistic 7;
    /// no provider or no source gives no finding. Returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
