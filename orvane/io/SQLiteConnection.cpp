// sqlite::connection: the owner of one open SQLite database handle.
#include "orvane/io/SQLiteConnection.h"

#include "orvane/io/SQLiteException.h"

#include <sqlite3.h>

namespace sqlite
{

connection::connection(const std::string& path, int flags, const char* vfs)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, vfs) != SQLITE_OK)
    {
        // The library may hand back a handle that holds only the error; it is ours to close.
        sqlite3_close(db);
        throw database_exception("Could not open database");
    }
    m_db = db;
}

connection::~connection()
{
    try
    {
        close();
    }
    catch (...)
    {
    }
}

void connection::check_open() const
{
    if (m_db == nullptr)
        throw database_exception("Database is not open.");
}

void connection::close()
{
    check_open();
    if (sqlite3_close(m_db) != SQLITE_OK)
        throw database_exception(sqlite3_errmsg(m_db));
    m_db = nullptr;
}

} // namespace sqlite
