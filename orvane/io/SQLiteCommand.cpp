// sqlite::command and sqlite::execute: one prepared statement on a connection.
#include "orvane/io/SQLiteCommand.h"

#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteException.h"

#include <sqlite3.h>

namespace sqlite
{

command::command(connection& con, const std::string& sql) : m_connection(con), m_sql(sql)
{
    prepare();
}

command::~command()
{
    try
    {
        finalize();
    }
    catch (...)
    {
    }
}

void command::prepare()
{
    m_connection.check_open();
    if (m_statement != nullptr)
        finalize();
    // prepare_v2: a failing step then reports its own code and message ("attempt to write a
    // readonly database") instead of the generic "SQL logic error".
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_connection.handle(), m_sql.c_str(), -1, &statement, nullptr) !=
        SQLITE_OK)
    {
        sqlite3_finalize(statement);
        throw database_exception(sqlite3_errmsg(m_connection.handle()));
    }
    m_statement = statement;
}

void command::check_valid() const
{
    m_connection.check_open();
    if (m_statement == nullptr)
        throw database_exception("command was not prepared or is invalid");
}

void command::checkBind(int rc)
{
    if (rc != SQLITE_OK)
        throw database_exception(sqlite3_errmsg(m_connection.handle()));
}

void command::bind()
{
    check_valid();
    checkBind(sqlite3_bind_null(m_statement, ++m_bindIndex));
}

void command::bind(int value)
{
    check_valid();
    checkBind(sqlite3_bind_int(m_statement, ++m_bindIndex, value));
}

void command::bind(std::int64_t value)
{
    check_valid();
    checkBind(sqlite3_bind_int64(m_statement, ++m_bindIndex, value));
}

void command::bind(const std::string& value)
{
    check_valid();
    checkBind(sqlite3_bind_text64(m_statement, ++m_bindIndex, value.data(), value.size(),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
}

void command::bind(const void* data, std::size_t size)
{
    check_valid();
    // The full 64-bit length: the library refuses what exceeds its limit (SQLITE_TOOBIG) instead
    // of storing a truncated or negative length.
    checkBind(sqlite3_bind_blob64(m_statement, ++m_bindIndex, data, size, SQLITE_TRANSIENT));
}

bool command::step()
{
    check_valid();
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    if (rc == SQLITE_MISUSE)
        throw database_misuse_exception(sqlite3_errmsg(m_connection.handle()));
    throw database_exception(sqlite3_errmsg(m_connection.handle()));
}

void command::reset()
{
    check_valid();
    sqlite3_reset(m_statement);
    m_bindIndex = 0;
}

void command::finalize()
{
    check_valid();
    // The library frees the statement whatever it answers (a non-zero answer repeats the error of
    // the last failed step), so the pointer is dropped in both cases: keeping it would finalize
    // freed memory again.
    const int rc = sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (rc != SQLITE_OK)
        throw database_exception(sqlite3_errmsg(m_connection.handle()));
}

execute::execute(connection& con, const std::string& sql) : command(con, sql) {}
execute::~execute() = default;

} // namespace sqlite
