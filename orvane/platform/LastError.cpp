// The last error code, kept per thread.
#include "orvane/platform/LastError.h"

#include <cstring>

namespace
{

thread_local DWORD t_lastError = ERROR_SUCCESS;

} // namespace

DWORD GetLastError() noexcept
{
    return t_lastError;
}

void SetLastError(DWORD errorCode) noexcept
{
    t_lastError = errorCode;
}

void SetLastErrorEx(DWORD errorCode, DWORD /*type*/) noexcept
{
    t_lastError = errorCode;
}

namespace Orvane::Platform
{

std::string LastErrorMessage(DWORD errorCode)
{
    switch (errorCode)
    {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory resources are available to process this command.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_DLL_INIT_FAILED:
        return "A dynamic link library (DLL) initialization routine failed.";
    default:
        break;
    }
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be the buffer.
    return ::strerror_r(static_cast<int>(errorCode), buffer, sizeof buffer);
}

} // namespace Orvane::Platform
