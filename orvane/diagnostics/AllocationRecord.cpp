// AllocationRecord and AllocationType: constructor and the binary archive form.
#include "orvane/diagnostics/AllocationRecord.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <type_traits>

namespace Orvane::Memory
{

// Builds records and gives each type one serialize body that both saves and loads, so the order of
// its statements is the stored byte layout. A record's body streams its type as a nested object,
// which brings in the type's own serialize. The explicit instantiations at the end supply the
// template bodies to other sources.
AllocationRecord::AllocationRecord(std::uint64_t block_, std::uint64_t size_,
                                   const std::vector<std::uint64_t>& frames_, AllocationType type_,
                                   std::uint64_t sequence_, std::uint64_t checkpoint_)
    : block(block_), frames(frames_), size(size_), type(type_), sequence(sequence_),
      checkpoint(checkpoint_)
{
}

template <class Archive>
void AllocationType::serialize(Archive& archive, unsigned int)
{
    archive& value;
}

template <class Archive>
void AllocationRecord::serialize(Archive& archive, unsigned int version)
{
    archive& block;
    archive& otherBlock;
    if constexpr (Archive::is_saving::value)
    {
        // The count goes ahead of the addresses so that loading can size the vector first: 3
        // frames give a count of 3, then 24 raw bytes.
        const boost::serialization::collection_size_type count(frames.size());
        archive << count;
        if (!frames.empty())
            archive.save_binary(frames.data(), frames.size() * sizeof(std::uint64_t));
    }
    else
    {
        boost::serialization::collection_size_type count;
        archive >> count;
        // A damaged count must not size the vector: anything above the record's limit ends
        // reading as a truncated stream would.
        if (static_cast<std::size_t>(count) > MaxFrames)
            boost::serialization::throw_exception(boost::archive::archive_exception(
                boost::archive::archive_exception::input_stream_error));
        // Must come before the raw read, which fills the vector's storage directly; a count of 0
        // also drops frames the record held before.
        frames.resize(count);
        if (!frames.empty())
            archive.load_binary(frames.data(), frames.size() * sizeof(std::uint64_t));
    }
    archive& size;
    archive& type;
    archive& sequence;
    // Saving writes the checkpoint every time, matching class version 2; for a version 1 record,
    // reading it would eat bytes of whatever follows.
    if (Archive::is_saving::value || version >= 2)
        archive& checkpoint;
}

template ORVANE_API void AllocationType::serialize(boost::archive::binary_oarchive&, unsigned int);
template ORVANE_API void AllocationType::serialize(boost::archive::binary_iarchive&, unsigned int);
template ORVANE_API void AllocationRecord::serialize(boost::archive::binary_oarchive&,
                                                     unsigned int);
template ORVANE_API void AllocationRecord::serialize(boost::archive::binary_iarchive&,
                                                     unsigned int);

} // namespace Orvane::Memory
