// COrvnLogicDataProvider: turns a parameter name and a value text into clause objects.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Utility::Logic
{

class COrvnLogicParameter;
class COrvnLogicValue;

/// What clause parsers ask for the parameter of a name and the value of a text; implemented by
/// the data registry of boolean expressions and by the host.
/// Thread safety is the implementer's; the parsers call it from one thread at a time.
class ORVANE_API COrvnLogicDataProvider
{
public:
    virtual ~COrvnLogicDataProvider();

    /// True when the name is known: then `parameter` and `value` are new objects owned by the
    /// caller, and `ordered` says whether the parameter's values have an order ("<" and ">"
    /// may be used). False leaves the caller owning nothing.
    virtual bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                                      COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                                      bool& ordered) const = 0;

protected:
    COrvnLogicDataProvider() = default;
    COrvnLogicDataProvider(const COrvnLogicDataProvider&) = default;
    COrvnLogicDataProvider& operator=(const COrvnLogicDataProvider&) = default;
};

} // namespace Orvane::Utility::Logic
