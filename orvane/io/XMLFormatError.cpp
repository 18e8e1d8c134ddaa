// Orvane::Xml::XMLFormatError: the error of the XML helper functions' checked lookups.
#include "orvane/io/XMLFormatError.h"

namespace Orvane::Xml
{

XMLFormatError::XMLFormatError(const std::string& message)
    : Orvane::Exception::StandardException(std::string(), message, 0, true)
{
}

XMLFormatError::~XMLFormatError() = default;

} // namespace Orvane::Xml
