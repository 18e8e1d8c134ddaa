// CSyncCSVLogger: the open session-log file, and the CSV line of one log item.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelLogItem.h"

#include <boost/shared_ptr.hpp>

#include <fstream>
#include <string>

namespace Orvane::Utility::Logging
{

/// The session log's header line (without its line end).
ORVANE_API extern const char* const kSessionLogHeader;

/// The session-log line of `item`, without a line end: the quoted local date and time
/// (`strftime` "%x" and "%X" in the current C locale), then the simulation current and elapsed
/// times, the level text ("Warning", "Error", otherwise "Info") and the message, each between
/// double quotes, with every double quote inside the message doubled.
/// Throws only on allocation failure. Thread-safe.
ORVANE_API std::string FormatLogItemCsvLine(const CNotificationChannelLogItem& item);

/// The simulation time text "DD,HH:MM:SS.ss" of `seconds`: days, hours and minutes of the whole
/// seconds, then the seconds with two decimals rounded as printf's "%05.2lf" rounds them (an
/// exact tie goes to the even hundredth: 0.125 gives ".12"), carrying a rounded-up 60 into the
/// minute (59.999 gives "00,00:01:00.00"). Negative and non-numeric times give 0; times beyond
/// 2^32 s are capped. Throws only on allocation failure. Thread-safe.
ORVANE_API std::string FormatLogSimulationTime(double seconds);

/// The session log's output file. Copies share the stream, which is closed when the last copy
/// goes. Thread safety: copies may live on several threads; the stream itself is written by one
/// thread at a time.
class ORVANE_API CSyncCSVLogger
{
public:
    /// Creates (truncates) the file at `path`.
    /// Throws Orvane::Exception::FileException (file name `path`, place "CSyncCSVLogger c'tor",
    /// code 2) when the file cannot be created.
    explicit CSyncCSVLogger(const std::string& path);
    CSyncCSVLogger(const CSyncCSVLogger&) = default;
    CSyncCSVLogger& operator=(const CSyncCSVLogger&) = default;
    virtual ~CSyncCSVLogger();

    /// The shared stream.
    std::ofstream& GetStream() const { return *m_stream; }

private:
    boost::shared_ptr<std::ofstream> m_stream;
};

} // namespace Orvane::Utility::Logging
