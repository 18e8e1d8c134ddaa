// CLogicFilterDensityInfoEx: the density around the entity as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Density" of analysis filters (data identifier 2): the density around the entity,
/// read from the entity's statistics record by SetEntity and compared as its kind compares. Not
/// thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterDensityInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterDensityInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterDensityInfoEx(const CLogicFilterDensityInfoEx& other);
    CLogicFilterDensityInfoEx& operator=(const CLogicFilterDensityInfoEx& other);
    ~CLogicFilterDensityInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterDensityInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 2 (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterDensityInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Density".
    void GetString(std::string& text) const override;
    /// 2.
    int GetDataIdentifier() const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
