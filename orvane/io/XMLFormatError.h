// Orvane::Xml::XMLFormatError: the error of the XML helper functions' checked lookups.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/StandardException.h"

#include <string>

namespace Orvane::Xml
{

/// A child or attribute that an XML document should hold and does not, or an attribute that does
/// not convert to the number asked for. A standard exception with an empty location, level 0 and
/// the flag set, so `what` is the message alone.
/// Thread-compatible.
class ORVANE_API XMLFormatError : public Orvane::Exception::StandardException
{
public:
    explicit XMLFormatError(const std::string& message);
    XMLFormatError(const XMLFormatError&) = default;
    XMLFormatError& operator=(const XMLFormatError&) = default;
    ~XMLFormatError() override;
};

} // namespace Orvane::Xml
