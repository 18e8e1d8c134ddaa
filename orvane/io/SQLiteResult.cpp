// sqlite::result: the columns of a query's current row.
#include "orvane/io/SQLiteResult.h"

#include "orvane/io/SQLiteException.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace sqlite
{

// Reads columns straight from the query's live statement, without a copy of the row. The getters
// pass through checkColumn before they touch SQLite, and next_row calls back into the query. After
// it returns true, the same object shows the new row.
result::result(const boost::shared_ptr<result_construct_params_private>& params)
    : m_params(params), m_changes(params->changes)
{
    m_params->validity_check();
    m_columns = sqlite3_column_count(m_params->statement);
}

result::~result() = default;

bool result::checkColumn(int index)
{
    m_params->validity_check();
    if (index < 0 || index >= m_columns)
        throw std::out_of_range("no such column index");
    return sqlite3_column_type(m_params->statement, index) == SQLITE_NULL;
}

std::string result::get_string(int index)
{
    if (checkColumn(index))
        return "NULL";
    const unsigned char* text = sqlite3_column_text(m_params->statement, index);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

int result::get_int(int index)
{
    if (checkColumn(index))
        return 0;
    return sqlite3_column_int(m_params->statement, index);
}

std::int64_t result::get_int64(int index)
{
    if (checkColumn(index))
        return 0;
    return sqlite3_column_int64(m_params->statement, index);
}

std::size_t result::get_blob_size(int index)
{
    if (checkColumn(index))
        return 0;
    // SQLite converts a numeric column to text to count it, so the integer 255 has size 3.
    return static_cast<std::size_t>(sqlite3_column_bytes(m_params->statement, index));
}

void result::get_blob(int index, void* buffer, std::size_t size)
{
    if (checkColumn(index))
        return;
    // The blob pointer first, then the byte count: the count then describes that form.
    const void* blob = sqlite3_column_blob(m_params->statement, index);
    const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(m_params->statement, index));
    // Checked before copying, so a buffer that is too small is left untouched.
    if (bytes > size)
        throw buffer_too_small_exception("buffer too small");
    // SQLite gives a null pointer for an empty blob, which must not reach memcpy.
    if (bytes != 0)
        std::memcpy(buffer, blob, bytes);
}

bool result::next_row()
{
    return m_params->next_row();
}

} // namespace sqlite
