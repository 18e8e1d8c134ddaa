// CStopWatch: the simulation frame clock, and CStopWatch::CTimeStruct, its time value.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <map>
#include <string>

namespace Orvane::Utility
{

/// The simulation clock: counts frames, groups them into time steps of `time step interval`
/// milliseconds with `time sampling` frames each (one frame lasts interval ÷ sampling ms), turns
/// the frame count into simulation time after a start time of day, and remembers at which frame
/// each subject (a reader of recorded results) last restarted.
///
/// A new stopwatch is reset: the first `Tick` only clears the reset flag, so frame 0 is shown
/// once before the count starts. Moving backwards, jumping, `Reset` and `SetStartTime` forget
/// every subject's restart record; forward ticks keep them.
/// Not thread-safe: one thread at a time per object, const calls included (`SubjectRestarted`
/// changes the restart table).
class ORVANE_API CStopWatch
{
public:
    /// Days, hours, minutes, whole seconds and the real seconds within the minute (whole seconds
    /// plus fraction). The real seconds, not the whole-seconds field, enter every total.
    ///
    /// Built from seconds or by addition the value is normalised (hours 0 to 23, minutes and whole
    /// seconds 0 to 59); built from text it keeps the pieces as given.
    /// Thread-compatible.
    class ORVANE_API CTimeStruct
    {
    public:
        /// All fields 0.
        CTimeStruct();
        /// The normalised value of `seconds`; negative seconds count as 0.
        /// Throws std::invalid_argument ("CTimeStruct: the number of seconds is not finite")
        /// for NaN and infinities, and ("CTimeStruct: the number of seconds is too large") when
        /// the days would not fit 32 bits.
        explicit CTimeStruct(double seconds);
        /// Text "hours:minutes:seconds,fraction": split at every ':', ',' and '.', empty pieces
        /// skipped, no blanks trimmed. Pieces 1 to 3 are the hours, minutes and whole seconds (as
        /// boost::lexical_cast reads an unsigned int); piece 4 is the decimal fraction of the
        /// seconds, its digits ÷ 10^(number of digits), so "45.5" is 45.5 s and "3,250" 3.25 s;
        /// further pieces are ignored. Missing pieces leave their fields 0; without a fourth piece
        /// the real seconds equal the whole seconds. Days are 0.
        /// Throws boost::bad_lexical_cast when one of the first four pieces is not a number (the
        /// fourth must be decimal digits only).
        explicit CTimeStruct(const std::string& text);
        CTimeStruct(const CTimeStruct&) = default;
        CTimeStruct& operator=(const CTimeStruct&) = default;

        std::uint32_t GetDays() const { return m_days; }
        std::uint32_t GetHours() const { return m_hours; }
        std::uint32_t GetMinutes() const { return m_minutes; }
        /// The whole-seconds field.
        std::uint32_t GetSeconds() const { return m_seconds; }
        /// The seconds within the minute with their fraction.
        double GetRealSeconds() const { return m_realSeconds; }

        /// ((days × 24 + hours) × 60 + minutes) × 60 + real seconds.
        double GetTimeSecond() const;

        /// Adds into this value itself (the left operand) and returns it: the sum of both totals,
        /// normalised as by the seconds constructor (and with its exceptions).
        CTimeStruct& operator+(const CTimeStruct& other);
        CTimeStruct& operator+(double seconds);

        /// Compare the totals of `GetTimeSecond`.
        bool operator<(const CTimeStruct& other) const;
        bool operator<=(const CTimeStruct& other) const;
        bool operator>(const CTimeStruct& other) const;
        bool operator>=(const CTimeStruct& other) const;
        /// All five fields equal, so 25 hours never equal 1 day and 1 hour.
        bool operator==(const CTimeStruct& other) const;

    private:
        std::uint32_t m_days;
        std::uint32_t m_hours;
        std::uint32_t m_minutes;
        std::uint32_t m_seconds;
        double m_realSeconds;
    };

    /// The sixteen text styles of `FormatTimeStruct` and `GetTime`; any other value (a cast
    /// integer) renders as the empty text.
    enum TimeStyle : std::int32_t
    {
        TimeStyleHMS = 0,                ///< "Time: 01:02:03"
        TimeStyleHMSDays = 1,            ///< "Time: 01:02:03 next day"
        TimeStyleHMSReal1 = 2,           ///< "Time: 01:02:03 (3.0)"
        TimeStyleHMSReal1Days = 3,       ///< "Time: 01:02:03 (3.0) next day"
        TimeStyleHMSReal2Days = 4,       ///< "Time: 01:02:03 (03.04) next day"
        TimeStyleHMReal = 5,             ///< "Time: 01:02:03.0"
        TimeStyleHMRealDays = 6,         ///< "Time: 01:02:03.0 next day"
        TimeStyleHMSReal2Frames = 7,     ///< "Time: 01:02:03 (03.04), Frames: 0000012"
        TimeStyleHMSReal2DaysFrames = 8, ///< "Time: 01:02:03 (03.04) next day, Frames: 0000012"
        TimeStyleBareHMS = 9,            ///< "01:02:03"
        TimeStyleBareHMSDays = 10,       ///< "01:02:03 next day"
        TimeStyleBareFrames = 11,        ///< "0000012"
        TimeStyleBareHMReal1 = 12,       ///< "01:02:03.0"
        TimeStyleBareHMReal2 = 13,       ///< "01:02:03.04"
        TimeStyleBareHMReal1Days = 14,   ///< "01:02:03.0 next day"
        TimeStyleBareTotalHoursMS = 15,  ///< "25:02:03" (days counted into the hours)
    };

