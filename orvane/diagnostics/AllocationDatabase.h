// CAllocationDatabase: allocation records in SQLite, or appended to an allocation cache.
#pragma once

#include "orvane/Export.h"
#include "orvane/diagnostics/AllocationRecord.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace boost::archive
{
class binary_oarchive;
} // namespace boost::archive

namespace sqlite
{
class connection;
class command;
} // namespace sqlite

namespace Orvane::Memory
{

class CSymbolResolver;

/// Where records go: 0 straight into an allocation database, 1 into an allocation cache, 2 into
/// the memory model.
/// Thread-compatible.
struct ORVANE_API MemoryLoggingMode
{
    enum : std::int32_t
    {
        Raw = 0,
        Cache = 1,
        Model = 2
    };
    std::int32_t value = Raw;
};

/// 0 creates a new store in place of whatever is at the path; 1 opens an existing database for
/// reading.
/// Thread-compatible.
struct ORVANE_API DatabaseAccessMode
{
    enum : std::int32_t
    {
        CreateNew = 0,
        OpenExisting = 1
    };
    std::int32_t value = CreateNew;
};

/// An allocation database: one SQLite file with the tables FileHeader, FrameSymbols (the symbol
/// text and event counts of every return address), CallStacks (up to 50 frame columns and an
/// event count) and Allocations (the blocks still allocated), with the error log
/// path + ".error.log" beside it. Errors of single inserts and of creating or opening are
/// written to the error log, one line each, and never raised. In the cache mode the same class
/// appends records to the record cache file at the path and new symbol texts to path + ".sym"
/// instead (see `CreateCache` and `OpenCache`).
/// Not thread-safe: one thread at a time writes a database.
class ORVANE_API CAllocationDatabase
{
public:
    struct StackTrackingHelper;

    /// A new raw database at the path (anything there is removed first); with `journal` the file
    /// is kept in write-ahead-log mode with synchronous writes off. A failure to create is in
    /// the error log and gives a database that is not open (or has no statements). Empty only
    /// when construction itself fails (its text is printed to standard output). Never throws.
    static boost::shared_ptr<CAllocationDatabase> Create(const std::string& path, bool journal);
    /// An existing database opened read-only; its version is read from FileHeader. The error log
    /// is appended to, never emptied. Never throws.
    static boost::shared_ptr<CAllocationDatabase> Open(const std::string& path);
    /// A new allocation cache: the record cache file at the path and the symbol cache file at
    /// path + ".sym", both emptied, each begun with its archive header. A file that cannot be
    /// made is left without archive, and records for it are dropped. Never throws.
    static boost::shared_ptr<CAllocationDatabase> CreateCache(const std::string& path);
    /// Replays the cache at the path into a new raw database at path + ".sqlite" (blocks still
    /// allocated at the end, events per call stack and per return address) and returns it.
    /// Addresses missing from the symbol cache get the "0x" form. Empty when a file is missing,
    /// does not begin with this build's archive header, the database cannot be made or an update
    /// fails; a damaged or truncated tail only ends reading. Never throws.
    static boost::shared_ptr<CAllocationDatabase> OpenCache(const std::string& path, bool journal);

    CAllocationDatabase(const CAllocationDatabase&) = delete;
    CAllocationDatabase& operator=(const CAllocationDatabase&) = delete;
    virtual ~CAllocationDatabase();

    /// `InsertStack(record.frames, 0)` (not for a cache), then `InsertRecordData(record)`.
    void Insert(const AllocationRecord& record);
    /// `Insert` of each record in order.
    void Insert(const std::vector<AllocationRecord>& records);
    /// `Insert` of the record; returns the database.
    CAllocationDatabase& operator&(const AllocationRecord& record);

    /// Finds or inserts the CallStacks row of a stack of 1 to 50 frames and keeps its id for the
    /// next `InsertRecordData` (-1 when none was found, and for other depths); inserts the
    /// FrameSymbols rows of addresses the resolver has not resolved yet. Errors go to the log.
    void InsertStack(const std::vector<std::uint64_t>& frames, std::int64_t events);
    /// Database: the Allocations change of the record (insert, move or delete of the block's
    /// row), with the stack id of the last `InsertStack`; errors go to the log. Cache: appends
    /// the record and the symbol texts of its new addresses.
    /// Throws (cache only) boost::archive::archive_exception when a file cannot be written.
    void InsertRecordData(const AllocationRecord& record);
    /// Inserts one FrameSymbols row (a second one for a frame is ignored).
    /// Throws sqlite::database_exception with the library's text, or "command was not prepared
    /// or is invalid" when the database has no statements.
    void ProcessSymbol(const void* frame, const char* symbol);
    /// Compacts the file; nothing without a connection.
    /// Throws sqlite::database_exception with the library's text.
    void Vacuum();
    /// Replaces the resolver.
    void SetSymbolResolver(const boost::shared_ptr<CSymbolResolver>& resolver);
    /// The CallStacks insert of a stack of `depth` frames (1 to 50).
    static std::string CallStackInsertText(std::size_t depth);
    /// The CallStacks query of a stack of `depth` frames (1 to 50): the given frames equal, the
    /// columns beyond them NULL.
    static std::string CallStackSelectText(std::size_t depth);
    /// Appends one line to the error log and flushes it.
    void LogError(const std::string& text);

    boost::shared_ptr<sqlite::connection> GetDatabase() const { return m_connection; }
    std::string GetPath() const { return m_path; }
    std::uint32_t GetVersion() const { return m_version; }
    MemoryLoggingMode GetLoggingMode() const { return m_loggingMode; }
    /// True while a connection is held.
    bool IsOpen() const { return static_cast<bool>(m_connection); }

private:
    CAllocationDatabase(const std::string& path, DatabaseAccessMode access, MemoryLoggingMode mode,
                        bool journal);
    /// A new store of the logging mode; empty (a standard exception's text printed) when the
    /// constructor raises.
    static boost::shared_ptr<CAllocationDatabase> CreateStore(const std::string& path,
                                                              std::int32_t mode, bool journal);
    void CreateDatabase(bool journal);
    void OpenDatabase();
    void CreateCacheFiles();
    void BuildCallStackStatements();
    void InsertCacheRecord(const AllocationRecord& record);

    std::string m_path;
    std::uint32_t m_version = 1;
    boost::shared_ptr<sqlite::connection> m_connection;
    boost::shared_ptr<sqlite::command> m_deleteAllocation;
    boost::shared_ptr<sqlite::command> m_replaceAllocation;
    boost::shared_ptr<sqlite::command> m_insertAllocation;
    boost::shared_ptr<sqlite::command> m_insertFrameSymbol;
    std::int64_t m_lastStackId = -1;
    boost::shared_ptr<CSymbolResolver> m_symbolResolver;
    boost::shared_ptr<StackTrackingHelper> m_stackHelper;
    std::ofstream m_errorLog;
    MemoryLoggingMode m_loggingMode;
    boost::shared_ptr<std::ofstream> m_recordStream;
    boost::shared_ptr<boost::archive::binary_oarchive> m_recordArchive;
    boost::shared_ptr<std::ofstream> m_symbolStream;
    boost::shared_ptr<boost::archive::binary_oarchive> m_symbolArchive;
};

} // namespace Orvane::Memory
