// The exceptions of the SQLite access classes.
#pragma once

#include "orvane/Export.h"

#include <stdexcept>
#include <string>

namespace sqlite
{

/// A failure of the database library or of the use of a connection or command; `what` is the
/// text given (the library's message for the connection, or a fixed text of these classes).
/// Thread-compatible.
class ORVANE_API database_exception : public std::runtime_error
{
public:
    explicit database_exception(const std::string& message);
    ~database_exception() override;
};

/// A step that the library answered with its misuse code; `what` is the library's message.
/// Thread-compatible.
class ORVANE_API database_misuse_exception : public std::logic_error
{
public:
    explicit database_misuse_exception(const std::string& message);
    ~database_misuse_exception() override;
};

/// A blob longer than the caller's buffer; `what` is "buffer too small".
/// Thread-compatible.
class ORVANE_API buffer_too_small_exception : public std::runtime_error
{
public:
    explicit buffer_too_small_exception(const std::string& message);
    ~buffer_too_small_exception() override;
};

} // namespace sqlite
