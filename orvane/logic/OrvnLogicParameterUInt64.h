// COrvnLogicParameterUInt64: a parameter holding an unsigned 64-bit number.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameter.h"

#include <cstdint>

namespace Orvane::Utility::Logic
{

/// A parameter kind holding an unsigned 64-bit number (0 before the first reading); its comparisons
/// read the value's unsigned 64-bit alternative and answer false when it is absent. Derived classes
/// fill the datum. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API COrvnLogicParameterUInt64 : public virtual COrvnLogicParameter
{
public:
    COrvnLogicParameterUInt64();
    COrvnLogicParameterUInt64(const COrvnLogicParameterUInt64&) = default;
    COrvnLogicParameterUInt64& operator=(const COrvnLogicParameterUInt64&) = default;
    ~COrvnLogicParameterUInt64() override;

    using COrvnLogicParameter::operator==;
    bool operator==(const COrvnLogicValue* value) const override;
    bool operator<(const COrvnLogicValue* value) const override;
    bool operator>(const COrvnLogicValue* value) const override;

protected:
    std::uint64_t m_unsigned64Value;
};

} // namespace Orvane::Utility::Logic
