// IUnitConversionStrategy: the out-of-line destructor that anchors the interface's type.
#include "orvane/core/UnitConversionStrategy.h"

namespace Orvane::Utility
{

IUnitConversionStrategy::~IUnitConversionStrategy() = default;

} // namespace Orvane::Utility
