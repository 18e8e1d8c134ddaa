// UnitSystemType: the unit system in which values are shown to the user.
#pragma once

#include <cstdint>

namespace Orvane::Utility
{

/// One unsigned 32-bit value naming a unit system: 0 universal (metric), 1 imperial. The
/// process-wide unit system starts as 2 (`Unset`), which selects no system of its own.
/// Thread-compatible.
struct UnitSystemType
{
    enum : std::uint32_t
    {
        Universal = 0,
        Imperial = 1,
        Unset = 2
    };

    constexpr UnitSystemType(std::uint32_t value = Unset) : m_value(value) {}

    constexpr bool operator==(const UnitSystemType& other) const
    {
        return m_value == other.m_value;
    }
    constexpr bool operator!=(const UnitSystemType& other) const { return !(*this == other); }

    std::uint32_t m_value;
};

} // namespace Orvane::Utility
