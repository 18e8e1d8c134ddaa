// The exceptions of the SQLite access classes.
#include "orvane/io/SQLiteException.h"

namespace sqlite
{

// Passes each message unchanged to its standard base class, so `what` returns it. Handlers for
// std::runtime_error get database_exception and buffer_too_small_exception, while
// database_misuse_exception arrives as a std::logic_error.
database_exception::database_exception(const std::string& message) : std::runtime_error(message) {}
database_exception::~database_exception() = default;

database_misuse_exception::database_misuse_exception(const std::string& message)
    : std::logic_error(message)
{
}
database_misuse_exception::~database_misuse_exception() = default;

buffer_too_small_exception::buffer_too_small_exception(const std::string& message)
    : std::runtime_error(message)
{
}
buffer_too_small_exception::~buffer_too_small_exception() = default;

} // namespace sqlite
