// IEntityAttribute: one attribute that the host's simulated entities carry.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace Orvane::Simulator
{

/// One attribute of the host's entities, as the attribute definition lists it. The type code
/// says which typed accessor (IEntityAttributeEx) it is: 1 double, 2 std::int32_t, 4
/// std::uint32_t, 8 bool, 16 std::string, 32 a shared pointer to a constant model object, 64 an
/// activity code (unsigned char); other codes are not supported by the filters.
/// Thread safety is the host's.
class ORVANE_API IEntityAttribute
{
public:
    /// The flag that offers an attribute as a numeric filter attribute.
    static constexpr std::uint32_t NumericFilterAttributeFlag = 0x40000;

    virtual ~IEntityAttribute() = default;

    /// The name shown in messages.
    virtual const std::string& GetDisplayName() const = 0;
    /// The identifier, unique in the definition.
    virtual std::uint32_t GetIdentifier() const = 0;
    /// The name that filters use.
    virtual const std::string& GetName() const = 0;
    /// The type code (see the class comment).
    virtual int GetTypeCode() const = 0;
    /// The flags; bit 0x40000 offers the attribute as a numeric filter attribute.
    virtual std::uint32_t GetFlags() const = 0;
    /// True withdraws the offer of bit 0x40000.
    virtual bool IsSuppressed() const = 0;
};

} // namespace Orvane::Simulator
