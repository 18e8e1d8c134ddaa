// UnitSystemType: the unit system in which values are shown to the user.
#pragma once

#include <cstdint>

namespace Orvane::Utility
{

/// A unit system: 0 universal (metric), 1 imperial; other values select no system of their own.
/// A plain value.
struct UnitSystemType
{
    enum Value : std::uint32_t
    {
        Universal = 0,
        Imperial = 1,
    };

    constexpr UnitSystemType(std::uint32_t value = Universal) noexcept : m_value(value) {}

    friend constexpr bool operator==(UnitSystemType a, UnitSystemType b) noexcept
    {
        return a.m_value == b.m_value;
    }
    friend constexpr bool operator!=(UnitSystemType a, UnitSystemType b) noexcept
    {
        return a.m_value != b.m_value;
    }

    std::uint32_t m_value;
};

} // namespace Orvane::Utility
