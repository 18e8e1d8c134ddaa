// CSyncCSVLogger and the session log's CSV line format.
#include "orvane/core/SyncCSVLogger.h"

#include "orvane/core/StandardException.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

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
void AppendQuoted(std::string& line, const std::string& text)
{
    line += '"';
    for (char c : text)
    {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

} // namespace

std::string FormatLogSimulationTime(double seconds)
{
    // Round to hundredths before splitting, so 59.999 s reads one minute, not "00:00:60.00".
    constexpr std::uint64_t kMaxHundredths = 4294967295ull * 100 + 99;
    std::uint64_t hundredths = 0;
    if (seconds > 0.0) // false for negative times and NaN
    {
        const double scaled = std::round(seconds * 100.0);
        hundredths = scaled >= static_cast<double>(kMaxHundredths)
                         ? kMaxHundredths
                         : static_cast<std::uint64_t>(scaled);
    }
    const std::uint64_t whole = hundredths / 100;
    char text[64];
    std::snprintf(text, sizeof text, "%02u,%02u:%02u:%02u.%02u",
                  static_cast<unsigned>(whole / 86400), static_cast<unsigned>(whole % 86400 / 3600),
                  static_cast<unsigned>(whole % 3600 / 60), static_cast<unsigned>(whole % 60),
                  static_cast<unsigned>(hundredths % 100));
    return text;
}

std::string FormatLogItemCsvLine(const CNotificationChannelLogItem& item)
{
    std::string line;
    line.reserve(96 + item.GetMessage().size());
    std::tm local{};
    if (item.GetWallClockTime().GetLocalTm(local))
    {
        char dateTime[128];
        const std::size_t length =
            std::strftime(dateTime, sizeof dateTime, "\"%x\",\"%X\"", &local);
        line.assign(dateTime, length); // 0 (empty) when the result does not fit
    }
    line += ",\"";
    line += FormatLogSimulationTime(item.GetSimulationCurrentTimeSeconds());
    line += "\",\"";
    line += FormatLogSimulationTime(item.GetSimulationElapsedTimeSeconds());
    line += "\",\"";
    line += LevelText(item.GetLevel());
    line += "\",";
    AppendQuoted(line, item.GetMessage());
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
