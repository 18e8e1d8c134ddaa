// CSyncCSVLogger and the session log's CSV line format.
#include "orvane/core/SyncCSVLogger.h"

#include "orvane/core/StandardException.h"
#include "orvane/core/internal/SessionLogLine.h"

#include <boost/make_shared.hpp>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <locale.h>

namespace Orvane::Utility::Logging
{

const char* const kSessionLogHeader =
    "\"Date\",\"Time\",\"Simulation time\",\"Simulation elapsed time\",\"Severity\",\"Message\"";

namespace
{

const char* LevelText(CNotificationChannelLogItem::Level level)
{
    switch (level)
    {
    case CNotificationChannelLogItem::Level::Warning:
        return "Warning";
    case CNotificationChannelLogItem::Level::Error:
        return "Error";
    default:
        return "Info";
    }
}

// RFC 4180: a double quote inside a quoted field is written twice, so no message can end its
// field early and forge the fields after it. Commas and line breaks are safe inside the quotes.
void AppendQuoted(std::string& line, const char* text, std::size_t length)
{
    line += '"';
    const char* end = text + length;
    while (text != end)
    {
        const char* quote = static_cast<const char*>(std::memchr(text, '"', end - text));
        if (quote == nullptr)
        {
            line.append(text, end);
            break;
        }
        line.append(text, quote + 1);
        line += '"';
        text = quote + 1;
    }
    line += '"';
}

} // namespace

std::string FormatLogSimulationTime(double seconds)
{
    std::uint64_t whole = 0;
    unsigned hundredths = 0;
    if (seconds >= 4294967296.0)
    {
        whole = 4294967295u;
        hundredths = 99;
    }
    else if (seconds > 0.0) // false for negative times and NaN
    {
        whole = static_cast<std::uint64_t>(seconds);
        // Exact: the fraction of a double below 2^32 needs no more bits than the double has.
        const double fraction = seconds - static_cast<double>(whole);
        // printf rounds the seconds field from the exact binary value (a tie to the even
        // hundredth); adding whole seconds changes no decimal of the fraction, so rounding the
        // fraction alone gives the same digits. A fraction that rounds to 1.00 carries.
        char digits[16];
        std::snprintf(digits, sizeof digits, "%.2f", fraction);
        if (digits[0] == '1')
            ++whole;
        else
            hundredths = static_cast<unsigned>((digits[2] - '0') * 10 + (digits[3] - '0'));
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02u,%02u:%02u:%02u.%02u",
                  static_cast<unsigned>(whole / 86400), static_cast<unsigned>(whole % 86400 / 3600),
                  static_cast<unsigned>(whole % 3600 / 60), static_cast<unsigned>(whole % 60),
                  hundredths);
    return text;
}

namespace Internal
{

namespace
{

void LocalDateTime(const ATL::CTime& time, LogDateTimeText& out) noexcept
{
    out.length = 0;
    std::tm local{};
    if (time.GetLocalTm(local))
        out.length = std::strftime(out.text, sizeof out.text, "\"%x\",\"%X\"", &local);
}

// What localtime_r and strftime read from the process besides the time itself: the time zone as
// tzset last set it (glibc interns the zone names, so equal pointers mean equal names) and the
// global LC_TIME locale's name.
struct DateTimeKey
{
    const char* standardName;
    const char* daylightName;
    long offset;
    int daylightFlag;
    char localeName[64];

    // False when the calling thread has a locale of its own or the name is too long to keep:
    // such a thread is not served from the cache.
    bool Read() noexcept
    {
        if (uselocale(nullptr) != LC_GLOBAL_LOCALE)
            return false;
        const char* name = std::setlocale(LC_TIME, nullptr);
        if (name == nullptr || std::strlen(name) >= sizeof localeName)
            return false;
        std::strcpy(localeName, name);
        standardName = tzname[0];
        daylightName = tzname[1];
        offset = timezone;
        daylightFlag = daylight;
        return true;
    }

    // True when the process state is still the one read, `name` being the LC_TIME name now.
    bool Holds(const char* name) const noexcept
    {
        return standardName == tzname[0] && daylightName == tzname[1] && offset == timezone &&
               daylightFlag == daylight && std::strcmp(localeName, name) == 0;
    }
};

// localtime_r takes the C runtime's time-zone lock and strftime walks the locale on every call;
// posters stamping many lines a second pay for that once per second and thread instead.
// No initialisers: a thread-local that needs no dynamic initialisation is reached without a
// guard check on every use (it starts zeroed, so invalid).
struct DateTimeCache
{
    bool valid;
    std::int64_t time;
    DateTimeKey key;
    LogDateTimeText text;
};

thread_local DateTimeCache t_dateTimeCache;

} // namespace

const LogDateTimeText& FormatLogDateTime(const ATL::CTime& time, LogDateTimeText& scratch) noexcept
{
    DateTimeCache& cache = t_dateTimeCache;
    const char* name =
        uselocale(nullptr) == LC_GLOBAL_LOCALE ? std::setlocale(LC_TIME, nullptr) : nullptr;
    if (name == nullptr)
    {
        // A thread with a locale of its own is not served from the cache.
        LocalDateTime(time, scratch);
        return scratch;
    }
    if (!cache.valid || cache.time != time.GetTime() || !cache.key.Holds(name))
    {
        cache.valid = false;
        LocalDateTime(time, cache.text);
        // Read again after formatting: the first localtime_r of the process sets the zone up.
        if (!cache.key.Read())
        {
            scratch = cache.text;
            return scratch;
        }
        cache.time = time.GetTime();
        cache.valid = true;
    }
    return cache.text;
}

void AppendLogLine(std::string& line, const char* dateTime, std::size_t dateTimeLength,
                   double current, double elapsed, CNotificationChannelLogItem::Level level,
                   const char* message, std::size_t messageLength)
{
    line.reserve(line.size() + dateTimeLength + 80 + messageLength);
    line.append(dateTime, dateTimeLength);
    line += ",\"";
    line += FormatLogSimulationTime(current);
    line += "\",\"";
    line += FormatLogSimulationTime(elapsed);
    line += "\",\"";
    line += LevelText(level);
    line += "\",";
    AppendQuoted(line, message, messageLength);
}

} // namespace Internal

std::string FormatLogItemCsvLine(const CNotificationChannelLogItem& item)
{
    Internal::LogDateTimeText scratch;
    const Internal::LogDateTimeText& dateTime =
        Internal::FormatLogDateTime(item.GetWallClockTime(), scratch);
    std::string line;
    Internal::AppendLogLine(line, dateTime.text, dateTime.length,
                            item.GetSimulationCurrentTimeSeconds(),
                            item.GetSimulationElapsedTimeSeconds(), item.GetLevel(),
                            item.GetMessage().data(), item.GetMessage().size());
    return line;
}

CSyncCSVLogger::CSyncCSVLogger(const std::string& path)
    : m_stream(boost::make_shared<std::ofstream>(path, std::ios::out | std::ios::trunc))
{
    if (m_stream->fail())
        throw Orvane::Exception::FileException(path, "CSyncCSVLogger c'tor", 2);
}

// The stream closes with its last owner (the shared pointer's deleter): a copy going away must
// not close a file that the log's worker still writes.
CSyncCSVLogger::~CSyncCSVLogger() = default;

} // namespace Orvane::Utility::Logging