    /// The direction of the last move of the clock.
    enum TimeDirection : std::int32_t
    {
        TimeDirectionForward = 0,
        TimeDirectionBackward = 1,
        TimeDirectionNone = 2, ///< at construction, after a reset or a jump
    };

    /// A reset clock at frame 0, start time 0.
    /// Throws std::invalid_argument ("CStopWatch: the time sampling must be at least 1") when
    /// `timeSampling` is 0.
    explicit CStopWatch(std::uint32_t timeStepInterval = 600, std::uint32_t timeSampling = 1);
    /// Copies every field, the restart table included.
    CStopWatch(const CStopWatch&) = default;
    CStopWatch& operator=(const CStopWatch&) = default;

    /// Frame index and general restart frame become step × time sampling, the reset flag is
    /// cleared, the direction is none and the restart table is emptied. Returns true.
    virtual bool MoveToTimeStepIndex(std::uint32_t timeStepIndex);
    /// Forward: clears the reset flag if it is set (the frame stays), else the frame grows by 1.
    /// Returns true.
    virtual bool Tick();
    /// Backward: above frame 0 the frame falls by 1, the general restart frame becomes it and the
    /// restart table is emptied; at frame 0 the reset flag is set instead. Returns true.
    virtual bool UnTick();
    virtual ~CStopWatch();

    /// Milliseconds of simulation time per time step.
    void SetTimeStepInterval(std::uint32_t timeStepInterval)
    {
        m_timeStepInterval = timeStepInterval;
    }
    std::uint32_t GetTimeStepInterval() const { return m_timeStepInterval; }
    /// Frames per time step.
    /// Throws std::invalid_argument ("CStopWatch: the time sampling must be at least 1") for 0;
    /// the sampling is then unchanged.
    void SetTimeSampling(std::uint32_t timeSampling);
    std::uint32_t GetTimeSampling() const { return m_timeSampling; }

    /// Seconds after midnight of day 0 at which frame 0 lies; also sets the general restart frame
    /// to 0 and empties the restart table.
    void SetStartTime(std::uint32_t startSeconds);
    std::uint32_t GetStartTimeSeconds() const { return m_startTime; }
    CTimeStruct GetStartTime() const;

    std::uint32_t GetFrameIndex() const { return m_frameIndex; }
    /// Frame index ÷ time sampling.
    std::uint32_t GetTimeStepIndex() const;
    /// The 1-based frame within its time step.
    std::uint32_t GetTimeStepSamplingIndex() const;
    bool IsNewTimeStep() const;
    bool IsLastFrameOfTimeStep() const;
    /// (interval ÷ 1000) ÷ sampling × frame index.
    double GetSecondsElapsed() const;

    /// Reset flag set, frame index and general restart frame 0, direction none, restart table
    /// emptied.
    void Reset();
    bool IsReset() const { return m_reset; }
    TimeDirection GetLastTimeDirection() const { return m_lastTimeDirection; }

    /// Records the current frame index as the subject's last restart.
    void SubjectRestarted(std::uint64_t subject) const;
    /// The subject's recorded restart frame, or the general restart frame when it has none.
    std::uint32_t GetLastRestartFrameIndex(std::uint64_t subject) const;

    /// The start time plus (interval ÷ 1000) × frame index ÷ sampling seconds.
    CTimeStruct GetTime() const;
    /// While the clock is reset a placeholder of the style ("Time: --:--:--" and the like),
    /// otherwise `FormatTimeStruct` of the current time, the style and the frame index.
    std::string GetTime(TimeStyle style) const;

    /// The text of `time` in `style`, with `frames` for the styles that show a frame count; a
    /// style outside 0 to 15 gives the empty text.
    static std::string FormatTimeStruct(const CTimeStruct& time, TimeStyle style,
                                        std::uint32_t frames);
    /// The value of hours × 3600, minutes × 60 or the given seconds (with the exceptions of the
    /// seconds constructor).
    static CTimeStruct TimeStructFromHours(double hours);
    static CTimeStruct TimeStructFromMinutes(double minutes);
    static CTimeStruct TimeStructFromSeconds(double seconds);

private:
    std::uint32_t m_frameIndex;
    std::uint32_t m_timeStepInterval;
    std::uint32_t m_timeSampling;
    bool m_reset;
    std::uint32_t m_startTime;
    mutable std::map<std::uint64_t, std::uint32_t> m_restartFrames;
    std::uint32_t m_generalRestartFrame;
    TimeDirection m_lastTimeDirection;
};

} // namespace Orvane::Utility
