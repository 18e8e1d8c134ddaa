// CAllocationDatabase: the SQLite schema, creating and opening a database, and writing records.
#include "orvane/diagnostics/AllocationDatabase.h"

#include "orvane/diagnostics/SymbolResolver.h"
#include "orvane/diagnostics/internal/AllocationAggregate.h"
#include "orvane/diagnostics/internal/ModuleFacts.h"
#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteException.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/lexical_cast.hpp>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>
#include <utility>

namespace Orvane::Memory
{

namespace
{

// The frame columns of CallStacks and the prepared statement pairs both number MaxDepth, so the
// table and the statements cannot disagree.
constexpr std::size_t MaxDepth = AllocationRecord::MaxFrames;

// Lists the columns from frame0 on: (2, " INTEGER") gives "frame0 INTEGER, frame1 INTEGER", for a
// table definition, and an empty suffix gives the bare names, for a UNIQUE or INSERT list.
std::string JoinedFrameColumns(std::size_t count, const char* suffix)
{
    std::string text;
    for (std::size_t k = 0; k < count; ++k)
    {
        if (k != 0)
            text += ", ";
        text += "frame" + std::to_string(k) + suffix;
    }
    return text;
}

void RunSql(sqlite::connection& connection, const std::string& sql)
{
    sqlite::execute statement(connection, sql);
    statement.step();
}

// Resets a statement on every way out of a block, so that its next use binds from parameter 1.
class ResetOnExit
{
public:
    // The command is not owned and may be null; it has to outlive this object.
    explicit ResetOnExit(sqlite::command* command) : m_command(command) {}
    ~ResetOnExit()
    {
        if (m_command != nullptr)
            m_command->reset();
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite::command* m_command;
};

// The resolver of a replay: the texts come from the symbol cache of the process that wrote the
// log; an address missing there gets the address form and is never looked up in this process,
// where it would name whatever happens to be mapped at it now.
class ReplaySymbolResolver : public CSymbolResolver
{
public:
    // NoModules gives the base no modules to search. The using declaration below opens AddSymbol
    // to OpenCache, which fills this resolver from the symbol file.
    ReplaySymbolResolver() : CSymbolResolver(NoModules{}) {}
    using CSymbolResolver::AddSymbol;
};

} // namespace

// One prepared insert and one prepared select for each stack depth. The pair for depth d is at
// index d - 1, as there is none for an empty stack.
struct CAllocationDatabase::StackTrackingHelper
{
    std::array<boost::shared_ptr<sqlite::execute>, MaxDepth> insertStatements;
    std::array<boost::shared_ptr<sqlite::query>, MaxDepth> selectStatements;
    sqlite::connection* connection = nullptr;
};

// Depth 2 gives "INSERT INTO CallStacks (frame0, frame1,events) VALUES (?,?,?);": one mark for
// each frame and a last one for events. Columns beyond the depth are not named and so stay NULL,
// which CallStackSelectText relies on. The depth must be at least 1.
std::string CAllocationDatabase::CallStackInsertText(std::size_t depth)
{
    std::string marks = "?";
    for (std::size_t k = 1; k < depth; ++k)
        marks += ",?";
    return "INSERT INTO CallStacks (" + JoinedFrameColumns(depth, "") + ",events) VALUES (" +
           marks + ",?);";
}

// Columns beyond the depth must be NULL, so a short stack does not match a longer one that starts
// with the same frames. For depth 1 the conditions are "frame0=? and frame1 ISNULL" and so on to
// the last column. There are as many parameters as frames, and none for events.
std::string CAllocationDatabase::CallStackSelectText(std::size_t depth)
{
    std::string conditions;
    for (std::size_t k = 0; k < MaxDepth; ++k)
    {
        if (k != 0)
            conditions += " and ";
        conditions += "frame" + std::to_string(k) + (k < depth ? "=?" : " ISNULL");
    }
    return "SELECT id FROM CallStacks WHERE " + conditions + ";";
}

CAllocationDatabase::CAllocationDatabase(const std::string& path, DatabaseAccessMode access,
                                         MemoryLoggingMode mode, bool journal)
    : m_path(path), m_loggingMode(mode)
{
    // Opening for reading keeps what an earlier run logged.
    m_errorLog.open(path + ".error.log", access.value == DatabaseAccessMode::OpenExisting
                                             ? std::ios::out | std::ios::app
                                             : std::ios::out | std::ios::trunc);
    // A failure here goes to the error log and not to the caller, so an object can exist without a
    // usable database. That is why OpenCache also asks IsOpen after Create.
    try
    {
        if (access.value == DatabaseAccessMode::CreateNew)
        {
            const std::string executable = ModuleFacts::ExecutableFileName();
            // The search path is a static member shared by every resolver, and it is set before
            // Create so that the new resolver can already use it.
            CSymbolResolver::ModuleSearchPath = ModuleFacts::FolderOf(executable);
            m_symbolResolver =
                CSymbolResolver::Create(executable, ModuleFacts::ExecutableLoadAddress());
            // Cache mode makes no connection and prepares no statements; its records go to two
            // archive files that OpenCache later turns into a database.
            if (m_loggingMode.value == MemoryLoggingMode::Cache)
                CreateCacheFiles();
            else
                CreateDatabase(journal);
        }
        else if (access.value == DatabaseAccessMode::OpenExisting)
            OpenDatabase();
    }
    catch (const std::exception& e)
    {
        LogError(e.what());
    }
}

CAllocationDatabase::~CAllocationDatabase() = default;

void CAllocationDatabase::CreateDatabase(bool journal)
{
    // An older file is removed first, because the plain Create Table statements below would fail
    // on tables that already exist.
    if (boost::filesystem::exists(m_path))
        boost::filesystem::remove(m_path);
    // With NOMUTEX, SQLite does not lock the connection itself, so two threads must not use this
    // object at the same time.
    m_connection = boost::make_shared<sqlite::connection>(
        m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    // These settings trade durability for speed: with synchronous off, SQLite does not wait for
    // data to reach the disk, so a power loss can cost data. They come before the tables so that
    // all later writes run under them.
    if (journal)
    {
        RunSql(*m_connection, "PRAGMA journal_mode=WAL;");
        RunSql(*m_connection, "PRAGMA synchronous=OFF;");
    }
    RunSql(*m_connection, "Create Table FileHeader(attribute TEXT PRIMARY KEY, value TEXT);");
    {
        // Values bind in call order, here to attribute and then to value. The version is stored as
        // text, and OpenDatabase parses it back to a number. The block ends the statement before
        // the next table is made.
        sqlite::execute header(*m_connection, "REPLACE INTO FileHeader VALUES(?,?);");
        header.bind(std::string("Version"));
        header.bind(std::to_string(m_version));
        header.step();
    }
    // The first symbol stored for a frame stays: a second insert of the same frame is ignored
    // without an error. ProcessSymbol fills the first two columns, and the three counters start at
    // 0.
    RunSql(*m_connection,
           "Create Table FrameSymbols(frame INTEGER PRIMARY KEY ON CONFLICT IGNORE, symbol TEXT, "
           "allocations INTEGER DEFAULT 0, deallocations INTEGER DEFAULT 0, reallocations "
           "INTEGER DEFAULT 0);");
    RunSql(*m_connection, "Create Table CallStacks(id INTEGER PRIMARY KEY AUTOINCREMENT, " +
                              JoinedFrameColumns(MaxDepth, " INTEGER") +
                              ", events INTEGER, UNIQUE(" + JoinedFrameColumns(MaxDepth, "") +
                              ") ON CONFLICT IGNORE);");
    // Holds blocks by address, one row for each pBlock. A plain insert for a block that still has
    // a row is ignored; a repeated id is an error instead, which InsertRecordData logs.
    RunSql(*m_connection,
           "Create Table Allocations(id INTEGER PRIMARY KEY, callStackID INTEGER, pBlock INTEGER, "
           "size INTEGER, checkpoint INTEGER, FOREIGN KEY(callStackID) REFERENCES CallStacks(id), "
           "UNIQUE(pBlock) ON CONFLICT IGNORE);");
    // The inner select finds the row of the old block, so a reallocated block keeps its id. With a
    // row of id 7 for block 100, a reallocation from 100 to 200 replaces it by a row of id 7 for
    // block 200. When the old block has no row, the select gives NULL and SQLite picks a new id.
    // Parameters: old block, stack id, new block, size, checkpoint.
    m_replaceAllocation = boost::make_shared<sqlite::execute>(
        *m_connection, "INSERT OR REPLACE INTO Allocations VALUES((SELECT id FROM Allocations "
                       "WHERE pBlock=?),?,?,?,?);");
    m_deleteAllocation = boost::make_shared<sqlite::execute>(
        *m_connection, "DELETE FROM Allocations WHERE pBlock=?;");
    m_insertAllocation = boost::make_shared<sqlite::execute>(
        *m_connection, "INSERT INTO Allocations VALUES(?,?,?,?,?);");
    m_insertFrameSymbol = boost::make_shared<sqlite::execute>(
        *m_connection, "INSERT INTO FrameSymbols (frame, symbol) VALUES(?,?);");
    BuildCallStackStatements();
}

// Prepares every insert and select once, so InsertStack just binds and steps. It must run after
// CallStacks is made, since SQLite checks table and column names when it prepares a statement.
void CAllocationDatabase::BuildCallStackStatements()
{
    auto helper = boost::make_shared<StackTrackingHelper>();
    helper->connection = m_connection.get();
    for (std::size_t depth = 1; depth <= MaxDepth; ++depth)
    {
        helper->insertStatements[depth - 1] =
            boost::make_shared<sqlite::execute>(*m_connection, CallStackInsertText(depth));
        helper->selectStatements[depth - 1] =
            boost::make_shared<sqlite::query>(*m_connection, CallStackSelectText(depth));
    }
    // Stored last: if preparing one of the statements throws, m_stackHelper stays empty and
    // InsertStack skips stacks instead of meeting a null statement.
    m_stackHelper = helper;
}

// Opens for reading and prepares no write statements. An Insert on such an object therefore
// changes nothing: InsertStack finds no helper and InsertRecordData no statement.
void CAllocationDatabase::OpenDatabase()
{
    m_connection =
        boost::make_shared<sqlite::connection>(m_path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    sqlite::query header(*m_connection, "SELECT attribute, value from FileHeader where "
                                        "attribute='IntegralDataModelID' or attribute='Version' or "
                                        "attribute='MemorySchemaVersion';");
    // step() answers whether there is a first row and next_row() whether there is another, so a
    // header without matching rows skips the loop and m_version keeps its value.
    for (bool row = header.step(); row;)
    {
        const boost::shared_ptr<sqlite::result> result = header.get_result();
        // The other two attributes are read past. A version that is not a number makes
        // lexical_cast throw, which the constructor logs.
        if (result->get_string(0) == "Version")
            m_version = boost::lexical_cast<std::uint32_t>(result->get_string(1));
        row = result->next_row();
    }
}

void CAllocationDatabase::LogError(const std::string& text)
{
    m_errorLog << text << '\n';
    // Flushed after each line, so the text is out of this process's buffer even if the process
    // ends abruptly.
    m_errorLog.flush();
}

void CAllocationDatabase::Insert(const AllocationRecord& record)
{
    // The stack goes first because it sets m_lastStackId, which InsertRecordData binds into the
    // record's row. This holds for deallocations too, whose stacks are stored although their rows
    // are deleted. In cache mode the frames travel inside the archived record instead.
    if (m_loggingMode.value != MemoryLoggingMode::Cache)
        InsertStack(record.frames, 0);
    InsertRecordData(record);
}

void CAllocationDatabase::Insert(const std::vector<AllocationRecord>& records)
{
    for (const AllocationRecord& record : records)
        Insert(record);
}

// Returns the database so that calls can be chained: db & first & second inserts both in that
// order.
CAllocationDatabase& CAllocationDatabase::operator&(const AllocationRecord& record)
{
    Insert(record);
    return *this;
}

void CAllocationDatabase::InsertStack(const std::vector<std::uint64_t>& frames, std::int64_t events)
{
    // -1 means "no stack" and is set before the early return, so a record never takes over the
    // stack id of the one before it. AUTOINCREMENT ids start at 1 and do not clash with it.
    m_lastStackId = -1;
    // An empty stack or one deeper than any statement has no row; its record is still written,
    // with a NULL stack id.
    if (!m_stackHelper || frames.empty() || frames.size() > MaxDepth)
        return;
    sqlite::execute& insert = *m_stackHelper->insertStatements[frames.size() - 1];
    sqlite::query& select = *m_stackHelper->selectStatements[frames.size() - 1];
    // Both guards exist before the first bind, so an exception halfway through the frames cannot
    // leave a statement with some parameters already bound for the next stack.
    const ResetOnExit resetInsert(&insert);
    const ResetOnExit resetSelect(&select);
    try
    {
        for (const std::uint64_t frame : frames)
        {
            // SQLite integers are signed, so an address with its top bit set is stored as a
            // negative number: 0xFFFFFFFFFFFFFFFF becomes -1. The select binds through the same
            // cast and so still matches.
            insert.bind(static_cast<std::int64_t>(frame));
            select.bind(static_cast<std::int64_t>(frame));
            const void* address = reinterpret_cast<const void*>(frame);
            // A symbol is resolved and written just for a frame the resolver does not hold yet.
            // HasSymbol has to be asked before GetSymbol. If writing the symbol fails, the catch
            // below gives up the stack, but the record still follows.
            if (m_symbolResolver && !m_symbolResolver->HasSymbol(address))
                ProcessSymbol(address, m_symbolResolver->GetSymbol(address));
        }
        // events is the last parameter of the insert, after the frames; the select has no such
        // parameter and is complete already.
        insert.bind(events);
        // The insert runs before the select, so a stack seen for the first time has a row for the
        // select to find.
        insert.step();
        if (select.step())
        {
            const boost::shared_ptr<sqlite::result> result = select.get_result();
            m_lastStackId = result->get_int64(0); // NULL reads as 0
        }
    }
    catch (const std::exception& e)
    {
        // A failure after the id was read must not leave it behind; the record then gets a NULL
        // stack id.
        m_lastStackId = -1;
        LogError(e.what());
    }
}

// The first switch picks the prepared statement and the second binds its parameters, so a new
// record type needs a case in both. Binding order must follow the parameter order of the
// statements prepared in CreateDatabase.
void CAllocationDatabase::InsertRecordData(const AllocationRecord& record)
{
    if (m_loggingMode.value == MemoryLoggingMode::Cache)
    {
        InsertCacheRecord(record);
        return;
    }
    sqlite::command* statement = nullptr;
    switch (record.type.value)
    {
    case AllocationType::Allocation:
        statement = m_insertAllocation.get();
        break;
    case AllocationType::Reallocation:
        statement = m_replaceAllocation.get();
        break;
    case AllocationType::Deallocation:
        statement = m_deleteAllocation.get();
        break;
    default:
        return;
    }
    // The statements are missing when the database was opened for reading or could not be created;
    // the record is then dropped without a log entry.
    if (statement == nullptr)
        return;
    const ResetOnExit reset(statement);
    try
    {
        // A bind without a value binds NULL and still moves on to the next parameter, so the
        // values after it keep their places.
        const auto bindStackId = [&]
        {
            if (m_lastStackId == -1)
                statement->bind();
            else
                statement->bind(m_lastStackId);
        };
        switch (record.type.value)
        {
        case AllocationType::Allocation:
            statement->bind(static_cast<std::int64_t>(record.sequence));
            bindStackId();
            statement->bind(static_cast<std::int64_t>(record.block));
            statement->bind(static_cast<std::int64_t>(record.size));
            statement->bind(static_cast<std::int64_t>(record.checkpoint));
            break;
        case AllocationType::Reallocation:
            // The old block comes first because it feeds the inner select that finds the row to
            // replace; the new block is bound after the stack id.
            statement->bind(static_cast<std::int64_t>(record.otherBlock));
            bindStackId();
            statement->bind(static_cast<std::int64_t>(record.block));
            statement->bind(static_cast<std::int64_t>(record.size));
            statement->bind(static_cast<std::int64_t>(record.checkpoint));
            break;
        // Just deallocations get here, since the first switch returned for every unknown type. The
        // delete takes the block alone, and a block without a row deletes nothing.
        default:
            statement->bind(static_cast<std::int64_t>(record.block));
            break;
        }
        statement->step();
    }
    catch (const std::exception& e)
    {
        LogError(e.what());
    }
}

// Stores one frame and its text. It throws when the insert was not prepared, and passes on SQLite
// errors; InsertStack logs them, while in OpenCache they end the reading of symbols.
void CAllocationDatabase::ProcessSymbol(const void* frame, const char* symbol)
{
    if (!m_insertFrameSymbol)
        throw sqlite::database_exception("command was not prepared or is invalid");
    const ResetOnExit reset(m_insertFrameSymbol.get());
    m_insertFrameSymbol->bind(static_cast<std::int64_t>(reinterpret_cast<std::uint64_t>(frame)));
    m_insertFrameSymbol->bind(std::string(symbol));
    m_insertFrameSymbol->step();
}

// Does nothing without a connection, as in cache mode. Errors are not caught here and reach the
// caller; SQLite refuses VACUUM inside an open transaction, for one.
void CAllocationDatabase::Vacuum()
{
    if (!m_connection)
        return;
    sqlite::execute vacuum(*m_connection, "VACUUM");
    vacuum.step();
}

void CAllocationDatabase::SetSymbolResolver(const boost::shared_ptr<CSymbolResolver>& resolver)
{
    // An empty pointer is allowed: InsertStack then stores stacks without symbols, and
    // InsertCacheRecord writes records alone.
    m_symbolResolver = resolver;
}

// Returns an empty pointer just when the constructor itself throws. A database or file that could
// not be made is caught inside it, so a non-empty result does not prove that storing works.
boost::shared_ptr<CAllocationDatabase>
CAllocationDatabase::CreateStore(const std::string& path, std::int32_t mode, bool journal)
{
    try
    {
        return boost::shared_ptr<CAllocationDatabase>(
            new CAllocationDatabase(path, DatabaseAccessMode{DatabaseAccessMode::CreateNew},
                                    MemoryLoggingMode{mode}, journal));
    }
    catch (const std::exception& e)
    {
        std::cout << e.what() << std::endl;
    }
    catch (...)
    {
    }
    return {};
}

boost::shared_ptr<CAllocationDatabase> CAllocationDatabase::Create(const std::string& path,
                                                                   bool journal)
{
    return CreateStore(path, MemoryLoggingMode::Raw, journal);
}

boost::shared_ptr<CAllocationDatabase> CAllocationDatabase::Open(const std::string& path)
{
    try
    {
        return boost::shared_ptr<CAllocationDatabase>(
            new CAllocationDatabase(path, DatabaseAccessMode{DatabaseAccessMode::OpenExisting},
                                    MemoryLoggingMode{MemoryLoggingMode::Raw}, false));
    }
    catch (...)
    {
    }
    return {};
}

void CAllocationDatabase::CreateCacheFiles()
{
    // Both files are emptied at the start. For a path "run.log" the records go to "run.log" and
    // the symbols to "run.log.sym", the names OpenCache looks for.
    m_recordStream = boost::make_shared<std::ofstream>(m_path, std::ios::out | std::ios::binary |
                                                                   std::ios::trunc);
    m_symbolStream = boost::make_shared<std::ofstream>(
        m_path + ".sym", std::ios::out | std::ios::binary | std::ios::trunc);
    // The archive writes its header to the stream at once, so the stream must be open before and
    // outlive it. That header is what CheckSignatureLength examines, even in a log without
    // records.
    if (*m_recordStream)
        m_recordArchive = boost::make_shared<boost::archive::binary_oarchive>(*m_recordStream);
    if (*m_symbolStream)
        m_symbolArchive = boost::make_shared<boost::archive::binary_oarchive>(*m_symbolStream);
}

void CAllocationDatabase::InsertCacheRecord(const AllocationRecord& record)
{
    // A file that could not be made has no archive: its records are dropped.
    if (!m_recordArchive)
        return;
    *m_recordArchive << record;
    if (!m_symbolArchive || !m_symbolResolver)
        return;
    // Each address is written to the symbol file the first time the resolver does not know it, so
    // HasSymbol must be asked before GetSymbol.
    for (const std::uint64_t frame : record.frames)
    {
        const void* address = reinterpret_cast<const void*>(frame);
        if (m_symbolResolver->HasSymbol(address))
            continue;
        // An entry is the address, the length as a 32-bit number and then the bytes without a
        // terminating zero. OpenCache reads the same order and types, so the two loops must change
        // together.
        const CString& text = m_symbolResolver->GetSymbol(address);
        const std::int32_t length = text.GetLength();
        *m_symbolArchive << frame;
        *m_symbolArchive << length;
        m_symbolArchive->save_binary(static_cast<const char*>(text),
                                     static_cast<std::size_t>(length));
    }
}

boost::shared_ptr<CAllocationDatabase> CAllocationDatabase::CreateCache(const std::string& path)
{
    return CreateStore(path, MemoryLoggingMode::Cache, false);
}

namespace
{

// A failed stream reports position -1 and counts as having nothing left. With 100 bytes in the
// file and the position at 88, 12 are left, so a length of 13 is refused.
std::int64_t BytesLeft(std::istream& stream, std::int64_t fileSize)
{
    const std::streamoff position = stream.tellg();
    return position < 0 ? 0 : fileSize - static_cast<std::int64_t>(position);
}

// Leaves the stream at its start, where CheckSignatureLength expects it.
std::int64_t FileSize(std::istream& stream)
{
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    return size < 0 ? 0 : static_cast<std::int64_t>(size);
}

// Boost's reader sizes a string by the archive's first 8 bytes before it can compare the
// signature, so a damaged length would ask for any amount of memory: anything but the
// signature's own length is refused first, as the header check would refuse it.
void CheckSignatureLength(std::istream& stream)
{
    std::uint64_t length = 0;
    stream.read(reinterpret_cast<char*>(&length), sizeof length);
    // A file shorter than 8 bytes fails the read and is refused in the same way. The signature has
    // 22 characters, so just the length 22 passes.
    if (!stream || length != std::strlen(boost::archive::BOOST_ARCHIVE_SIGNATURE()))
        throw boost::archive::archive_exception(
            boost::archive::archive_exception::invalid_signature);
    // Back to the start, because the archive reads the whole header again itself.
    stream.seekg(0, std::ios::beg);
}

} // namespace

// Replays a cache log into a new database beside it: for "run.log" it reads "run.log.sym", then
// "run.log", and writes "run.log.sqlite", replacing an older one. Missing files and bad headers
// give an empty pointer, while a damaged tail keeps what came before it.
boost::shared_ptr<CAllocationDatabase> CAllocationDatabase::OpenCache(const std::string& path,
                                                                      bool journal)
{
    try
    {
        const auto resolver = boost::make_shared<ReplaySymbolResolver>();
        boost::shared_ptr<CAllocationDatabase> database = Create(path + ".sqlite", journal);
        // Create also returns an object when the database could not be made, so both tests are
        // needed.
        if (!database || !database->IsOpen())
            return {};
        // Replaces the resolver of the running process that Create installed. It has to happen
        // before anything is written through this database.
        database->SetSymbolResolver(resolver);

        std::ifstream symbolFile(path + ".sym", std::ios::in | std::ios::binary);
        if (!symbolFile)
            throw std::runtime_error("bad input file");
        const std::int64_t symbolFileSize = FileSize(symbolFile);
        // This check and the archive's constructor stand outside the inner try, so a bad header
        // fails the whole call instead of passing for an empty file.
        CheckSignatureLength(symbolFile);
        {
            boost::archive::binary_iarchive archive(symbolFile);
            try
            {
                // The loop has no count to go by: it ends when the archive throws at the end of
                // the file, or at a length that cannot be right.
                for (;;)
                {
                    std::uint64_t address = 0;
                    std::int32_t length = 0;
                    archive >> address;
                    archive >> length;
                    // A length the rest of the file cannot hold is damage: reading ends there.
                    if (length < 0 || length > BytesLeft(symbolFile, symbolFileSize))
                        break;
                    // The extra byte stays zero and ends the text, so buffer.data() is a valid C
                    // string even for length 0.
                    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
                    if (length > 0)
                        archive.load_binary(buffer.data(), static_cast<std::size_t>(length));
                    const void* frame = reinterpret_cast<const void*>(address);
                    // The symbol goes to the table and to the resolver: the row is for readers of
                    // the database, and the resolver entry makes HasSymbol true, so the frame is
                    // not looked up again.
                    database->ProcessSymbol(frame, buffer.data());
                    resolver->AddSymbol(frame, CString(buffer.data()));
                }
            }
            catch (...)
            {
                // The end of the file, or a damaged tail: what was read stays.
            }
        }

        std::ifstream recordFile(path, std::ios::in | std::ios::binary);
        if (!recordFile)
            throw std::runtime_error("bad input file");
        CheckSignatureLength(recordFile);
        // Keyed by the complete list of frames, so equal stacks share one entry however often they
        // occur in the log.
        std::map<std::vector<std::uint64_t>, std::int64_t> stacks;
        FrameCounts frames;
        AllocationRecordSet live;
        {
            boost::archive::binary_iarchive archive(recordFile);
            try
            {
                for (;;)
                {
                    // A new record for each pass, so nothing of the previous one is carried over.
                    // AggregateRecord runs after the whole record was read.
                    AllocationRecord record;
                    archive >> record;
                    AggregateRecord(record, stacks, frames, live);
                }
            }
            catch (...)
            {
                // As for the symbols; a record read only in part is dropped.
            }
        }
        // Records are gathered in memory first and handed over together, after the reading has
        // ended for whatever reason. If this throws, the caller gets an empty pointer.
        WriteAggregates(*database, stacks, frames, live);
        return database;
    }
    catch (...)
    {
    }
    return {};
}

} // namespace Orvane::Memory
