// CAimsunSignal: construction and copies.
#include "orvane/imported/AimsunSignal.h"

// Builds and copies a signal as a plain value, storing the state number as given and starting a
// default one as uncontrolled.
CAimsunSignal::CAimsunSignal() : m_id(0), m_state(c_uncontrolled) {}

CAimsunSignal::CAimsunSignal(std::uint32_t id, const std::string& name, unsigned int state)
    : m_id(id), m_name(name), m_state(state)
{
}

CAimsunSignal::CAimsunSignal(const CAimsunSignal& other) = default;

CAimsunSignal& CAimsunSignal::operator=(const CAimsunSignal& other) = default;

CAimsunSignal::~CAimsunSignal() = default;
