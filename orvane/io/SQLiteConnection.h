// sqlite::connection: the owner of one open SQLite database handle.
#pragma once

#include "orvane/Export.h"

#include <string>

struct sqlite3;

namespace sqlite
{

/// One database handle, opened by the constructor and closed by the destructor. Commands made
/// on it keep a reference, so it must outlive them.
/// Not thread-safe: a connection and its commands and results are used by one thread at a time.
class ORVANE_API connection
{
public:
    /// Opens the file (a UTF-8 path) with `sqlite3_open_v2` and the library's open flags as
    /// given; `vfs` names a file layer, null for the library's default.
    /// Throws sqlite::database_exception "Could not open database" when the library refuses
    /// (the library's own message is dropped with the handle it may have made).
    connection(const std::string& path, int flags, const char* vfs = nullptr);
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;
    /// Closes the handle; a failing close is dropped and the handle stays with the library.
    virtual ~connection();

    /// Throws sqlite::database_exception "Database is not open." when no handle is held.
    void check_open() const;
    /// `check_open`, then `sqlite3_close`; the handle becomes null on success.
    /// Throws sqlite::database_exception with the library's message when the close fails (for
    /// instance while statements are still live); the handle is kept then.
    void close();
    /// The library's handle, null when not open.
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

} // namespace sqlite
