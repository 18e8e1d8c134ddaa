// AllocationRecord and AllocationType: one tracked heap event and its binary archive form.
#pragma once

#include "orvane/Export.h"

#include <boost/serialization/level.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <vector>

namespace Orvane::Memory
{

/// The event code of a record: 1 allocation, 2 reallocation, 3 deallocation. Other codes are
/// carried unchanged.
/// Thread-compatible.
struct ORVANE_API AllocationType
{
    enum : std::int32_t
    {
        Allocation = 1,
        Reallocation = 2,
        Deallocation = 3
    };

    std::int32_t value = Allocation;

    /// Saves or loads `value` as 4 raw bytes; defined for boost's binary archives only.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

/// One heap event of the tracked thread: the block (the new block of a reallocation), the old
/// block of a reallocation, up to 50 return addresses, the requested size, the event code, the
/// process-wide sequence number and the checkpoint current at the event.
/// Thread-compatible.
struct ORVANE_API AllocationRecord
{
    /// The most return addresses a record carries; a stored count above it is damage.
    static constexpr std::size_t MaxFrames = 50;

    /// Block 0, no frames, size 0, an allocation, sequence with all bits set, checkpoint 0.
    AllocationRecord() = default;
    /// The given values; `otherBlock` is 0.
    AllocationRecord(std::uint64_t block, std::uint64_t size,
                     const std::vector<std::uint64_t>& frames, AllocationType type,
                     std::uint64_t sequence, std::uint64_t checkpoint);

    std::uint64_t block = 0;
    std::uint64_t otherBlock = 0;
    std::vector<std::uint64_t> frames;
    std::uint64_t size = 0;
    AllocationType type;
    std::uint64_t sequence = ~std::uint64_t{0};
    std::uint64_t checkpoint = 0;

    /// Saves or loads the fields in order (the frames as an 8-byte count and the raw addresses,
    /// the type as a nested object); `checkpoint` is loaded only from class version 2 on.
    /// Defined for boost's binary archives only.
    /// Throws boost::archive::archive_exception (input_stream_error) on loading when the stream
    /// ends inside a field or the stored frame count is above MaxFrames; the record is then
    /// partly overwritten.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

} // namespace Orvane::Memory

BOOST_CLASS_VERSION(Orvane::Memory::AllocationRecord, 2)
BOOST_CLASS_VERSION(Orvane::Memory::AllocationType, 0)
