// CLogicFilterSpeedInfoEx: the entity's speed as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "Speed" of analysis filters (data identifier 4): the entity's speed, read from
/// the entity's statistics record by SetEntity and compared as its kind compares.
/// Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterSpeedInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterSpeedInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterSpeedInfoEx(const CLogicFilterSpeedInfoEx& other);
    CLogicFilterSpeedInfoEx& operator=(const CLogicFilterSpeedInfoEx& other);
    ~CLogicFilterSpeedInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterSpeedInfoEx (or derived from it); values are not compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 4 (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterSpeedInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "Speed".
    void GetString(std::string& text) const override;
    /// 4.
    int GetDataIdentifier() const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
