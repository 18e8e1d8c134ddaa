// The framework's new-handler, its allocation loop and its out-of-memory exception.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <new>

/// A framework new-handler: called with the size of a framework allocation that failed; a
/// non-zero result asks the allocation to try again, 0 makes it raise `CMemoryException`.
using AFX_PNH = int (*)(std::size_t);

/// The framework's out-of-memory exception. It is a `std::bad_alloc`, so code that catches the
/// standard allocation failure catches it too.
/// Thread-safe: it holds no state.
class ORVANE_API CMemoryException : public std::bad_alloc
{
public:
    /// "CMemoryException".
    const char* what() const noexcept override;
};

/// Installs `handler` (none when null) as the framework's new-handler and returns the one it
/// replaced (null when there was none). Thread-safe.
ORVANE_API AFX_PNH AfxSetNewHandler(AFX_PNH handler) noexcept;

/// The framework's new-handler now installed, or null. Thread-safe.
ORVANE_API AFX_PNH AfxGetNewHandler() noexcept;

/// \throws CMemoryException always. Thread-safe.
[[noreturn]] ORVANE_API void AfxThrowMemoryException();

/// The framework's array allocation: a block of `size` bytes (at least one) from `malloc`. On
/// each failure it calls the installed framework new-handler with `size` and tries again while
/// the handler returns non-zero; the handler is read again before each call, so a handler may
/// install another one.
/// \throws CMemoryException when an attempt fails and no handler is installed or it returns 0;
/// whatever the handler throws.
/// Thread-safe.
ORVANE_API char* AfxNewCharArray(std::size_t size);

/// Releases a block of `AfxNewCharArray`; a null pointer does nothing. Thread-safe.
ORVANE_API void AfxDeleteCharArray(char* block) noexcept;
