// CaseInsensitiveLess: the key order of names compared without regard to letter case.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Utility
{

/// Orders standard strings as their upper-cased forms would be ordered: each character is
/// upper-cased with the character-type facet of the global locale current at the call, and the
/// results are compared byte by byte as unsigned values, a text that is a prefix of the other
/// coming first. Texts that differ only in letter case are equivalent ("Script" and "SCRIPT").
/// A strict weak order for any locale; a map keyed with it must not outlive a change of the global
/// locale, since its order would change under it. Never throws.
/// Thread-safe.
struct ORVANE_API CaseInsensitiveLess
{
    /// True when `a` comes before `b`.
    bool operator()(const std::string& a, const std::string& b) const;
};

} // namespace Orvane::Utility
