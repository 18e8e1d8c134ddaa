// CMemoryModelAllocationDatabase: allocation records aggregated in memory, written once.
#pragma once

#include "orvane/Export.h"
#include "orvane/diagnostics/AllocationRecord.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Memory
{

class CAllocationDatabase;
class CSymbolResolver;

/// Aggregates records as they arrive (events per call stack, per return address the numbers of
/// allocations, reallocations and deallocations, and the blocks still allocated) and writes the
/// model into the raw allocation database name + ".sqlite" when destroyed or asked to. Copies
/// share the database and each writes its own aggregates. Errors are swallowed; those of single
/// inserts are in the database's error log.
/// Not thread-safe: one thread inserts, and `WriteModel` must not run while records arrive.
class ORVANE_API CMemoryModelAllocationDatabase
{
public:
    /// Creates the database (see CAllocationDatabase::Create); aggregating works also when that
    /// failed.
    CMemoryModelAllocationDatabase(const std::string& name, bool journal);
    CMemoryModelAllocationDatabase(const CMemoryModelAllocationDatabase& other);
    CMemoryModelAllocationDatabase& operator=(const CMemoryModelAllocationDatabase& other);
    /// `WriteModel` when there is a database.
    virtual ~CMemoryModelAllocationDatabase();

    /// Counts the record; an exception on the way (a failed allocation) ends the step silently.
    void Insert(const AllocationRecord& record);
    /// `Insert` of each record in order.
    void Insert(const std::vector<AllocationRecord>& records);
    /// `Insert` of the record; returns the object.
    CMemoryModelAllocationDatabase& operator&(const AllocationRecord& record);

    /// Writes the aggregates into the database (again on every call); nothing without one.
    void WriteModel();
    /// The database's `Vacuum`; nothing without a database.
    /// Throws sqlite::database_exception as CAllocationDatabase::Vacuum.
    void Vacuum();
    /// True when the database was made and is open.
    bool IsOpen() const;
    /// Gives the resolver to the database.
    void SetSymbolResolver(const boost::shared_ptr<CSymbolResolver>& resolver);

private:
    struct Aggregates;

    std::unique_ptr<Aggregates> m_aggregates;
    boost::shared_ptr<CAllocationDatabase> m_database;
};

} // namespace Orvane::Memory
