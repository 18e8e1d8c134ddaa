// ATL::CTime: a wall-clock time in whole seconds since 1 January 1970 (UTC), with local-time
// pieces.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <ctime>

namespace ATL
{

/// A point in wall-clock time, held as 64-bit seconds since 1 January 1970, 00:00:00 UTC.
/// Thread safety: a value type; distinct objects may be used on any threads, and the local-time
/// queries never touch the C runtime's shared `localtime` buffer.
class ORVANE_API CTime
{
public:
    /// The epoch itself (0 seconds).
    CTime() noexcept = default;
    /// The given count of seconds since the epoch.
    explicit CTime(std::int64_t seconds) noexcept : m_time(seconds) {}

    /// The wall clock now, in whole seconds (C runtime `time`). Throws nothing.
    static CTime GetCurrentTime() noexcept;

    /// Seconds since the epoch.
    std::int64_t GetTime() const noexcept { return m_time; }

    /// Breaks the time down in the process's local time zone (`localtime_r`); false, with `out`
    /// cleared, when the time cannot be represented.
    bool GetLocalTm(std::tm& out) const noexcept;

    /// Local-time pieces: the year (e.g. 2024), month 1-12, day 1-31, hour 0-23, minute 0-59,
    /// second 0-60; each is 0 when the time cannot be represented.
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;

    friend bool operator==(const CTime& a, const CTime& b) noexcept { return a.m_time == b.m_time; }
    friend bool operator!=(const CTime& a, const CTime& b) noexcept { return a.m_time != b.m_time; }
    friend bool operator<(const CTime& a, const CTime& b) noexcept { return a.m_time < b.m_time; }
    friend bool operator<=(const CTime& a, const CTime& b) noexcept { return a.m_time <= b.m_time; }
    friend bool operator>(const CTime& a, const CTime& b) noexcept { return a.m_time > b.m_time; }
    friend bool operator>=(const CTime& a, const CTime& b) noexcept { return a.m_time >= b.m_time; }

private:
    std::int64_t m_time = 0;
};

} // namespace ATL
