// COrvnLogicParameterDouble: a parameter holding a double.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameter.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// A parameter kind holding a double (0 before the first reading); its comparisons read
/// the value's double alternative (IEEE: any comparison with a NaN is false) and answer
/// false when it is absent.
/// Derived classes fill the datum. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API COrvnLogicParameterDouble : public virtual COrvnLogicParameter
{
public:
    COrvnLogicParameterDouble();
    COrvnLogicParameterDouble(const COrvnLogicParameterDouble&) = default;
    COrvnLogicParameterDouble& operator=(const COrvnLogicParameterDouble&) = default;
    ~COrvnLogicParameterDouble() override;

    using COrvnLogicParameter::operator==;
    bool operator==(const COrvnLogicValue* value) const override;
    bool operator<(const COrvnLogicValue* value) const override;
    bool operator>(const COrvnLogicValue* value) const override;

protected:
    double m_doubleValue;
};

} // namespace Orvane::Utility::Logic
