// The C library's "C" locale as a handle, for reading numbers written in it whatever locale the
// host has chosen.
#pragma once

#include <clocale>
#include <locale.h>

namespace Orvane::Platform
{

/// The "C" locale, made on first use and kept for the life of the process (null only if it could
/// not be made). Thread-safe.
inline locale_t CLocaleHandle()
{
    static const locale_t s_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_locale;
}

} // namespace Orvane::Platform
