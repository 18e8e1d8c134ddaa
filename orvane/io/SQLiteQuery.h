// sqlite::query: a command whose rows are read through sqlite::result.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/SQLiteCommand.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace sqlite
{

class result;

/// A command whose rows are read: `step`, and when it gave true, `get_result` for the current
/// row. The query must outlive its results.
/// Not thread-safe, as sqlite::command.
class ORVANE_API query : public command
{
public:
    /// As sqlite::command's constructor.
    query(connection& con, const std::string& sql);
    ~query() override;

    /// A result over the current row; it does not step.
    /// Throws sqlite::database_exception as `check_valid`.
    boost::shared_ptr<result> get_result();
};

} // namespace sqlite
