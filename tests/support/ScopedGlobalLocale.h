// The C++ global locale replaced for the life of an object, then put back.
#pragma once

#include <locale>

namespace Orvane::Test
{

/// Makes `locale` the global locale (and, for a named locale, the C library's too) and puts the
/// previous global locale back when the object ends.
class ScopedGlobalLocale
{
public:
    explicit ScopedGlobalLocale(const std::locale& locale) : m_previous(std::locale::global(locale))
    {
    }
    ~ScopedGlobalLocale() { std::locale::global(m_previous); }
    ScopedGlobalLocale(const ScopedGlobalLocale&) = delete;
    ScopedGlobalLocale& operator=(const ScopedGlobalLocale&) = delete;

private:
    std::locale m_previous;
};

} // namespace Orvane::Test
