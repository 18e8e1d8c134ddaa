// The session log's line in two halves: the date and time fields a poster stamps, and the rest.
#pragma once

#include "orvane/core/NotificationChannelLogItem.h"
#include "orvane/platform/Time.h"

#include <cstddef>
#include <string>

namespace Orvane::Utility::Logging::Internal
{

/// The first two fields of a session-log line: the quoted local date and time of a wall-clock
/// time, `strftime` "\"%x\",\"%X\"" (empty when that needs more than 127 characters).
struct LogDateTimeText
{
    char text[128];
    std::size_t length;
};

/// The date and time fields of `time` in the calling thread's locale and the process's time
/// zone: the calling thread's kept text, valid until its next call, or `scratch` filled. The
/// thread keeps its last result and gives it again for the same second while its locale is the
/// global one with the same LC_TIME name and the time zone has the same names, offset and
/// daylight flag: a thread stamping many lines formats the date once per second.
/// Throws nothing. Thread-safe.
const LogDateTimeText& FormatLogDateTime(const ATL::CTime& time, LogDateTimeText& scratch) noexcept;

/// Appends to `line` the session-log line whose date and time fields are the `dateTimeLength`
/// bytes at `dateTime` (made by `FormatLogDateTime`, perhaps on another thread): then the
/// simulation times, the level text and the message between double quotes, with every double
/// quote inside it doubled. Throws only on allocation failure. Thread-safe.
void AppendLogLine(std::string& line, const char* dateTime, std::size_t dateTimeLength,
                   double current, double elapsed, CNotificationChannelLogItem::Level level,
                   const char* message, std::size_t messageLength);

} // namespace Orvane::Utility::Logging::Internal
