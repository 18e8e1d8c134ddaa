// CAimsunSignalSchedule: construction, copies and appended events.
#include "orvane/imported/AimsunSignalSchedule.h"

#include <utility>

// Collects the state changes of a named signal by appending them to a vector. Neither the order of
// the time stamps nor the state number is checked, so a caller that needs them in time order has
// to add them that way.
CAimsunSignalSchedule::SignalEvent::SignalEvent(double timeStamp, unsigned int state)
    : m_state(state), m_timeStamp(timeStamp)
{
}

CAimsunSignalSchedule::CAimsunSignalSchedule() = default;

CAimsunSignalSchedule::CAimsunSignalSchedule(const std::string& name) : m_name(name) {}

CAimsunSignalSchedule::CAimsunSignalSchedule(const CAimsunSignalSchedule& other) = default;

CAimsunSignalSchedule::CAimsunSignalSchedule(CAimsunSignalSchedule&& other) noexcept = default;

CAimsunSignalSchedule&
CAimsunSignalSchedule::operator=(const CAimsunSignalSchedule& other) = default;

CAimsunSignalSchedule&
CAimsunSignalSchedule::operator=(CAimsunSignalSchedule&& other) noexcept = default;

CAimsunSignalSchedule::~CAimsunSignalSchedule() = default;

void CAimsunSignalSchedule::AddSignalEvent(double timeStamp, unsigned int state)
{
    // Growing the vector can move the events, so references into GetEventList may not outlast this
    // call.
    m_events.emplace_back(timeStamp, state);
}
