// Tests of the allocation database: the schema as the sqlite3 shell prints it, the per-depth
// statements, opening and its error log, the Allocations changes and the call-stack rows.
#include "orvane/diagnostics/AllocationDatabase.h"

#include "orvane/io/SQLiteConnection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "DiagnosticsTestSupport.h"
#include "TempDir.h"

namespace
{

using Orvane::Memory::CAllocationDatabase;
using Orvane::Test::MakeRecord;
using Orvane::Test::QueryRows;
using Orvane::Test::QueryValue;
using Orvane::Test::ReadFile;

// Checks the allocation database through its file: tests create or open one, hand it made-up
// records, and read the rows back with queries of their own or the sqlite3 shell. Many failures
// are not thrown but written to an .error.log file beside the database, so the log is compared as
// well. Call stacks are stored in fifty frame columns, and unused ones are NULL, which shapes the
// expected schema, the statements and the duplicate rules. Small helpers build the column lists
// and the stacks of consecutive addresses.
std::string Columns(const char* suffix)
{
    std::string text;
    // Columns("") gives "frame0, frame1" and so on up to frame49, with the suffix after every name
    // and no comma before the first.
    for (int k = 0; k < 50; ++k)
        text += (k ? ", frame" : "frame") + std::to_string(k) + suffix;
    return text;
}

// Builds a stack of consecutive addresses: Stack(3) is 0x5000, 0x5001, 0x5002. Depth 0 gives an
// empty stack, and with the same base a shorter stack is a prefix of a longer one.
std::vector<std::uint64_t> Stack(std::size_t depth, std::uint64_t base = 0x5000)
{
    std::vector<std::uint64_t> frames;
    for (std::size_t i = 0; i < depth; ++i)
        frames.push_back(base + i);
    return frames;
}

TEST(AllocationDatabase, SchemaAsTheShellPrintsIt)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("a.db");
    // Create must replace an existing file, even one that is no database.
    Orvane::Test::WriteFile(path, "not a database");
    {
        // The scope drops this handle before the shell reads the file.
        const auto db = CAllocationDatabase::Create(path, true);
        ASSERT_TRUE(db && db->IsOpen());
        EXPECT_EQ(db->GetVersion(), 1u);
    }
    const auto result =
        Orvane::Test::RunProcess({Orvane::Test::Peer("/usr/bin/sqlite3"), path, ".schema"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The sqlite_sequence table is SQLite's own, made because CallStacks uses AUTOINCREMENT. The
    // shell prints the stored statements as written, so even a changed space fails here.
    EXPECT_EQ(result.out,
              "CREATE TABLE FileHeader(attribute TEXT PRIMARY KEY, value TEXT);\n"
              "CREATE TABLE FrameSymbols(frame INTEGER PRIMARY KEY ON CONFLICT IGNORE, symbol "
              "TEXT, allocations INTEGER DEFAULT 0, deallocations INTEGER DEFAULT 0, "
              "reallocations INTEGER DEFAULT 0);\n"
              "CREATE TABLE CallStacks(id INTEGER PRIMARY KEY AUTOINCREMENT, " +
                  Columns(" INTEGER") + ", events INTEGER, UNIQUE(" + Columns("") +
                  ") ON CONFLICT IGNORE);\n"
                  "CREATE TABLE sqlite_sequence(name,seq);\n"
                  "CREATE TABLE Allocations(id INTEGER PRIMARY KEY, callStackID INTEGER, pBlock "
                  "INTEGER, size INTEGER, checkpoint INTEGER, FOREIGN KEY(callStackID) "
                  "REFERENCES CallStacks(id), UNIQUE(pBlock) ON CONFLICT IGNORE);\n");
    EXPECT_EQ(QueryRows(path, "SELECT * FROM FileHeader"),
              (std::vector<std::vector<std::string>>{{"Version", "1"}}));
    for (const char* table : {"FrameSymbols", "CallStacks", "Allocations"})
        EXPECT_EQ(QueryValue(path, std::string("SELECT count(*) FROM ") + table), "0") << table;
    // WAL mode is recorded in the file itself, so a new connection still reports it.
    EXPECT_EQ(QueryValue(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(ReadFile(path + ".error.log"), "");
}

TEST(AllocationDatabase, PerDepthStatements)
{
    EXPECT_EQ(CAllocationDatabase::CallStackInsertText(1),
              "INSERT INTO CallStacks (frame0,events) VALUES (?,?);");
    EXPECT_EQ(CAllocationDatabase::CallStackInsertText(2),
              "INSERT INTO CallStacks (frame0, frame1,events) VALUES (?,?,?);");
    // Depth 50 needs 51 marks: fifty for the frames, and the one for events that the expected text
    // adds at the end.
    std::string marks = "?";
    for (int i = 1; i < 50; ++i)
        marks += ",?";
    EXPECT_EQ(CAllocationDatabase::CallStackInsertText(50),
              "INSERT INTO CallStacks (" + Columns("") + ",events) VALUES (" + marks + ",?);");
    // The lookup names all fifty columns and requires those past the depth to be NULL. Without
    // that, a stack of depth 2 would also match deeper stacks that begin with the same two frames.
    const auto select = [](int depth)
    {
        std::string text = "SELECT id FROM CallStacks WHERE ";
        for (int k = 0; k < 50; ++k)
            text +=
                (k ? " and frame" : "frame") + std::to_string(k) + (k < depth ? "=?" : " ISNULL");
        return text + ";";
    };
    EXPECT_EQ(CAllocationDatabase::CallStackSelectText(1).substr(0, 60),
              "SELECT id FROM CallStacks WHERE frame0=? and frame1 ISNULL a");
    for (int depth : {1, 2, 50})
        EXPECT_EQ(CAllocationDatabase::CallStackSelectText(depth), select(depth)) << depth;
    // Compares the lambda with literal text, so that a mistake in it cannot go unnoticed by the
    // comparisons above.
    EXPECT_EQ(select(2).substr(0, 72),
              "SELECT id FROM CallStacks WHERE frame0=? and frame1=? and frame2 ISNULL ");
}

TEST(AllocationDatabase, MissingFolderGivesADatabaseThatIsNotOpen)
{
    Orvane::Test::TempDir dir;
    const auto db = CAllocationDatabase::Create(dir.File("missing/a.db"), false);
    // Create still returns an object when the file cannot be made, so callers have to test IsOpen
    // and not just the pointer.
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->IsOpen());
    // Records handed to it are dropped without a crash.
    db->Insert(MakeRecord(1, 0x10, {1, 2}, 0));
    // Unlike Insert, ProcessSymbol reports the missing connection by throwing.
    EXPECT_THROW(db->ProcessSymbol(nullptr, "x"), std::exception);
}

TEST(AllocationDatabase, OpenReadsTheVersionAndAppendsToTheErrorLog)
{
    struct Case
    {
        const char* name;
        const char* value;
        std::uint32_t version;
        bool logged;
    };
    // A sign is accepted, and -1 wraps around to 2^32 - 1 = 4294967295. A value that does not fit,
    // such as 2^32, or is no number gives version 1 and a line in the log.
    const Case cases[] = {
        {"plain", "1", 1, false},
        {"plus sign", "+7", 7, false},
        {"minus sign", "-1", 4294967295u, false},
        {"largest", "4294967295", 4294967295u, false},
        {"too large", "4294967296", 1, true},
        {"letters", "x", 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvane::Test::TempDir dir;
        const std::string path = dir.File("a.db");
        // The result is not kept, so this handle is gone before the shell changes the file.
        CAllocationDatabase::Create(path, false);
        // Gives the log a known first line, so the checks below can tell whether Open kept it and
        // added to it.
        std::ofstream(path + ".error.log") << "from the run\n";
        {
            const auto writer = Orvane::Test::RunProcess(
                {Orvane::Test::Peer("/usr/bin/sqlite3"), path,
                 std::string("UPDATE FileHeader SET value='") + c.value + "';"});
            ASSERT_EQ(writer.exitCode, 0) << writer.err;
        }
        const auto db = CAllocationDatabase::Open(path);
        ASSERT_TRUE(db && db->IsOpen());
        EXPECT_EQ(db->GetVersion(), c.version);
        const std::string log = ReadFile(path + ".error.log");
        EXPECT_EQ(log.rfind("from the run\n", 0), 0u);
        // The known first line is 13 bytes long with its newline, so a longer log means that Open
        // added something.
        EXPECT_EQ(log.size() > 13, c.logged) << log;
        // Read-only: nothing can be written through it.
        db->Insert(MakeRecord(1, 0x10, {1}, 0));
        EXPECT_EQ(QueryValue(path, "SELECT count(*) FROM Allocations"), "0");
    }
}

TEST(AllocationDatabase, OpenOfMissingFileOrTableIsLogged)
{
    Orvane::Test::TempDir dir;
    const auto missing = CAllocationDatabase::Open(dir.File("none.db"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->IsOpen());
    // Opening a file that does not exist reports an error and leaves the object closed.
    EXPECT_EQ(ReadFile(dir.File("none.db.error.log")), "Could not open database\n");

    const auto shell = Orvane::Test::RunProcess(
        {Orvane::Test::Peer("/usr/bin/sqlite3"), dir.File("other.db"), "CREATE TABLE t(x);"});
    ASSERT_EQ(shell.exitCode, 0);
    const auto other = CAllocationDatabase::Open(dir.File("other.db"));
    ASSERT_TRUE(other && other->IsOpen());
    // A database without the header table still opens. The version falls back to 1 and SQLite's
    // own message goes to the log.
    EXPECT_EQ(other->GetVersion(), 1u);
    EXPECT_EQ(ReadFile(dir.File("other.db.error.log")), "no such table: FileHeader\n");
}

// Walks one database through allocations, moves and frees. Of the four blocks inserted or moved
// to, 0x100 is freed and 0x200 becomes 0x300, which leaves the rows of 0x300 and 0x400.
TEST(AllocationDatabase, AllocationRowsFollowTheEvents)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("a.db");
    const auto db = CAllocationDatabase::Create(path, false);
    ASSERT_TRUE(db && db->IsOpen());
    *db& MakeRecord(1, 0x100, Stack(50), 10)         // stack 1
        & MakeRecord(1, 0x100, Stack(50), 11)        // same block again: ignored
        & MakeRecord(1, 0x200, Stack(3), 12)         // stack 2
        & MakeRecord(2, 0x300, Stack(50), 13, 0x200) // moves block 0x200's row
        & MakeRecord(2, 0x400, {}, 14, 0x999)        // no row for the old block: a new row
        & MakeRecord(3, 0x100, Stack(2), 15)         // freed
        & MakeRecord(3, 0x555, Stack(2), 16)         // never allocated
        & MakeRecord(9, 0x600, Stack(2), 17);        // unknown code: nothing
    const auto rows = QueryRows(path, "SELECT id, callStackID, pBlock, size, checkpoint FROM "
                                      "Allocations ORDER BY pBlock");
    ASSERT_EQ(rows.size(), 2u);
    // The move updates the row in place: it keeps id 12 from the first allocation but takes the
    // new block 0x300 = 768, the stack and the size of record 13. A cache replay differs, giving
    // the moved block a new id.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"12", "1", "768", "112", "1"}));
    EXPECT_EQ(rows[1][1], "NULL");
    EXPECT_EQ(rows[1][2], "1024");
    // A move whose old block is unknown inserts a row whose id is not its sequence number.
    EXPECT_NE(rows[1][0], "14");
    EXPECT_EQ(ReadFile(path + ".error.log"), "");
}

TEST(AllocationDatabase, CallStackRowsByDepth)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("a.db");
    const auto db = CAllocationDatabase::Create(path, false);
    ASSERT_TRUE(db && db->IsOpen());
    struct Case
    {
        const char* name;
        std::size_t depth;
        std::string rows;
    };
    // A stack shorter than 50 frames never matches the NULL-distinct UNIQUE constraint.
    const Case cases[] = {{"49 frames twice", 49, "2"}, {"50 frames twice", 50, "1"}};
    std::uint64_t sequence = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The base depends on the depth, so the two cases share no address: 49 frames start at
        // 0xc100 and 50 frames at 0xc200.
        const auto frames = Stack(c.depth, 0x9000 + c.depth * 0x100);
        db->Insert(MakeRecord(1, 0x1000 + sequence, frames, sequence));
        ++sequence;
        db->Insert(MakeRecord(1, 0x1000 + sequence, frames, sequence));
        ++sequence;
        // The deepest frame's column and address single out this stack: frame48 for 49 frames,
        // frame49 for 50.
        const std::string frameColumn = "frame" + std::to_string(c.depth - 1);
        EXPECT_EQ(QueryValue(path, "SELECT count(*) FROM CallStacks WHERE " + frameColumn + " = " +
                                       std::to_string(frames.back())),
                  c.rows);
        // Both records point at the first row.
        EXPECT_EQ(QueryValue(path, "SELECT count(DISTINCT callStackID) FROM Allocations WHERE "
                                   "id >= " +
                                       std::to_string(sequence - 2)),
                  "1");
    }
    // Stacks without a statement keep their record, with no stack id.
    db->Insert(MakeRecord(1, 0x7000, {}, 100));
    // The statements cover 1 to 50 frames, so an empty stack and one of 51 both store NULL as
    // their stack id.
    db->Insert(MakeRecord(1, 0x7001, Stack(51), 101));
    EXPECT_EQ(QueryRows(path, "SELECT callStackID FROM Allocations WHERE id >= 100"),
              (std::vector<std::vector<std::string>>{{"NULL"}, {"NULL"}}));
    // Every address has one symbol row, made once even though the stacks repeat.
    EXPECT_EQ(QueryValue(path, "SELECT count(*) FROM FrameSymbols"), "99");
    // 49408 is 0xc100, the first frame of the 49-frame stack. Its text is the address in
    // hexadecimal.
    EXPECT_EQ(QueryValue(path, "SELECT symbol FROM FrameSymbols WHERE frame = 49408"), "0xc100");
}

TEST(AllocationDatabase, SharedAddressGetsOneSymbolRowAndFailuresAreLogged)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("a.db");
    const auto db = CAllocationDatabase::Create(path, false);
    ASSERT_TRUE(db && db->IsOpen());
    db->Insert(MakeRecord(1, 0x10, {0x1, 0x2}, 0));
    db->Insert(MakeRecord(1, 0x20, {0x2, 0x3}, 1));
    // Two stacks of two frames share address 0x2, which leaves three distinct rows.
    EXPECT_EQ(QueryValue(path, "SELECT count(*) FROM FrameSymbols"), "3");
    // The address already has a row, and the key ignores conflicts, so the first text stays.
    db->ProcessSymbol(reinterpret_cast<const void*>(0x2), "second text");
    EXPECT_EQ(QueryValue(path, "SELECT symbol FROM FrameSymbols WHERE frame = 2"), "0x2");

    // A failing step (the table is gone) leaves no stack id and one line per failure.
    {
        // Drops the table from another process while the database is still open here, so the
        // failure comes up only in the next Insert.
        const auto shell = Orvane::Test::RunProcess(
            {Orvane::Test::Peer("/usr/bin/sqlite3"), path, "DROP TABLE CallStacks;"});
        ASSERT_EQ(shell.exitCode, 0) << shell.err;
    }
    db->Insert(MakeRecord(1, 0x30, {0x4}, 2));
    const std::string log = ReadFile(path + ".error.log");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    // The allocation itself must still be recorded: block 0x30 = 48 has a row, only without a
    // stack.
    EXPECT_EQ(QueryValue(path, "SELECT count(*) FROM Allocations WHERE pBlock = 48 AND "
                               "callStackID ISNULL"),
              "1")
        << log;
}

TEST(AllocationDatabase, IntegrityAfterManyRecords)
{
    // In memory where the system has a folder for it: the test is about the file's integrity,
    // not the disk's speed.
    Orvane::Test::TempDir dir;
    // mkdtemp replaces the X characters in place, so this has to be a writable array, and it holds
    // the real folder name afterwards.
    char shm[] = "/dev/shm/orvane-integrity-XXXXXX";
    const bool inMemory = access("/dev/shm", W_OK) == 0 && mkdtemp(shm) != nullptr;
    const std::string path = inMemory ? std::string(shm) + "/a.db" : dir.File("a.db");
    // Removes the folder when the test ends, also after a failed ASSERT. It is declared before the
    // database block, so the handle there is dropped first.
    struct RemoveFolder
    {
        bool active;
        std::string folder;
        ~RemoveFolder()
        {
            if (active)
                Orvane::Test::RunProcess({"/bin/rm", "-rf", folder});
        }
    } removeFolder{inMemory, shm};
    {
        const auto db = CAllocationDatabase::Create(path, true);
        ASSERT_TRUE(db && db->IsOpen());
        for (std::uint64_t i = 0; i < 100000; ++i)
        {
            // Depths run from 1 to 7 and each shifts the base address, so the loop keeps reusing
            // the same seven stacks.
            const std::uint64_t depth = 1 + i % 7;
            // Every third record frees its predecessor's block: i = 2 frees 0x1010, which i = 1
            // allocated.
            const bool free = i % 3 == 2; // frees the block allocated just before
            db->Insert(MakeRecord(free ? 3 : 1, 0x1000 + (free ? i - 1 : i) * 16,
                                  Stack(depth, 0x400000 + depth), i));
        }
        // Adds one stack of full depth, with a block below the loop's range and a sequence number
        // not used before.
        db->Insert(MakeRecord(1, 0x10, Stack(50), 100000));
        db->Vacuum();
    }
    EXPECT_EQ(QueryValue(path, "PRAGMA integrity_check"), "ok");
    // The loop makes 66667 allocations and 33333 frees, which leaves 33334 rows, and the record
    // after it makes 33335.
    EXPECT_EQ(QueryValue(path, "SELECT count(*) FROM Allocations"), "33335");
}

} // namespace
