// Tests of the SQLite access classes: opening, preparing, binding, stepping and their failures.
#include "orvane/io/SQLiteConnection.h"

#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteException.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::TempDir;

// SQLITE_OPEN_CREATE lets a test start from an empty folder; kReadOnly lacks it, so opening a
// missing file fails instead of making one. SQLITE_OPEN_NOMUTEX drops the library's own lock on
// the connection, so a connection opened with these flags must not be used by two threads at once.
constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr int kReadOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

// One step is enough for statements that return no rows, such as CREATE TABLE and INSERT. Text
// after the first statement is not run. Bad SQL throws from the constructor, a broken constraint
// from step().
void RunSql(sqlite::connection& con, const std::string& sql)
{
    sqlite::execute command(con, sql);
    command.step();
}

// The independent reader: Debian's sqlite3 shell.
std::string Shell(const std::string& file, const std::string& sql)
{
    // The file name stands in single quotes and the SQL in double quotes, so the SQL may hold
    // single quotes but no bare double quote, dollar sign or backquote. Error text is redirected
    // into the same output, where a failed comparison shows it.
    const std::string out = file + ".out";
    const std::string line = "sqlite3 '" + file + "' \"" + sql + "\" > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return Orvane::Test::ReadFile(out);
}

// Turns the outcome of an action into text, so that one EXPECT_EQ checks both the exception's type
// and its message. The wanted type is caught first, because the std::exception handler would also
// take types derived from it. Another exception gets a prefix, so it cannot pass for the expected
// message.
template <typename Exception>
std::string Thrown(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Exception& e)
    {
        return e.what();
    }
    catch (const std::exception& e)
    {
        return std::string("other exception: ") + e.what();
    }
    return "nothing thrown";
}

TEST(SQLiteConnection, OpenFailures)
{
    TempDir dir;
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { sqlite::connection(dir.Path(), kCreate); }),
              "Could not open database");
    EXPECT_EQ(Thrown<sqlite::database_exception>(
                  [&] { sqlite::connection(dir.File("missing.db"), kReadOnly); }),
              "Could not open database");
    // The path and flags would create a database here, so the unknown VFS name alone makes the
    // open fail.
    EXPECT_EQ(Thrown<sqlite::database_exception>(
                  [&] { sqlite::connection(dir.File("x.db"), kCreate, "no-such-vfs"); }),
              "Could not open database");
}

TEST(SQLiteConnection, ClosedConnectionRefusesUse)
{
    TempDir dir;
    sqlite::connection con(dir.File("a.db"), kCreate);
    sqlite::query select(con, "SELECT 1;");
    // Finalized before con.close(), because a live statement would make the close fail.
    select.finalize();
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { select.step(); }),
              "command was not prepared or is invalid");
    con.close();
    EXPECT_EQ(con.handle(), nullptr);
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { con.check_open(); }),
              "Database is not open.");
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { sqlite::execute(con, "SELECT 1;"); }),
              "Database is not open.");
    // With the connection open, this finalized query reported its own state. Now the closed
    // database is reported instead, so the connection is checked before the statement.
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { select.step(); }), "Database is not open.");
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { con.close(); }), "Database is not open.");
}

TEST(SQLiteConnection, CloseWithLiveStatementFailsAndKeepsTheHandle)
{
    TempDir dir;
    sqlite::connection con(dir.File("a.db"), kCreate);
    {
        // The end of the block destroys this query and so finalizes it, which lets the second
        // close() succeed.
        sqlite::query live(con, "SELECT 1;");
        EXPECT_EQ(Thrown<sqlite::database_exception>([&] { con.close(); }),
                  "unable to close due to unfinalized statements or unfinished backups");
        EXPECT_NE(con.handle(), nullptr);
        EXPECT_TRUE(live.step()); // the handle is still usable
    }
    con.close();
    EXPECT_EQ(con.handle(), nullptr);
}

