// CStatCountDataBase: the host's per-entity statistics record.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

/// The statistics the host keeps for one simulated entity. The host's entity object is also its
/// record (see Orvane::Simulator::IEntity). Each read writes its out-argument; what it returns
/// besides is the host's.
/// Thread safety is the host's; the library calls one record from one thread at a time.
class ORVANE_API CStatCountDataBase
{
public:
    virtual ~CStatCountDataBase() = default;

    /// Writes the 64-bit datum `dataIdentifier` into `value`; `option` is always 0 here.
    virtual bool GetValueUInt64(std::uint64_t& value, int dataIdentifier, int option) const = 0;
    /// Writes the unsigned 32-bit datum `dataIdentifier` into `value`; `option` is always 0 here.
    virtual bool GetValueULong(std::uint32_t& value, int dataIdentifier, int option) const = 0;
    /// Writes the double datum `dataIdentifier` into `value`; `option` is always 0 here.
    virtual bool GetValueDouble(double& value, int dataIdentifier, int option) const = 0;
    /// The entity's id.
    virtual std::uint32_t GetEntityID() const = 0;
};
