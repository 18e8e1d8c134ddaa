// Plain decimal text of unit values, shared by the unit conversion strategies.
#pragma once

#include <string>

namespace Orvane::Utility::UnitValueText
{

/// The value with the format "%.2f".
std::string FormatFixed2(double value);

/// The whole text as a double (boost::lexical_cast); on failure stores 0 and returns false.
bool ReadDouble(const std::string& text, double& value);

} // namespace Orvane::Utility::UnitValueText
