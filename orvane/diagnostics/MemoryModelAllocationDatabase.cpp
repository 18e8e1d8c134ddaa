// CMemoryModelAllocationDatabase: the aggregation of records as they arrive and its writing.
#include "orvane/diagnostics/MemoryModelAllocationDatabase.h"

#include "orvane/diagnostics/AllocationDatabase.h"
#include "orvane/diagnostics/internal/AllocationAggregate.h"

#include <boost/container/flat_map.hpp>

namespace Orvane::Memory
{

// Counts allocation records in memory and writes the totals to a database in one go instead of
// record by record. Insert feeds each record to AggregateRecord, which updates the three
// containers here; WriteModel passes the same three to WriteAggregates, and the destructor calls
// it a last time. The database pointer may be null: counting then goes on, while writing, Vacuum
// and SetSymbolResolver do nothing and IsOpen returns false.
struct CMemoryModelAllocationDatabase::Aggregates
{
    FrameCounts frameCounts;
    // A sorted vector searched by binary search: one stack look-up per record, with no node
    // allocation once a stack is known.
    boost::container::flat_map<std::vector<std::uint64_t>, std::uint64_t> callStacks;
    AllocationRecordSet liveRecords;
};

CMemoryModelAllocationDatabase::CMemoryModelAllocationDatabase(const std::string& name,
                                                               bool journal)
    : m_aggregates(std::make_unique<Aggregates>()),
      m_database(CAllocationDatabase::Create(name + ".sqlite", journal))
{
}

// The aggregates are duplicated, so the copies count separately from here on, but both write into
// the same database.
CMemoryModelAllocationDatabase::CMemoryModelAllocationDatabase(
    const CMemoryModelAllocationDatabase& other)
    : m_aggregates(std::make_unique<Aggregates>(*other.m_aggregates)), m_database(other.m_database)
{
}

CMemoryModelAllocationDatabase&
CMemoryModelAllocationDatabase::operator=(const CMemoryModelAllocationDatabase& other)
{
    // The counts gathered here so far are replaced without being written; call WriteModel first if
    // they are needed.
    if (this != &other)
    {
        *m_aggregates = *other.m_aggregates;
        m_database = other.m_database;
    }
    return *this;
}

CMemoryModelAllocationDatabase::~CMemoryModelAllocationDatabase()
{
    if (m_database)
        WriteModel();
}

void CMemoryModelAllocationDatabase::Insert(const AllocationRecord& record)
{
    // Exceptions end here, so the overload for a vector goes on with the next record after a
    // failed one.
    try
    {
        AggregateRecord(record, m_aggregates->callStacks, m_aggregates->frameCounts,
                        m_aggregates->liveRecords);
    }
    catch (...)
    {
    }
}

void CMemoryModelAllocationDatabase::Insert(const std::vector<AllocationRecord>& records)
{
    for (const AllocationRecord& record : records)
        Insert(record);
}

CMemoryModelAllocationDatabase&
CMemoryModelAllocationDatabase::operator&(const AllocationRecord& record)
{
    Insert(record);
    return *this;
}

void CMemoryModelAllocationDatabase::WriteModel()
{
    if (!m_database)
        return;
    try
    {
        WriteAggregates(*m_database, m_aggregates->callStacks, m_aggregates->frameCounts,
                        m_aggregates->liveRecords);
    }
    catch (...)
    {
    }
}

void CMemoryModelAllocationDatabase::Vacuum()
{
    if (m_database)
        m_database->Vacuum();
}

bool CMemoryModelAllocationDatabase::IsOpen() const
{
    return m_database && m_database->IsOpen();
}

void CMemoryModelAllocationDatabase::SetSymbolResolver(
    const boost::shared_ptr<CSymbolResolver>& resolver)
{
    if (m_database)
        m_database->SetSymbolResolver(resolver);
}

} // namespace Orvane::Memory
