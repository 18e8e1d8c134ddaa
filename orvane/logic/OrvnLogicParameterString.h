// COrvnLogicParameterString: a parameter holding a text.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameter.h"
#include "orvane/platform/CString.h"

namespace Orvane::Utility::Logic
{

/// A parameter kind holding a text (empty before the first reading); its comparisons read
/// the value's text alternative (case-sensitively, by character codes) and answer false
/// when it is absent.
/// Derived classes fill the datum. Not thread-safe (see COrvnLogicParameter).
class ORVANE_API COrvnLogicParameterString : public virtual COrvnLogicParameter
{
public:
    COrvnLogicParameterString();
    COrvnLogicParameterString(const COrvnLogicParameterString&) = default;
    COrvnLogicParameterString& operator=(const COrvnLogicParameterString&) = default;
    ~COrvnLogicParameterString() override;

    using COrvnLogicParameter::operator==;
    bool operator==(const COrvnLogicValue* value) const override;
    bool operator<(const COrvnLogicValue* value) const override;
    bool operator>(const COrvnLogicValue* value) const override;

protected:
    CString m_stringValue;
};

} // namespace Orvane::Utility::Logic
