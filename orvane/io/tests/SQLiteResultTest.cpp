// Tests of sqlite::result: column reads, NULL columns, blob copies and rows.
#include "orvane/io/SQLiteResult.h"

#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteException.h"
#include "orvane/io/SQLiteQuery.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::TempDir;

// SQLITE_OPEN_NOMUTEX drops SQLite's lock on the connection, so each connection must stay on one
// thread at a time, as it does in these tests.
constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// The table is written by Debian's sqlite3 shell, not by our classes.
class SQLiteResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_dir.File("rows.db");
        // Double quotes hand the SQL to the shell as one argument, which leaves single quotes free
        // for the SQL literals. A dollar sign, backtick or double quote added to the statements
        // would be taken by the shell.
        const std::string line = "sqlite3 '" + m_file +
                                 "' \"CREATE TABLE t(id INTEGER, s TEXT, b BLOB); "
                                 "INSERT INTO t VALUES(1, 'one', x'00010203'); "
                                 "INSERT INTO t VALUES(NULL, NULL, NULL); "
                                 "INSERT INTO t VALUES(9000000000, 'a' || char(0) || 'b', x'');\"";
        // A fatal failure in SetUp makes gtest skip the test body, so no test reads a table that
        // was not written.
        ASSERT_EQ(std::system(line.c_str()), 0);
    }
    TempDir m_dir;
    std::string m_file;
};

TEST_F(SQLiteResultTest, ReadsEveryRowAndColumn)
{
    sqlite::connection con(m_file, kCreate);
    // NULL >= 1 is not true in SQL, so the second row gets in through IS NULL. The checks below
    // rely on insertion order, which ORDER BY rowid gives.
    sqlite::query select(con, "SELECT id, s, b FROM t WHERE id IS NULL OR id >= ? ORDER BY rowid;");
    select.bind(1);
    ASSERT_TRUE(select.step());
    const auto row = select.get_result();
    EXPECT_EQ(row->get_column_count(), 3);

    EXPECT_EQ(row->get_int(0), 1);
    EXPECT_EQ(row->get_string(1), "one");
    ASSERT_EQ(row->get_blob_size(2), 4u);
    unsigned char exact[4] = {};
    row->get_blob(2, exact, sizeof exact);
    EXPECT_EQ(std::vector<unsigned char>(exact, exact + 4),
              (std::vector<unsigned char>{0, 1, 2, 3}));
    // Four bytes do not fit into three. The 9 that survives shows that the size is checked before
    // copying, since the blob's first byte is 0.
    unsigned char shorter[3] = {9, 9, 9};
    try
    {
        row->get_blob(2, shorter, sizeof shorter);
        ADD_FAILURE() << "no exception";
    }
    catch (const sqlite::buffer_too_small_exception& e)
    {
        EXPECT_STREQ(e.what(), "buffer too small");
    }
    EXPECT_EQ(shorter[0], 9);

    // The same row object moves on to the next record; its getters then read the new values.
    ASSERT_TRUE(row->next_row());
    EXPECT_EQ(row->get_string(0), "NULL");
    EXPECT_EQ(row->get_string(1), "NULL");
    EXPECT_EQ(row->get_int(0), 0);
    EXPECT_EQ(row->get_int64(0), 0);
    EXPECT_EQ(row->get_blob_size(2), 0u);
    unsigned char untouched[2] = {7, 7};
    row->get_blob(2, untouched, sizeof untouched);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[1], 7);

    ASSERT_TRUE(row->next_row());
    // 9000000000 is above 2147483647, the largest 32-bit int, so this value needs the 64-bit
    // getter.
    EXPECT_EQ(row->get_int64(0), 9000000000);
    EXPECT_EQ(row->get_string(1), "a"); // up to the first zero byte
    // An empty blob and a NULL both report size 0, so the size alone does not tell them apart.
    EXPECT_EQ(row->get_blob_size(2), 0u);

    EXPECT_FALSE(row->next_row());
}

TEST_F(SQLiteResultTest, ColumnIndexOutOfRange)
{
    sqlite::connection con(m_file, kCreate);
    sqlite::query select(con, "SELECT id, s, b FROM t;");
    ASSERT_TRUE(select.step());
    const auto row = select.get_result();
    // Valid indexes are 0 to 2: 3 is the first one past the end and -1 lies below the start.
    // ADD_FAILURE does not leave the function, so both are tried.
    for (const int index : {3, -1})
    {
        SCOPED_TRACE(index);
        try
        {
            row->get_int(index);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), "no such column index");
        }
    }
}

TEST_F(SQLiteResultTest, ResultOfAFinalizedQueryRefusesReads)
{
    sqlite::connection con(m_file, kCreate);
    sqlite::query select(con, "SELECT id FROM t;");
    ASSERT_TRUE(select.step());
    const auto row = select.get_result();
    // The row is still held when its statement goes away; a read must then raise instead of
    // passing a finalized statement to SQLite.
    select.finalize();
    try
    {
        row->get_int(0);
        ADD_FAILURE() << "no exception";
    }
    catch (const sqlite::database_exception& e)
    {
        EXPECT_STREQ(e.what(), "command was not prepared or is invalid");
    }
}

} // namespace
