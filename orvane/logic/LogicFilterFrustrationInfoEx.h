// CLogicFilterFrustrationInfoEx and its Dummy: the entity's frustration in analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Frustration" of analysis filters (data identifier 6): the entity's frustration,
/// read from the entity's statistics record by SetEntity and compared as its kind compares. Not
/// thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterFrustrationInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterFrustrationInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterFrustrationInfoEx(const CLogicFilterFrustrationInfoEx& other);
    CLogicFilterFrustrationInfoEx& operator=(const CLogicFilterFrustrationInfoEx& other);
    ~CLogicFilterFrustrationInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterFrustrationInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 6 (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterFrustrationInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Frustration".
    void GetString(std::string& text) const override;
    /// 6.
    int GetDataIdentifier() const override;
    /// Reports "%s has a filter that uses Frustration, which is not available" (with the
    /// reference's object name) when the attribute provider's statistic source lacks statistic 6;
    /// no provider or no source gives no finding. Returns 0.
    int QA(boost::shared_ptr<COrvnLogicValue> value,
           boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic

/// The Frustration filter under the name older saved conditions use; a Frustration filter in
/// every respect (its Clone is a plain Frustration filter).
/// Not thread-safe (see Orvane::Utility::Logic::COrvnLogicParameter).
struct ORVANE_API CLogicFilterFrustrationInfoExDummy
    : public Orvane::Utility::Logic::CLogicFilterFrustrationInfoEx
{
    CLogicFilterFrustrationInfoExDummy() = default;
    CLogicFilterFrustrationInfoExDummy(const CLogicFilterFrustrationInfoExDummy&) = default;
    CLogicFilterFrustrationInfoExDummy&
    operator=(const CLogicFilterFrustrationInfoExDummy&) = default;
    ~CLogicFilterFrustrationInfoExDummy() override;
};
