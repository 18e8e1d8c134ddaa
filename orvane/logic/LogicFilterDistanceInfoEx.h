// CLogicFilterDistanceInfoEx: the distance the entity has travelled in analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "TravelledDistance" of analysis filters (data identifier 0x500000): the distance
/// the entity has travelled, read from the entity's statistics record by SetEntity and compared as
/// its kind compares. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterDistanceInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterDistanceInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterDistanceInfoEx(const CLogicFilterDistanceInfoEx& other);
    CLogicFilterDistanceInfoEx& operator=(const CLogicFilterDistanceInfoEx& other);
    ~CLogicFilterDistanceInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterDistanceInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 0x500000 (0 without a record); the record is not
    /// kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterDistanceInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "TravelledDistance".
    void GetString(std::string& text) const override;
    /// 0x500000.
    int GetDataIdentifier() const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
