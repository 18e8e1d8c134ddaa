// CAimsunSignal: a traffic signal of an animation frame and its state.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

/// A traffic signal: id, name and state. The states are the numbers the result file gives
/// (c_red to c_uncontrolled); nothing checks that a state is one of them.
/// Thread-compatible.
class ORVANE_API CAimsunSignal
{
public:
    static constexpr unsigned int c_red = 0;
    static constexpr unsigned int c_green = 1;
    static constexpr unsigned int c_yellow = 2;
    static constexpr unsigned int c_flashing = 3;
    static constexpr unsigned int c_uncontrolled = 4;

    /// Id 0, empty name, state c_uncontrolled.
    CAimsunSignal();
    CAimsunSignal(std::uint32_t id, const std::string& name, unsigned int state);
    CAimsunSignal(const CAimsunSignal& other);
    CAimsunSignal& operator=(const CAimsunSignal& other);
    ~CAimsunSignal();

    std::uint32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    unsigned int GetState() const { return m_state; }
    void SetState(unsigned int state) { m_state = state; }

private:
    std::uint32_t m_id;
    std::string m_name;
    unsigned int m_state;
};
