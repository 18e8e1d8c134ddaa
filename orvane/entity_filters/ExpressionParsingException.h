// ExpressionParsingException: an entity-filter text that is not a filter, with the error place.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/StandardException.h"

#include <cstdint>
#include <string>

namespace Orvane::Exception
{

/// Raised for a filter text that does not parse: a StandardException of level 0 with the flag
/// set, plus where the error lies. With the empty location the parse driver gives, `what` is the
/// message alone. The two members are read directly.
/// Thread-compatible, as StandardException.
class ORVANE_API ExpressionParsingException : public StandardException
{
public:
    ExpressionParsingException(const std::string& location, const std::string& message,
                               std::uint32_t errorPosition, bool locationSearchSkipped);
    ExpressionParsingException(const ExpressionParsingException&) = default;
    ExpressionParsingException& operator=(const ExpressionParsingException&) = default;
    ~ExpressionParsingException() override;

    /// True when the time limit kept the error place from being searched for, or stopped the
    /// search.
    bool m_locationSearchSkipped;
    /// The length of the shortest beginning of the trimmed text that cannot begin a filter (see
    /// ParseFilterExpression).
    std::uint32_t m_errorPosition;
};

} // namespace Orvane::Exception