// Each row: what is run, the exception's text.
struct FailureCase
{
    const char* name;
    // Runs against a new database that holds only the empty table t, so no row depends on an
    // earlier one.
    std::function<void(sqlite::connection&)> action;
    const char* text;
};

TEST(SQLiteCommand, FailuresReportTheLibrarysMessage)
{
    // The first two actions fail in the constructor, where the SQL is prepared, and so need no
    // step().
    const FailureCase cases[] = {
        {"bad SQL", [](sqlite::connection& c) { sqlite::execute(c, "SELEKT 1;"); },
         "near \"SELEKT\": syntax error"},
        {"missing table", [](sqlite::connection& c) { sqlite::query(c, "SELECT * FROM nope;"); },
         "no such table: nope"},
        {"bind past the last parameter",
         [](sqlite::connection& c)
         {
             // There is one placeholder: bind(1) fills parameter 1, and bind(2) moves on to
             // parameter 2, which does not exist.
             sqlite::execute insert(c, "INSERT INTO t VALUES(?);");
             insert.bind(1);
             insert.bind(2);
         },
         "column index out of range"},
        {"unique constraint",
         [](sqlite::connection& c)
         {
             RunSql(c, "INSERT INTO t VALUES(7);");
             RunSql(c, "INSERT INTO t VALUES(7);");
         },
         "UNIQUE constraint failed: t.a"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        TempDir dir;
        sqlite::connection con(dir.File("a.db"), kCreate);
        // INTEGER PRIMARY KEY makes a unique, so the second insert of 7 breaks the constraint.
        RunSql(con, "CREATE TABLE t(a INTEGER PRIMARY KEY);");
        EXPECT_EQ(Thrown<sqlite::database_exception>([&] { row.action(con); }), row.text);
    }
}

TEST(SQLiteCommand, FinalizeAfterAFailedStepReportsItAndDropsTheStatement)
{
    TempDir dir;
    sqlite::connection con(dir.File("a.db"), kCreate);
    RunSql(con, "CREATE TABLE t(a INTEGER PRIMARY KEY);");
    RunSql(con, "INSERT INTO t VALUES(1);");
    sqlite::execute duplicate(con, "INSERT INTO t VALUES(1);");
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { duplicate.step(); }),
              "UNIQUE constraint failed: t.a");
    // The library has freed the statement although it answers the step's error again; a second
    // finalize (here, or in the destructor) must not reach it.
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { duplicate.finalize(); }),
              "UNIQUE constraint failed: t.a");
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { duplicate.finalize(); }),
              "command was not prepared or is invalid");
    con.close(); // no statement is left open
}

TEST(SQLiteCommand, WriteOnReadOnlyConnectionGivesTheSpecificMessage)
{
    TempDir dir;
    {
        // The table is made through a writable connection first, since the read-only one can
        // create neither the file nor the table.
        sqlite::connection con(dir.File("a.db"), kCreate);
        RunSql(con, "CREATE TABLE t(a);");
    }
    sqlite::connection con(dir.File("a.db"), kReadOnly);
    // Preparing an INSERT works on a read-only connection; the refusal comes at step().
    sqlite::execute insert(con, "INSERT INTO t VALUES(1);");
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { insert.step(); }),
              "attempt to write a readonly database");
}

