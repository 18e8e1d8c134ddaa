// sqlite::command and sqlite::execute: one prepared statement on a connection.
#pragma once

#include "orvane/Export.h"

#include <boost/noncopyable.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3_stmt;

namespace sqlite
{

class connection;

/// One statement, prepared from the first statement of its SQL text when constructed (the rest
/// of the text is ignored) and finalized when destroyed. Each `bind` binds the next parameter,
/// starting at 1 after construction and after every `reset`.
/// Every operation first checks that the connection is open and the statement prepared:
/// sqlite::database_exception "Database is not open." or "command was not prepared or is
/// invalid".
/// Not thread-safe: one thread at a time, together with its connection.
class ORVANE_API command : private boost::noncopyable
{
public:
    /// Keeps the connection (which must outlive the command) and the text, and prepares it with
    /// `sqlite3_prepare_v2`.
    /// Throws sqlite::database_exception "Database is not open." or the library's message when
    /// the text does not prepare (for instance "no such table: X").
    command(connection& con, const std::string& sql);
    /// Finalizes; a failure is dropped.
    virtual ~command();

    /// Throws sqlite::database_exception as described for the class.
    void check_valid() const;

    /// Binds SQL NULL to the next parameter.
    /// Throws sqlite::database_exception with the library's message (for instance "column index
    /// out of range" past the last parameter); the bind index stays increased.
    void bind();
    /// Binds a 32-bit integer to the next parameter; throws as `bind()`.
    void bind(int value);
    /// Binds a 64-bit integer to the next parameter; throws as `bind()`.
    void bind(std::int64_t value);
    /// Binds a copy of the text to the next parameter; throws as `bind()`.
    void bind(const std::string& value);
    /// Binds a copy of `size` bytes (the full 64-bit length) to the next parameter; a null
    /// pointer with size 0 stores SQL NULL. Throws as `bind()`; a blob longer than the library's
    /// length limit gives "string or blob too big".
    void bind(const void* data, std::size_t size);

    /// One step: true when a row is current, false when the statement is done.
    /// Throws sqlite::database_misuse_exception on the library's misuse code and
    /// sqlite::database_exception on any other error, both with the library's message.
    bool step();
    /// Resets the statement (its result is not looked at); the next bind is parameter 1 again.
    /// Bound values stay until bound again.
    void reset();
    /// Finalizes the statement; it becomes null (the library frees it whatever it answers).
    /// Throws sqlite::database_exception with the library's message when the library answers an
    /// error (that of the statement's last failed step).
    void finalize();

    /// The number of the parameter bound last.
    int bind_index() const { return m_bindIndex; }
    const std::string& sql() const { return m_sql; }

protected:
    connection& m_connection;
    std::string m_sql;
    sqlite3_stmt* m_statement = nullptr;
    int m_bindIndex = 0;

private:
    void prepare();
    void checkBind(int rc);
};

/// A command run for its effect (one `step`).
/// Not thread-safe, as sqlite::command.
class ORVANE_API execute : public command
{
public:
    /// As sqlite::command's constructor.
    execute(connection& con, const std::string& sql);
    ~execute() override;
};

} // namespace sqlite
