// Writing the aggregated counts and the live records into an allocation database.
#include "orvane/diagnostics/internal/AllocationAggregate.h"

#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"

namespace Orvane::Memory
{

void WriteAggregateCounts(CAllocationDatabase& database, const FrameCounts& frames)
{
    const boost::shared_ptr<sqlite::connection> connection = database.GetDatabase();
    if (!connection)
        return;
    // One prepared statement serves all frames, its values bound in placeholder order. An UPDATE
    // changes existing rows only, so WriteAggregates inserts the stacks first.
    sqlite::execute update(*connection, "UPDATE FrameSymbols SET allocations=?, reallocations=?, "
                                        "deallocations=? WHERE frame=?;");
    for (const auto& [frame, counts] : frames)
    {
        update.bind(counts[0]);
        update.bind(counts[1]);
        update.bind(counts[2]);
        update.bind(frame);
        update.step();
        // SQLite takes new bindings only after a reset, so the next frame depends on this.
        update.reset();
    }
}

void WriteLiveRecords(CAllocationDatabase& database, const AllocationRecordSet& live)
{
    // Index 1 orders by sequence; index 0 would give the records in block address order.
    for (const AllocationRecord& record : live.get<1>())
        database.Insert(record);
}

} // namespace Orvane::Memory
