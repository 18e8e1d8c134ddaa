// IConditionalExpressionDataRegistry: the host's registry of the names boolean expressions use.
#pragma once

#include "orvane/Export.h"

#include <set>
#include <string>

namespace Orvane::Utility::Logic
{

/// The host's table of named values that boolean expressions are compiled against. The object
/// behind it must also be a COrvnLogicDataProvider (the expression reaches it by a dynamic cast),
/// which turns each name into a parameter bound to the value.
/// Thread safety is the host's; an expression calls it while it is compiled.
class ORVANE_API IConditionalExpressionDataRegistry
{
public:
    /// The names of the values, in the set's order; valid while the registry lives and is not
    /// changed.
    virtual const std::set<std::string>& GetKeywords() const = 0;

    virtual ~IConditionalExpressionDataRegistry() = default;

protected:
    IConditionalExpressionDataRegistry() = default;
    IConditionalExpressionDataRegistry(const IConditionalExpressionDataRegistry&) = default;
    IConditionalExpressionDataRegistry&
    operator=(const IConditionalExpressionDataRegistry&) = default;
};

} // namespace Orvane::Utility::Logic
