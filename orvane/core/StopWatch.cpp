// CStopWatch and CStopWatch::CTimeStruct: frame arithmetic, time values and their text styles.
#include "orvane/core/StopWatch.h"

#include <boost/lexical_cast.hpp>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Orvane::Utility
{

namespace
{

// Keeps a frame counter, turns it into time steps and clock time, and writes that time as text.
// Tick, UnTick, MoveToTimeStepIndex and Reset move the counter, and the step and time queries
// derive their answers from it, the step interval and the sampling, which therefore must never be
// 0. A CTimeStruct splits seconds into days, hours, minutes and seconds, and also keeps the
// seconds with their fraction. GetTime adds the elapsed time to the start time and hands the
// result to FormatTimeStruct, unless the watch is in its reset state, which prints dashes.
const char* const kSamplingZero = "CStopWatch: the time sampling must be at least 1";

constexpr double kSecondsPerDay = 86400.0;
// The days are a 32-bit field: values from here on cannot be split into it.
constexpr double kSecondsLimit = kSecondsPerDay * 4294967296.0;

// Entry i is 10 to the power i, so a count of digits from 0 to 15 can index it directly.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The three separators are interchangeable: the parser tells hours from fractions by position, not
// by the character between them.
bool IsTimeSeparator(char c)
{
    return c == ':' || c == ',' || c == '.';
}

/// The digits after a decimal point as a fraction, correctly rounded; the piece must be decimal
/// digits only.
double ReadFraction(const char* first, std::size_t length)
{
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const char c = first[i];
        if (c < '0' || c > '9')
            throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
        // With 20 or more digits this can wrap around, which does no harm: the sum is used only
        // for at most 15 digits, and longer pieces are converted from their text below.
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Below 10^15 both the digits and the power of ten are exact doubles, so the quotient is the
    // correctly rounded fraction (and three digits give the same value as milliseconds ÷ 1000).
    if (length < sizeof(kPowersOfTen) / sizeof(kPowersOfTen[0]))
        return static_cast<double>(digits) / kPowersOfTen[length];
    std::string text = "0.";
    text.append(first, length);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string PrintV(const char* format, va_list args)
{
    char buffer[128];
    va_list copy;
    // The first vsnprintf call uses up its argument list, so it gets a copy and `args` stays fresh
    // for the second call.
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (length < 0)
        return std::string();
    if (static_cast<std::size_t>(length) < sizeof(buffer))
        return std::string(buffer, static_cast<std::size_t>(length));
    // Text of 128 characters or more did not fit. The first call returned the full length, so this
    // string has the exact size, and the second call's terminator lands on the string's own
    // closing null.
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// The format attribute lets the compiler check the arguments of each call against its format
// string.
__attribute__((format(printf, 1, 2))) std::string Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = PrintV(format, args);
    va_end(args);
    return text;
}

// Styles listed here append a day suffix in FormatTimeStruct. Style 15 is absent because it folds
// the days into its hours instead.
bool StyleShowsDays(CStopWatch::TimeStyle style)
{
    switch (style)
    {
    case 1:
    case 3:
    case 4:
    case 6:
    case 8:
    case 10:
    case 14:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- CTimeStruct ------------------------------------------------------------------------------

CStopWatch::CTimeStruct::CTimeStruct()
    : m_days(0), m_hours(0), m_minutes(0), m_seconds(0), m_realSeconds(0.0)
{
}

// For 90061.5 the whole part 90061 gives 1 day, 1 hour, 1 minute and 1 second, and the real
// seconds are 1.5: they include the whole seconds, not just the fraction. Negative input becomes
// zero.
CStopWatch::CTimeStruct::CTimeStruct(double seconds) : CTimeStruct()
{
    // Checked first because converting NaN or infinity to an integer further down would be
    // undefined behaviour.
    if (!std::isfinite(seconds))
        throw std::invalid_argument("CTimeStruct: the number of seconds is not finite");
    // `<=` also turns -0.0 into 0.0, which would otherwise be written as "-0.0".
    if (seconds <= 0.0)
        seconds = 0.0;
    if (seconds >= kSecondsLimit)
        throw std::invalid_argument("CTimeStruct: the number of seconds is too large");
    const auto whole = static_cast<std::uint64_t>(seconds);
    m_days = static_cast<std::uint32_t>(whole / 86400);
    m_hours = static_cast<std::uint32_t>(whole % 86400 / 3600);
    m_minutes = static_cast<std::uint32_t>(whole % 3600 / 60);
    m_seconds = static_cast<std::uint32_t>(whole % 60);
    m_realSeconds = seconds - m_days * kSecondsPerDay - m_hours * 3600.0 - m_minutes * 60.0;
}

// Reads up to four pieces: hours, minutes, seconds, fraction. "1:02:03.5" gives 1, 2, 3 and 0.5,
// so the real seconds are 3.5. Missing pieces stay 0, text after the fourth piece is ignored, and
// a piece that is not a number throws boost::bad_lexical_cast. Nothing is carried over: "90:75"
// keeps 90 hours, 75 minutes and 0 days.
CStopWatch::CTimeStruct::CTimeStruct(const std::string& text) : CTimeStruct()
{
    const char* position = text.data();
    const char* const end = position + text.size();
    int piece = 0;
    double fraction = 0.0;
    while (piece < 4)
    {
        // Runs of separators count as one, and leading ones are skipped, so ":5" reads 5 as the
        // hours.
        while (position != end && IsTimeSeparator(*position))
            ++position;
        if (position == end)
            break;
        const char* const first = position;
        while (position != end && !IsTimeSeparator(*position))
            ++position;
        const auto length = static_cast<std::size_t>(position - first);
        switch (piece++)
        {
        case 0:
            m_hours = boost::lexical_cast<unsigned int>(first, length);
            break;
        case 1:
            m_minutes = boost::lexical_cast<unsigned int>(first, length);
            break;
        case 2:
            m_seconds = boost::lexical_cast<unsigned int>(first, length);
            break;
        default:
            fraction = ReadFraction(first, length);
            break;
        }
    }
    m_realSeconds = static_cast<double>(m_seconds) + fraction;
}

double CStopWatch::CTimeStruct::GetTimeSecond() const
{
    // In doubles: hours from text may be as large as 2^32 - 1, which overflows 32-bit products.
    return ((static_cast<double>(m_days) * 24.0 + m_hours) * 60.0 + m_minutes) * 60.0 +
           m_realSeconds;
}

// Changes the left operand itself and returns it. Going through the seconds constructor carries
// overflow upwards: 23:59:30 plus one minute becomes 1 day and 00:00:30. If that constructor
// throws, this object keeps its old value.
CStopWatch::CTimeStruct& CStopWatch::CTimeStruct::operator+(const CTimeStruct& other)
{
    *this = CTimeStruct(GetTimeSecond() + other.GetTimeSecond());
    return *this;
}

CStopWatch::CTimeStruct& CStopWatch::CTimeStruct::operator+(double seconds)
{
    *this = CTimeStruct(GetTimeSecond() + seconds);
    return *this;
}

// The ordering operators compare total seconds, so values split differently into fields can still
// rank as equal.
bool CStopWatch::CTimeStruct::operator<(const CTimeStruct& other) const
{
    return GetTimeSecond() < other.GetTimeSecond();
}

bool CStopWatch::CTimeStruct::operator<=(const CTimeStruct& other) const
{
    return GetTimeSecond() <= other.GetTimeSecond();
}

bool CStopWatch::CTimeStruct::operator>(const CTimeStruct& other) const
{
    return GetTimeSecond() > other.GetTimeSecond();
}

bool CStopWatch::CTimeStruct::operator>=(const CTimeStruct& other) const
{
    return GetTimeSecond() >= other.GetTimeSecond();
}

// Compares field by field, not by total: "24:00:00" read from text has 24 hours and 0 days, so it
// differs from CTimeStruct(86400.0), which has 1 day.
bool CStopWatch::CTimeStruct::operator==(const CTimeStruct& other) const
{
    return m_days == other.m_days && m_hours == other.m_hours && m_minutes == other.m_minutes &&
           m_seconds == other.m_seconds && m_realSeconds == other.m_realSeconds;
}

// ---- CStopWatch -------------------------------------------------------------------------------

CStopWatch::CStopWatch(std::uint32_t timeStepInterval, std::uint32_t timeSampling)
    : m_frameIndex(0), m_timeStepInterval(timeStepInterval), m_timeSampling(timeSampling),
      m_reset(true), m_startTime(0), m_generalRestartFrame(0),
      m_lastTimeDirection(TimeDirectionNone)
{
    // Every step query divides by the sampling.
    if (timeSampling == 0)
        throw std::invalid_argument(kSamplingZero);
}

CStopWatch::~CStopWatch() = default;

// Lands on the first frame of the step: with a sampling of 4, step 3 is frame 12. That frame also
// becomes the last restart for every subject.
bool CStopWatch::MoveToTimeStepIndex(std::uint32_t timeStepIndex)
{
    m_frameIndex = timeStepIndex * m_timeSampling;
    m_generalRestartFrame = m_frameIndex;
    m_reset = false;
    m_lastTimeDirection = TimeDirectionNone;
    m_restartFrames.clear();
    return true;
}

bool CStopWatch::Tick()
{
    m_lastTimeDirection = TimeDirectionForward;
    // The first tick after a reset only leaves the reset state, so frame 0 is itself shown before
    // counting goes on to 1.
    if (m_reset)
        m_reset = false;
    else
        ++m_frameIndex;
    return true;
}

bool CStopWatch::UnTick()
{
    m_lastTimeDirection = TimeDirectionBackward;
    if (m_frameIndex > 0)
    {
        --m_frameIndex;
        // Recorded restarts may lie ahead of the frame stepped back to, so they are dropped and
        // this frame stands in for them.
        m_generalRestartFrame = m_frameIndex;
        m_restartFrames.clear();
    }
    else
    {
        // Stepping back from frame 0 returns to the reset state, so the next Tick yields frame 0
        // again.
        m_reset = true;
    }
    return true;
}

// The frame counter is kept, so the current step changes: frame 12 is step 3 at a sampling of 4
// but step 6 at 2.
void CStopWatch::SetTimeSampling(std::uint32_t timeSampling)
{
    if (timeSampling == 0)
        throw std::invalid_argument(kSamplingZero);
    m_timeSampling = timeSampling;
}

void CStopWatch::SetStartTime(std::uint32_t startSeconds)
{
    m_startTime = startSeconds;
    m_generalRestartFrame = 0;
    m_restartFrames.clear();
}

CStopWatch::CTimeStruct CStopWatch::GetStartTime() const
{
    return CTimeStruct(static_cast<double>(m_startTime));
}

std::uint32_t CStopWatch::GetTimeStepIndex() const
{
    return m_frameIndex / m_timeSampling;
}

// Counts from 1 within the step: with a sampling of 4, frame 6 is the third frame of step 1.
std::uint32_t CStopWatch::GetTimeStepSamplingIndex() const
{
    return m_frameIndex % m_timeSampling + 1;
}

bool CStopWatch::IsNewTimeStep() const
{
    return m_frameIndex % m_timeSampling == 0;
}

bool CStopWatch::IsLastFrameOfTimeStep() const
{
    return m_frameIndex % m_timeSampling == m_timeSampling - 1;
}

// The interval is in milliseconds and spans a whole step: 1000 ms at a sampling of 4 puts frame 6
// at 1.5 seconds. The start time is not included.
double CStopWatch::GetSecondsElapsed() const
{
    return m_timeStepInterval / 1000.0 / m_timeSampling * m_frameIndex;
}

void CStopWatch::Reset()
{
    m_reset = true;
    m_frameIndex = 0;
    m_generalRestartFrame = 0;
    m_lastTimeDirection = TimeDirectionNone;
    m_restartFrames.clear();
}

void CStopWatch::SubjectRestarted(std::uint64_t subject) const
{
    m_restartFrames[subject] = m_frameIndex;
}

// A subject without a recorded restart gets the general one, set by the last jump, backward step
// or reset.
std::uint32_t CStopWatch::GetLastRestartFrameIndex(std::uint64_t subject) const
{
    const auto it = m_restartFrames.find(subject);
    return it == m_restartFrames.end() ? m_generalRestartFrame : it->second;
}

CStopWatch::CTimeStruct CStopWatch::GetTime() const
{
    const double elapsed = m_timeStepInterval / 1000.0 * m_frameIndex / m_timeSampling;
    CTimeStruct time(static_cast<double>(m_startTime));
    // This operator+ modifies `time` in place, so its result needs no assignment.
    time + CTimeStruct(elapsed);
    return time;
}

std::string CStopWatch::GetTime(TimeStyle style) const
{
    if (!m_reset)
        return FormatTimeStruct(GetTime(), style, m_frameIndex);
    switch (style)
    {
    case 2:
    case 3:
        return "Time: --:--:-- (-.-)";
    case 4:
        return "Time: --:--:-- (--.--)";
    case 5:
    case 6:
        return "Time: --:--:--.-";
    case 7:
    case 8:
        return "Time: --:--:-- (--.--), Frames: -------";
    case 9:
    case 10:
        return "--:--:--";
    case 11:
        return "-------";
    case 12:
    case 14:
        return "--:--:--.-";
    case 13:
        return "--:--:--.--";
    default:
        return "Time: --:--:--";
    }
}

std::string CStopWatch::FormatTimeStruct(const CTimeStruct& time, TimeStyle style,
                                         std::uint32_t frames)
{
    // The style formats "%02.2d" and "%07.7d" with unsigned fields: hours from text may exceed
    // the int range, so they are written with %u (the same text as %d up to INT_MAX), and printf
    // ignores the '0' flag beside a precision, so "%.2u" and "%.7u" are the same directives.
    const unsigned h = time.GetHours();
    const unsigned m = time.GetMinutes();
    const unsigned s = time.GetSeconds();
    const double r = time.GetRealSeconds();
    const unsigned f = frames;
    const unsigned days = time.GetDays();
    std::string suffix;
    // One day reads " next day", two read " +2 days"; below one day the suffix stays empty.
    if (days > 0 && StyleShowsDays(style))
        suffix = days == 1 ? std::string(" next day") : Print(" +%u days", days);
    const char* const x = suffix.c_str();
    switch (style)
    {
    case 0:
        return Print("Time: %.2u:%.2u:%.2u", h, m, s);
    case 1:
        return Print("Time: %.2u:%.2u:%.2u%s", h, m, s, x);
    case 2:
        return Print("Time: %.2u:%.2u:%.2u (%02.1f)", h, m, s, r);
    case 3:
        return Print("Time: %.2u:%.2u:%.2u (%02.1f)%s", h, m, s, r, x);
    case 4:
        return Print("Time: %.2u:%.2u:%.2u (%05.2f)%s", h, m, s, r, x);
    case 5:
        // The real seconds already contain the whole ones, so they replace the seconds field here:
        // 3.5 prints as "03.5".
        return Print("Time: %.2u:%.2u:%04.1f", h, m, r);
    case 6:
        return Print("Time: %.2u:%.2u:%04.1f%s", h, m, r, x);
    case 7:
        return Print("Time: %.2u:%.2u:%.2u (%05.2f), Frames: %.7u", h, m, s, r, f);
    case 8:
        return Print("Time: %.2u:%.2u:%.2u (%05.2f)%s, Frames: %.7u", h, m, s, r, x, f);
    case 9:
        return Print("%.2u:%.2u:%.2u", h, m, s);
    case 10:
        return Print("%.2u:%.2u:%.2u%s", h, m, s, x);
    case 11:
        return Print("%.7u", f);
    case 12:
        return Print("%.2u:%.2u:%04.1f", h, m, r);
    case 13:
        return Print("%.2u:%.2u:%05.2f", h, m, r);
    case 14:
        return Print("%.2u:%.2u:%04.1f%s", h, m, r, x);
    case 15:
        // Two days and 3 hours print as 51 hours; the 64-bit product keeps a large day count from
        // overflowing.
        return Print("%.2llu:%.2u:%.2u", static_cast<unsigned long long>(days) * 24 + h, m, s);
    default:
        return std::string();
    }
}

// Shares the checks of the seconds constructor; 1.5 hours becomes 5400 seconds, or 01:30:00.
CStopWatch::CTimeStruct CStopWatch::TimeStructFromHours(double hours)
{
    return CTimeStruct(hours * 3600.0);
}

CStopWatch::CTimeStruct CStopWatch::TimeStructFromMinutes(double minutes)
{
    return CTimeStruct(minutes * 60.0);
}

CStopWatch::CTimeStruct CStopWatch::TimeStructFromSeconds(double seconds)
{
    return CTimeStruct(seconds);
}

} // namespace Orvane::Utility