TEST(SQLiteCommand, ResetRebindsFromTheFirstParameter)
{
    TempDir dir;
    const std::string file = dir.File("a.db");
    {
        sqlite::connection con(file, kCreate);
        RunSql(con, "CREATE TABLE t(a, b);");
        sqlite::execute insert(con, "INSERT INTO t VALUES(?, ?);");
        insert.bind(1);
        insert.bind(std::string("one"));
        EXPECT_EQ(insert.bind_index(), 2);
        EXPECT_FALSE(insert.step());
        // reset() makes the statement runnable again and sends the next bind back to parameter 1,
        // but the library keeps the values already bound.
        insert.reset();
        EXPECT_EQ(insert.bind_index(), 0);
        // 2^40 is 1099511627776, which does not fit in 32 bits, so a narrowed value would show in
        // the shell's output.
        insert.bind(std::int64_t{1} << 40); // b keeps "one"
        EXPECT_FALSE(insert.step());
        insert.reset();
        // bind() without an argument binds NULL and still moves on, so the string after it lands
        // in b.
        insert.bind();
        insert.bind(std::string("it's \"quoted\""));
        insert.step();
    }
    EXPECT_EQ(Shell(file, "SELECT quote(a), quote(b) FROM t ORDER BY rowid;"),
              "1|'one'\n1099511627776|'one'\nNULL|'it''s \"quoted\"'\n");
}

TEST(SQLiteCommand, OnlyTheFirstOfTwoStatementsRuns)
{
    TempDir dir;
    const std::string file = dir.File("a.db");
    {
        sqlite::connection con(file, kCreate);
        // The library compiles one statement per prepare and leaves the rest of the text, so u is
        // never created.
        RunSql(con, "CREATE TABLE t(a); CREATE TABLE u(b);");
    }
    EXPECT_EQ(Shell(file, ".tables"), "t\n");
}

TEST(SQLiteCommand, StepOfAFinishedStatementRestartsIt)
{
    TempDir dir;
    sqlite::connection con(dir.File("a.db"), kCreate);
    // step() returns true for a row and false at the end, so the single row gives true, then
    // false, then true again.
    sqlite::query select(con, "SELECT 5;");
    EXPECT_TRUE(select.step());
    EXPECT_FALSE(select.step());
    EXPECT_TRUE(select.step()); // the library resets a done statement by itself
}

using LimitFunction = int (*)(sqlite3*, int, int);

TEST(SQLiteCommand, BlobOverTheLengthLimitIsRefused)
{
    // The library is already loaded with ours; its limit call is looked up there.
    const auto limit = reinterpret_cast<LimitFunction>(dlsym(RTLD_DEFAULT, "sqlite3_limit"));
    ASSERT_NE(limit, nullptr);
    TempDir dir;
    sqlite::connection con(dir.File("a.db"), kCreate);
    RunSql(con, "CREATE TABLE t(b BLOB);");
    // Lowers the limit for this connection to 1000 bytes, so a blob of 1001 is just too long and
    // no huge buffer is needed.
    limit(con.handle(), SQLITE_LIMIT_LENGTH, 1000);
    const std::vector<unsigned char> bytes(1001, 0xAB);
    sqlite::execute insert(con, "INSERT INTO t VALUES(?);");
    EXPECT_EQ(Thrown<sqlite::database_exception>([&] { insert.bind(bytes.data(), bytes.size()); }),
              "string or blob too big");
    // The position advances even when the library refuses the value. Without the reset() below,
    // the next bind would go to parameter 2 of a statement that has one.
    EXPECT_EQ(insert.bind_index(), 1);
    insert.reset();
    insert.bind(bytes.data(), 900); // the row with its header stays under the limit
    EXPECT_FALSE(insert.step());
}

TEST(SQLiteCommand, BlobLengthAboveFourGiBIsNotTruncated)
{
    // A length that an int would cut to 100 must be refused as a whole; the library checks the
    // length against its limit before it reads a byte.
    TempDir dir;
    sqlite::connection con(dir.File("a.db"), kCreate);
    RunSql(con, "CREATE TABLE t(b BLOB);");
    sqlite::execute insert(con, "INSERT INTO t VALUES(?);");
    const unsigned char byte = 0;
    // 2^32 + 100 keeps just 100 in its low 32 bits. Cut to that, the length would pass the limit
    // and the library would read 100 bytes from a one-byte variable.
    EXPECT_EQ(Thrown<sqlite::database_exception>(
                  [&] { insert.bind(&byte, (std::size_t{1} << 32) + 100); }),
              "string or blob too big");
}

} // namespace
