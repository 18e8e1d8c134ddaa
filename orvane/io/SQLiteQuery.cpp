// sqlite::query: a command whose rows are read through sqlite::result.
#include "orvane/io/SQLiteQuery.h"

#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteResult.h"

#include <boost/make_shared.hpp>
#include <sqlite3.h>

namespace sqlite
{

// Wraps a stepped command's statement and two callbacks in a parameter block, from which a result
// reads the current row.
query::query(connection& con, const std::string& sql) : command(con, sql) {}
query::~query() = default;

boost::shared_ptr<result> query::get_result()
{
    check_valid();
    auto params = boost::make_shared<result_construct_params_private>();
    params->db = sqlite3_db_handle(m_statement);
    params->statement = m_statement;
    params->changes = sqlite3_changes(params->db);
    // Both callbacks hold a bare pointer to this query, which is why a result must not be used
    // after it.
    params->validity_check = [this] { check_valid(); };
    params->next_row = [this] { return step(); };
    return boost::make_shared<result>(params);
}

} // namespace sqlite
