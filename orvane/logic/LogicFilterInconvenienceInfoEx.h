// CLogicFilterInconvenienceInfoEx: the entity's inconvenience as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Inconvenience" of analysis filters (data identifier 5): the entity's
/// inconvenience, read from the entity's statistics record by SetEntity and compared as its kind
/// compares. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterInconvenienceInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterInconvenienceInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterInconvenienceInfoEx(const CLogicFilterInconvenienceInfoEx& other);
    CLogicFilterInconvenienceInfoEx& operator=(const CLogicFilterInconvenienceInfoEx& other);
    ~CLogicFilterInconvenienceInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterInconvenienceInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 5 (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterInconvenienceInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Inconvenience".
    void GetString(std::string& text) const override;
    /// 5.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter that uses Inconvenience, which is not available" (with the
    /// reference's object name) when the attribute provider's statistic source lacks statistic 5;
    /// no provider or no source gives no finding. Returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
