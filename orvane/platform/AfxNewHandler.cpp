// The framework's new-handler slot, its allocation loop and its out-of-memory exception.
#include "orvane/platform/AfxNewHandler.h"

#include <atomic>
#include <cstdlib>

namespace
{
// Constant-initialised, so it is usable by allocations made by any static initialiser.
std::atomic<AFX_PNH> s_newHandler{nullptr};
} // namespace

const char* CMemoryException::what() const noexcept
{
    return "CMemoryException";
}

AFX_PNH AfxSetNewHandler(AFX_PNH handler) noexcept
{
    return s_newHandler.exchange(handler);
}

AFX_PNH AfxGetNewHandler() noexcept
{
    return s_newHandler.load();
}

void AfxThrowMemoryException()
{
    throw CMemoryException();
}

char* AfxNewCharArray(std::size_t size)
{
    const std::size_t bytes = size == 0 ? 1 : size;
    for (;;)
    {
        if (void* block = std::malloc(bytes))
        {
            return static_cast<char*>(block);
        }
        const AFX_PNH handler = s_newHandler.load();
        if (handler == nullptr || handler(size) == 0)
        {
            AfxThrowMemoryException();
        }
    }
}

void AfxDeleteCharArray(char* block) noexcept
{
    std::free(block);
}
