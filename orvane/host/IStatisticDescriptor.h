// IStatisticDescriptor: one statistic an analysis of the host computes.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Simulator
{

/// A statistic of an analysis, named as conditions name it after the analysis and "::".
/// Thread safety is the host's.
class ORVANE_API IStatisticDescriptor
{
public:
    /// The statistic's name.
    virtual const std::string& GetName() const = 0;

    virtual ~IStatisticDescriptor() = default;
};

} // namespace Orvane::Simulator
