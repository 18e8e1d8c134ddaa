// CLogicFilterTimeInfoEx: the entity's journey time as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"

namespace Orvane::Utility::Logic
{

/// The parameter "JourneyTime" of analysis filters (data identifier 0x800000): the entity's journey
/// time, read from the entity's statistics record by SetEntity and compared as its kind compares.
/// Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterTimeInfoEx : public COrvnLogicParameterDouble
{
public:
    /// Value 0, no providers.
    CLogicFilterTimeInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterTimeInfoEx(const CLogicFilterTimeInfoEx& other);
    CLogicFilterTimeInfoEx& operator=(const CLogicFilterTimeInfoEx& other);
    ~CLogicFilterTimeInfoEx() override;

    using COrvnLogicParameterDouble::operator==;
    /// Whether `other` is a CLogicFilterTimeInfoEx (or derived from it); values are not compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's double datum 0x800000 (0 without a record); the record is not
    /// kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterTimeInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "JourneyTime".
    void GetString(std::string& text) const override;
    /// 0x800000.
    int GetDataIdentifier() const override;

private:
    static const int m_cnDataIdentifier;
};

} // namespace Orvane::Utility::Logic
