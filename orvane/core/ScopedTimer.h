// CScopedTimer: books the time of a named scope, in total and without nested timers.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace Orvane::Utility
{

/// Measures the time from its construction to its destruction and books it under its name in
/// the process's timing table: the count, the total seconds and the self seconds (the total less
/// the time of the timers made directly inside it on the same thread, whose innermost live timer
/// is the parent).
///
/// The table is written once, when it is destroyed at process exit, to
/// "<application folder>/Logs/function_timings_YYYYMMDDTHHMMSS.csv" (the local time; the Logs
/// folder is not created) and echoed to the standard output: the header "Function Name,Counts,
/// Total Time (Self+Children),Average Time (Self+Children),Total Time (Self),Average Time
/// (Self)", then one line per name in byte order, the name quoted with its quotes doubled. When
/// the file cannot be opened, a line saying so goes to the standard error instead.
///
/// Timers nest per thread and must end in the reverse order of their creation on their thread;
/// they are neither copied nor moved. Timers destroyed after the table was written are not
/// booked.
/// Thread-safe: timers on different threads book into the one table under a lock.
class ORVANE_API CScopedTimer
{
public:
    /// Starts timing; the innermost timer alive on this thread becomes the parent.
    explicit CScopedTimer(const std::string& name);
    /// Stops timing and books the elapsed time.
    ~CScopedTimer();

    CScopedTimer(const CScopedTimer&) = delete;
    CScopedTimer& operator=(const CScopedTimer&) = delete;

    /// The table's entry of one name; defined and owned by the library.
    struct Record;

private:
    /// This timer's entry, found once when it starts (null once the table is gone).
    Record* m_record = nullptr;
    /// The entry of the innermost timer alive on this thread when this one started, or null.
    Record* m_parentRecord = nullptr;
    /// Steady-clock time points in nanoseconds; the end is 0 until the timer stops.
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
};

} // namespace Orvane::Utility
