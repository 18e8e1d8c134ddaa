// COrvnLogicParameterULong: a parameter holding an unsigned 32-bit number.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameter.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// A parameter kind holding an unsigned 32-bit number (0 before the first reading); its comparisons
/// read the value's unsigned 32-bit alternative and answer false when it is absent. Derived classes
/// fill the datum. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API COrvnLogicParameterULong : public virtual COrvnLogicParameter
{
public:
    COrvnLogicParameterULong();
    COrvnLogicParameterULong(const COrvnLogicParameterULong&) = default;
    COrvnLogicParameterULong& operator=(const COrvnLogicParameterULong&) = default;
    ~COrvnLogicParameterULong() override;

    using COrvnLogicParameter::operator==;
    bool operator==(const COrvnLogicValue* value) const override;
    bool operator<(const COrvnLogicValue* value) const override;
    bool operator>(const COrvnLogicValue* value) const override;

protected:
    std::uint32_t m_unsignedLongValue;
};

} // namespace Orvane::Utility::Logic
