// CLocaleInfo: the separators and currency symbol of one locale, held without changing the
// process's or the thread's locale.
#pragma once

#include "orvane/Export.h"

#include <string>

namespace Orvane::Platform
{

/// The number, time and list items of one locale: decimal and thousands separators, currency
/// symbol, time separator and list separator.
///
/// The items are read once, when the object is made, from a locale object of its own
/// (`newlocale`); nothing here calls `setlocale` or `uselocale`, so other code in the process goes
/// on reading and writing numbers in whatever locale the host chose.
///
/// Linux has no list separator: it is ";" where the decimal separator is "," and "," otherwise,
/// and it is then never equal to the decimal separator (see `ResolveListSeparator`). The time
/// separator is the character after the hours in the locale's time format (`%T`, `%R`, `%r` and
/// `%X` expanded), or "." when the format has none.
/// Thread-compatible.
class ORVANE_API CLocaleInfo
{
public:
    /// The user's default locale, as the environment names it (LC_ALL, LC_NUMERIC, LC_TIME,
    /// LC_MONETARY, LANG); when the environment names a locale that cannot be loaded, the C
    /// locale, as the C library's own start-up would keep it.
    CLocaleInfo();
    /// The named locale ("de_DE.UTF-8", "C", "" for the user's default).
    /// Throws std::runtime_error ("CLocaleInfo: the locale <name> is not available") when the
    /// C library cannot load it.
    explicit CLocaleInfo(const std::string& name);
    /// The items given, for callers that know them already (and for tests); the list separator
    /// passes through `ResolveListSeparator`.
    CLocaleInfo(const std::string& decimalSeparator, const std::string& thousandsSeparator,
                const std::string& timeSeparator, const std::string& listSeparator,
                const std::string& currencySymbol);

    /// The locale of the calling thread: the one set with `uselocale`, else the process's global
    /// locale as the host set it with `setlocale`.
    static CLocaleInfo ThreadLocale();

    /// The list separator to use with a decimal separator: when the two are equal, "," if the
    /// list separator is ";" and ";" otherwise; else the list separator unchanged.
    static std::string ResolveListSeparator(const std::string& listSeparator,
                                            const std::string& decimalSeparator);

    const std::string& DecimalSeparator() const { return m_decimal; }
    /// Empty where the locale groups no digits (the C locale).
    const std::string& ThousandsSeparator() const { return m_thousands; }
    const std::string& TimeSeparator() const { return m_time; }
    const std::string& ListSeparator() const { return m_list; }
    /// The local currency symbol ("$", "€"); empty in the C locale.
    const std::string& CurrencySymbol() const { return m_currency; }

private:
    struct FromLocale;

    std::string m_decimal;
    std::string m_thousands;
    std::string m_time;
    std::string m_list;
    std::string m_currency;
};

} // namespace Orvane::Platform
