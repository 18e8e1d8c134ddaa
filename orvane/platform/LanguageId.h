// GetUserDefaultLangID: the user's language identifier, taken from the locale environment.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

namespace Orvane::Platform
{

/// The user's language identifier (primary language and sublanguage, as in 0x0409 for English
/// (United States)), from the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty:
/// its language and territory ("de_DE.UTF-8" gives 0x0407) or, for a territory the table does
/// not hold, the language's main identifier ("de_LU" gives 0x0407). 0x0409 when none is set,
/// for "C" and "POSIX", and for languages the table does not hold.
/// Reads the environment; does not throw.
/// Thread-safe, as long as no other thread changes the environment at the same time.
ORVANE_API std::uint16_t GetUserDefaultLangID() noexcept;

} // namespace Orvane::Platform
