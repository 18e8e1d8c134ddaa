// CLocaleInfo: the items are read through nl_langinfo_l from a locale object of our own.
#include "orvane/platform/LocaleInfo.h"

#include <langinfo.h>
#include <locale.h>
#include <stdexcept>

namespace
{

// Owns one locale object.
class LocaleHandle
{
public:
    // Takes over the handle, so the caller must not free it. Null is accepted: it means the locale
    // could not be made, and users test Get() before reading from it.
    explicit LocaleHandle(locale_t handle) : m_handle(handle) {}
    ~LocaleHandle()
    {
        // freelocale has no defined behaviour for a null handle.
        if (m_handle != nullptr)
            freelocale(m_handle);
    }
    // A copy would free the same locale object twice.
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    locale_t Get() const { return m_handle; }

private:
    locale_t m_handle;
};

// Copies the text at once, because a later call may overwrite it and freeing the locale may
// invalidate it.
std::string Item(nl_item item, locale_t locale)
{
    const char* text = nl_langinfo_l(item, locale);
    return text != nullptr ? std::string(text) : std::string();
}

// Expands the shorthand conversions of a time format into the ones they stand for.
std::string ExpandTimeFormat(const std::string& format, locale_t locale, int depth)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        // A '%' that ends the format has no conversion to expand and is copied like ordinary text.
        if (format[i] != '%' || i + 1 >= format.size())
        {
            out += format[i];
            continue;
        }
        // %r and %X are replaced by text from the locale, which could name them again. The depth
        // limit ends that recursion: at depth 2 they are copied unexpanded.
        const char conversion = format[i + 1];
        std::string expansion;
        if (conversion == 'T')
            expansion = "%H:%M:%S";
        else if (conversion == 'R')
            expansion = "%H:%M";
        else if (conversion == 'r' && depth < 2)
            expansion = ExpandTimeFormat(Item(T_FMT_AMPM, locale), locale, depth + 1);
        else if (conversion == 'X' && depth < 2)
            expansion = ExpandTimeFormat(Item(T_FMT, locale), locale, depth + 1);
        else
            expansion = format.substr(i, 2);
        out += expansion;
        // Skips the conversion character too, so "%%T" is copied as "%%" and "T" and its "%T" is
        // not expanded.
        ++i;
    }
    return out;
}

// The character written after the hours; "." when the format shows no hours followed by one.
std::string TimeSeparatorOf(locale_t locale)
{
    // Expanding first lets the scan below look for hour conversions alone: "%T" becomes "%H:%M:%S"
    // and gives ":".
    const std::string format = ExpandTimeFormat(Item(T_FMT, locale), locale, 0);
    for (std::size_t i = 0; i + 1 < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        std::size_t j = i + 1;
        // Flags, a width and the E/O modifiers may stand between '%' and the conversion.
        while (j < format.size() && (format[j] == '-' || format[j] == '_' || format[j] == '0' ||
                                     format[j] == '^' || format[j] == '#' || format[j] == 'E' ||
                                     format[j] == 'O' || (format[j] >= '1' && format[j] <= '9')))
            ++j;
        if (j >= format.size())
            break;
        const char conversion = format[j];
        if (conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l')
        {
            // "%Hh%M" gives "h"; in "%H%M" another conversion follows the hours directly, so the
            // default is returned.
            if (j + 1 < format.size() && format[j + 1] != '%')
                return format.substr(j + 1, 1);
            break;
        }
        // Resumes behind the conversion, so the second '%' of "%%" is not taken for the start of a
        // new one.
        i = j;
    }
    return ".";
}

std::string OrDot(std::string text)
{
    return text.empty() ? std::string(".") : text;
}

} // namespace

namespace Orvane::Platform
{

// Being nested, it may write the private fields, while the header needs only its forward
// declaration and no locale_t.
struct CLocaleInfo::FromLocale
{
    static void Read(CLocaleInfo& info, locale_t locale)
    {
        // Must be set before the list separator, which is derived from it.
        info.m_decimal = OrDot(Item(RADIXCHAR, locale));
        info.m_thousands = Item(THOUSEP, locale);
        info.m_time = TimeSeparatorOf(locale);
        info.m_currency = Item(CURRENCY_SYMBOL, locale);
        info.m_list = ResolveListSeparator(info.m_decimal == "," ? ";" : ",", info.m_decimal);
    }
};

CLocaleInfo::CLocaleInfo()
{
    LocaleHandle user(newlocale(LC_ALL_MASK, "", nullptr));
    if (user.Get() != nullptr)
    {
        FromLocale::Read(*this, user.Get());
        return;
    }
    // One category that cannot be loaded makes the whole request fail, so all items then come from
    // the C locale, not a mixture.
    LocaleHandle c(newlocale(LC_ALL_MASK, "C", nullptr));
    if (c.Get() != nullptr)
        FromLocale::Read(*this, c.Get());
    else
        *this = CLocaleInfo(".", "", ".", ",", "");
}

CLocaleInfo::CLocaleInfo(const std::string& name)
{
    // The handle also frees the locale when copying the items throws.
    LocaleHandle locale(newlocale(LC_ALL_MASK, name.c_str(), nullptr));
    if (locale.Get() == nullptr)
        throw std::runtime_error("CLocaleInfo: the locale " + name + " is not available");
    FromLocale::Read(*this, locale.Get());
}

CLocaleInfo::CLocaleInfo(const std::string& decimalSeparator, const std::string& thousandsSeparator,
                         const std::string& timeSeparator, const std::string& listSeparator,
                         const std::string& currencySymbol)
    : m_decimal(decimalSeparator), m_thousands(thousandsSeparator), m_time(timeSeparator),
      m_list(ResolveListSeparator(listSeparator, decimalSeparator)), m_currency(currencySymbol)
{
}

// Null makes uselocale a pure query. The items are read from a duplicate because the handle frees
// what it holds, and the thread's own locale must stay alive.
CLocaleInfo CLocaleInfo::ThreadLocale()
{
    // duplocale also copies the global locale when the thread has none of its own.
    LocaleHandle copy(duplocale(uselocale(static_cast<locale_t>(nullptr))));
    // These values remain when the duplicate cannot be made; the caller gets no error.
    CLocaleInfo info(".", "", ".", ",", "");
    if (copy.Get() != nullptr)
        FromLocale::Read(info, copy.Get());
    return info;
}

std::string CLocaleInfo::ResolveListSeparator(const std::string& listSeparator,
                                              const std::string& decimalSeparator)
{
    if (listSeparator != decimalSeparator)
        return listSeparator;
    // The two are equal here: "," and "," give ";", while ";" and ";" give ",". Two empty texts
    // also count as equal and give ";".
    return listSeparator == ";" ? std::string(",") : std::string(";");
}

} // namespace Orvane::Platform
