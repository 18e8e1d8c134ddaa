// ATL::CTime: wall-clock seconds since the epoch and their local-time pieces.
#include "orvane/platform/Time.h"

#include <cstring>

namespace ATL
{

// Reads the system clock in whole seconds and breaks a stored time down into local calendar
// fields. Each getter hands `LocalPiece` a small function that picks its field, and `GetLocalTm`
// does the conversion anew for each call.
CTime CTime::GetCurrentTime() noexcept
{
    return CTime(static_cast<std::int64_t>(std::time(nullptr)));
}

bool CTime::GetLocalTm(std::tm& out) const noexcept
{
    // localtime_r, not localtime: log items are stamped on many posting threads at once.
    const std::time_t t = static_cast<std::time_t>(m_time);
    if (localtime_r(&t, &out) == nullptr)
    {
        std::memset(&out, 0, sizeof out);
        return false;
    }
    return true;
}

namespace
{
// `piece` runs only after a successful conversion. On a cleared `tm` the year would come out as
// 1900 and the month as 1, not as 0.
template <typename F>
int LocalPiece(const CTime& time, F piece) noexcept
{
    std::tm tm{};
    return time.GetLocalTm(tm) ? piece(tm) : 0;
}
} // namespace

int CTime::GetYear() const noexcept
{
    // `tm_year` counts from 1900, so 124 means 2024.
    return LocalPiece(*this, [](const std::tm& tm) { return tm.tm_year + 1900; });
}

int CTime::GetMonth() const noexcept
{
    // `tm_mon` counts from 0, so January is 0 and becomes 1.
    return LocalPiece(*this, [](const std::tm& tm) { return tm.tm_mon + 1; });
}

int CTime::GetDay() const noexcept
{
    return LocalPiece(*this, [](const std::tm& tm) { return tm.tm_mday; });
}

int CTime::GetHour() const noexcept
{
    return LocalPiece(*this, [](const std::tm& tm) { return tm.tm_hour; });
}

int CTime::GetMinute() const noexcept
{
    return LocalPiece(*this, [](const std::tm& tm) { return tm.tm_min; });
}

int CTime::GetSecond() const noexcept
{
    return LocalPiece(*this, [](const std::tm& tm) { return tm.tm_sec; });
}

} // namespace ATL
