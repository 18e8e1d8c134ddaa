// ExpressionParsingException: an entity-filter text that is not a filter, with the error place.
#include "orvane/entity_filters/ExpressionParsingException.h"

namespace Orvane::Exception
{

ExpressionParsingException::ExpressionParsingException(const std::string& location,
                                                       const std::string& message,
                                                       std::uint32_t errorPosition,
                                                       bool locationSearchSkipped)
    : StandardException(location, message, 0, true), m_locationSearchSkipped(locationSearchSkipped),
      m_errorPosition(errorPosition)
{
}

ExpressionParsingException::~ExpressionParsingException() = default;

} // namespace Orvane::Exception
