// COleDateTime: the day count turned into a calendar date and formatted in the user's locale.
#include "orvane/io/OleDateTime.h"

#include <clocale>
#include <cmath>
#include <ctime>
#include <locale.h>

namespace
{

// Day counts of 1 January 100 and 31 December 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.999999;

// The civil date of a day number counted from 1 January 1970.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day)
{
    // Moves the origin to 1 March of year 0, so that a leap day is the last day of its counted
    // year.
    days += 719468;
    // An era is 400 years, or 146097 days. The subtraction makes the division round down for
    // negative counts: -1 gives era -1 and day 146096 of it, so dayOfEra is never negative.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. Day 306 gives 1532 / 153 = 10, then day 1 and month 10 - 9 =
    // 1: 1 January, which belongs to the next civil year.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

struct UserLocale
{
    UserLocale() : handle(::newlocale(LC_ALL_MASK, "", nullptr))
    {
        if (handle == nullptr)
            handle = ::newlocale(LC_ALL_MASK, "C", nullptr);
    }
    ~UserLocale()
    {
        if (handle != nullptr)
            ::freelocale(handle);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t handle;
};

} // namespace

std::string COleDateTime::Format() const
{
    if (m_status == null)
        return std::string();
    // The range test is negated as a whole so that a NaN, which fails both comparisons, is refused
    // too.
    if (m_status != valid || !(m_dt >= kFirstDay && m_dt <= kLastDay))
        return "Invalid DateTime";
    // Truncation toward zero keeps the day of a negative count: -1.25 is day -1 at 06:00.
    const double whole = std::trunc(m_dt);
    // Rounded to the second so that 0.99999999 is the next midnight, not 23:59:59.
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(m_dt - whole) * 86400.0));
    auto dayNumber = static_cast<std::int64_t>(whole);
    if (seconds >= 86400)
    {
        seconds -= 86400;
        dayNumber += m_dt < 0 ? -1 : 1;
    }
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    // Day 0 is 30 December 1899, 25569 days before 1 January 1970.
    CivilFromDays(dayNumber - 25569, year, month, day);
    std::tm parts{};
    parts.tm_year = static_cast<int>(year - 1900);
    parts.tm_mon = static_cast<int>(month) - 1;
    parts.tm_mday = static_cast<int>(day);
    parts.tm_hour = static_cast<int>(seconds / 3600);
    parts.tm_min = static_cast<int>(seconds / 60 % 60);
    parts.tm_sec = static_cast<int>(seconds % 60);
    // Midnight is tested before day 0, so a count of 0.0 gives its date, while 0.5 gives the time
    // alone.
    const char* pattern = "%x %X";
    if (seconds == 0)
        pattern = "%x";
    else if (dayNumber == 0)
        pattern = "%X";
    const UserLocale locale;
    char buffer[128];
    const std::size_t length = ::strftime_l(buffer, sizeof buffer, pattern, &parts, locale.handle);
    if (length == 0)
        return "Invalid DateTime";
    return std::string(buffer, length);
}
