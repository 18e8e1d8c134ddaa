// The in-memory aggregation of allocation records and its writing into an allocation database.
#pragma once

#include "orvane/diagnostics/AllocationDatabase.h"
#include "orvane/diagnostics/AllocationRecord.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Orvane::Memory
{

/// The records of the blocks still allocated, by block (several may share one) and by sequence
/// (unique: a second record of a sequence is not added).
using AllocationRecordSet = boost::multi_index_container<
    AllocationRecord, boost::multi_index::indexed_by<
                          boost::multi_index::ordered_non_unique<boost::multi_index::member<
                              AllocationRecord, std::uint64_t, &AllocationRecord::block>>,
                          boost::multi_index::ordered_unique<boost::multi_index::member<
                              AllocationRecord, std::uint64_t, &AllocationRecord::sequence>>>>;

/// Per return address (ordered as a signed value): allocations, reallocations, deallocations.
using FrameCounts = std::map<std::int64_t, std::array<std::int64_t, 3>>;

/// The counts of one record: its stack's events (whatever its type), the live set, and the
/// per-address count of its event type (an address twice in the stack counts twice).
template <class StackCounts>
void AggregateRecord(const AllocationRecord& record, StackCounts& stacks, FrameCounts& frames,
                     AllocationRecordSet& live)
{
    ++stacks[record.frames];
    std::size_t column = 0;
    switch (record.type.value)
    {
    case AllocationType::Allocation:
        live.insert(record);
        column = 0;
        break;
    case AllocationType::Reallocation:
        live.erase(record.otherBlock);
        live.insert(record);
        column = 1;
        break;
    case AllocationType::Deallocation:
        live.erase(record.block);
        column = 2;
        break;
    default:
        return;
    }
    for (const std::uint64_t frame : record.frames)
        ++frames[static_cast<std::int64_t>(frame)][column];
}

/// Writes the counts into a raw database: one InsertStack per non-empty stack with its events,
/// the address counts into FrameSymbols, then the live records in sequence order. Nothing without
/// a connection.
/// Throws sqlite::database_exception when the counts' update fails.
void WriteAggregateCounts(CAllocationDatabase& database, const FrameCounts& frames);
void WriteLiveRecords(CAllocationDatabase& database, const AllocationRecordSet& live);

template <class StackCounts>
void WriteAggregates(CAllocationDatabase& database, const StackCounts& stacks,
                     const FrameCounts& frames, const AllocationRecordSet& live)
{
    if (!database.IsOpen())
        return;
    for (const auto& [stack, events] : stacks)
    {
        if (!stack.empty())
            database.InsertStack(stack, static_cast<std::int64_t>(events));
    }
    WriteAggregateCounts(database, frames);
    WriteLiveRecords(database, live);
}

} // namespace Orvane::Memory
