// The calling thread's last error code (GetLastError/SetLastError/SetLastErrorEx) and the few
// error numbers the library reports through it, at their Windows values.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <string>

/// No error.
inline constexpr DWORD ERROR_SUCCESS = 0;
/// Not enough memory to complete the request.
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
/// A parameter is not valid.
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
/// A library could not be loaded or bound.
inline constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

/// Severity given to `SetLastErrorEx`: an error.
inline constexpr DWORD SLE_ERROR = 1;
/// Severity given to `SetLastErrorEx`: a minor error.
inline constexpr DWORD SLE_MINORERROR = 2;
/// Severity given to `SetLastErrorEx`: a warning.
inline constexpr DWORD SLE_WARNING = 3;

/// The calling thread's last error code; 0 on a thread that never set one. Throws nothing.
ORVANE_API DWORD GetLastError() noexcept;

/// Sets the calling thread's last error code; other threads keep theirs. Throws nothing.
ORVANE_API void SetLastError(DWORD errorCode) noexcept;

/// Sets the calling thread's last error code; the severity `type` is accepted and not kept.
/// Throws nothing.
ORVANE_API void SetLastErrorEx(DWORD errorCode, DWORD type) noexcept;

namespace Orvane::Platform
{

/// The system's text for an error code of this file ("The operation completed successfully.",
/// …), else the C library's `strerror` text for that number. Thread-safe.
ORVANE_API std::string LastErrorMessage(DWORD errorCode);

} // namespace Orvane::Platform
