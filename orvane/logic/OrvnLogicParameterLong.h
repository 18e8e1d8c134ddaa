// COrvnLogicParameterLong: a parameter holding a signed 32-bit number.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameter.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// A parameter kind holding a signed 32-bit number (0 before the first reading); its comparisons
/// read the value's signed 32-bit alternative and answer false when it is absent. Derived classes
/// fill the datum. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API COrvnLogicParameterLong : public virtual COrvnLogicParameter
{
public:
    COrvnLogicParameterLong();
    COrvnLogicParameterLong(const COrvnLogicParameterLong&) = default;
    COrvnLogicParameterLong& operator=(const COrvnLogicParameterLong&) = default;
    ~COrvnLogicParameterLong() override;

    using COrvnLogicParameter::operator==;
    bool operator==(const COrvnLogicValue* value) const override;
    bool operator<(const COrvnLogicValue* value) const override;
    bool operator>(const COrvnLogicValue* value) const override;

protected:
    std::int32_t m_longValue;
};

} // namespace Orvane::Utility::Logic
