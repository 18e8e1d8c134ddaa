// CAimsunSignalSchedule: the state changes of one traffic signal over a whole run.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/AimsunSignal.h"

#include <string>
#include <vector>

/// A signal's name and its state changes in the order added (never sorted; equal time stamps
/// keep their order of arrival).
/// Thread-compatible.
class ORVANE_API CAimsunSignalSchedule
{
public:
    // The same states as a signal's.
    static constexpr unsigned int c_red = CAimsunSignal::c_red;
    static constexpr unsigned int c_green = CAimsunSignal::c_green;
    static constexpr unsigned int c_yellow = CAimsunSignal::c_yellow;
    static constexpr unsigned int c_flashing = CAimsunSignal::c_flashing;
    static constexpr unsigned int c_uncontrolled = CAimsunSignal::c_uncontrolled;

    /// One state change: the state and the simulation time (seconds) it took effect.
    /// Thread-compatible.
    class ORVANE_API SignalEvent
    {
    public:
        SignalEvent(double timeStamp, unsigned int state);
        SignalEvent(const SignalEvent& other) = default;
        SignalEvent(SignalEvent&& other) noexcept = default;
        SignalEvent& operator=(const SignalEvent& other) = default;
        SignalEvent& operator=(SignalEvent&& other) noexcept = default;

        double GetTimeStamp() const { return m_timeStamp; }
        unsigned int GetState() const { return m_state; }
        /// Compares the time stamps.
        bool operator<(const SignalEvent& other) const { return m_timeStamp < other.m_timeStamp; }

    private:
        unsigned int m_state;
        double m_timeStamp;
    };

    /// Empty name, no events.
    CAimsunSignalSchedule();
    explicit CAimsunSignalSchedule(const std::string& name);
    CAimsunSignalSchedule(const CAimsunSignalSchedule& other);
    CAimsunSignalSchedule(CAimsunSignalSchedule&& other) noexcept;
    CAimsunSignalSchedule& operator=(const CAimsunSignalSchedule& other);
    CAimsunSignalSchedule& operator=(CAimsunSignalSchedule&& other) noexcept;
    ~CAimsunSignalSchedule();

    const std::string& GetName() const { return m_name; }
    const std::vector<SignalEvent>& GetEventList() const { return m_events; }
    /// Appends the event of that time stamp and state.
    void AddSignalEvent(double timeStamp, unsigned int state);

private:
    std::string m_name;
    std::vector<SignalEvent> m_events;
};
