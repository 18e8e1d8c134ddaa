// IEnvironmentStatisticDescriptor: one environment statistic an analysis of the host computes.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Simulator
{

/// An environment statistic of an analysis; conditions name it with "::Area" after its name.
/// Thread safety is the host's.
class ORVANE_API IEnvironmentStatisticDescriptor
{
public:
    virtual ~IEnvironmentStatisticDescriptor() = default;

    /// The statistic's name, without "::Area".
    virtual std::string GetName() const = 0;
};

} // namespace Orvane::Simulator
