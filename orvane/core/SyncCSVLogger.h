// CSyncCSVLogger: the open session-log file, and the CSV line of one log item.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelLogItem.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <fstream>
#include <string>

namespace Orvane::Utility::Logging
{

/// The session log's header line (without its line end).
ORVANE_API extern const char* const kSessionLogHeader;

/// The first two fields of a session-log line: the quoted local date and time of a wall-clock
/// time, `strftime` "\"%x\",\"%X\"" (empty when that needs more than 127 characters).
struct LogDateTimeText
{
    char text[128];
    std::size_t length = 0;
};

/// The session-log line of `item`, without a line end: the quoted local date and time
/// (`strftime` "%x" and "%X" in the current C locale), then the simulation current and elapsed
/// times, the level text ("Warning", "Error", otherwise "Info") and the message, each between
/// double quotes, with every double quote inside the message doubled.
/// Throws only on allocation failure. Thread-safe.
ORVANE_API std::string FormatLogItemCsvLine(const CNotificationChannelLogItem& item);

/// Fills `out` with the date and time fields of `time` in the calling thread's locale and the
/// process's time zone. The calling thread keeps its last result and gives it again for the same
/// second while its locale is the global one with the same LC_TIME name and the time zone has
/// the same names, offset and daylight flag: a thread stamping many lines formats the date once
/// per second. Throws nothing. Thread-safe.
ORVANE_API void FormatLogDateTime(const ATL::CTime& time, LogDateTimeText& out) noexcept;

/// Appends to `line` the session-log line of `item` whose date and time fields are `dateTime`
/// (made by `FormatLogDateTime` for the item's wall-clock time, perhaps on another thread): the
/// same bytes as `FormatLogItemCsvLine` gives on the thread that made `dateTime`.
/// Throws only on allocation failure. Thread-safe.
ORVANE_API void AppendLogItemCsvLine(std::string& line, const CNotificationChannelLogItem& item,
                                     const LogDateTimeText& dateTime);

/// The simulation time text "DD,HH:MM:SS.ss" of `seconds`, rounded to hundredths first;
/// negative and non-numeric times give 0, times beyond 2^32 s are capped. Thread-safe.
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
