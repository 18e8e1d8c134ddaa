// sqlite::result: the columns of a query's current row.
#pragma once

#include "orvane/Export.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite
{

/// What a query hands to the results it makes: its handle and statement, the connection's
/// change count when the result was made, and callbacks into the query.
struct ORVANE_API result_construct_params_private
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int changes = 0;
    boost::function<void()> validity_check;
    boost::function<bool()> next_row;
};

/// The current row of a query, columns numbered from 0. Every getter first runs the query's
/// `check_valid` (so sqlite::database_exception "Database is not open." or "command was not
/// prepared or is invalid" can come from here), then throws std::out_of_range "no such column
/// index" for an index not below the column count. A NULL column reads as "NULL" text, 0, size
/// 0, and copies nothing as a blob.
/// Not thread-safe: one thread at a time, together with its query.
class ORVANE_API result
{
public:
    /// Runs the validity check and reads the column count.
    explicit result(const boost::shared_ptr<result_construct_params_private>& params);
    virtual ~result();

    int get_column_count() const { return m_columns; }
    /// The connection's count of changed rows when the result was made.
    int get_changes() const { return m_changes; }

    /// The text up to its first zero byte, or "NULL" for a NULL column.
    std::string get_string(int index);
    int get_int(int index);
    std::int64_t get_int64(int index);
    std::size_t get_blob_size(int index);
    /// Copies the blob into the buffer.
    /// Throws sqlite::buffer_too_small_exception "buffer too small" when the blob is longer than
    /// `size`.
    void get_blob(int index, void* buffer, std::size_t size);

    /// Steps the query: true when a further row is current, false when the rows are done.
    /// Throws as sqlite::command::step.
    bool next_row();

private:
    /// Check callback, index check; true when the column is NULL.
    bool checkColumn(int index);

    boost::shared_ptr<result_construct_params_private> m_params;
    int m_columns = 0;
    int m_changes = 0;
};

} // namespace sqlite
