// Comparisons of names without regard to letter case, with the global locale's mapping.
#pragma once

#include <string>

namespace Orvane::Utility::Logic::Internal
{

/// Whether the two texts are equal once every byte is lowered by the ctype facet of the global
/// locale in force now (the facet maps every byte value, unlike the C tolower on a plain char).
bool EqualLowered(const std::string& left, const std::string& right);

/// Whether the upper-cased forms of the two texts are equal (the equivalence of the core's
/// CaseInsensitiveLess).
bool EqualUppered(const std::string& left, const std::string& right);

} // namespace Orvane::Utility::Logic::Internal
