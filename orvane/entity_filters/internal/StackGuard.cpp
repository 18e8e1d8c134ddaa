// StackGuard: how much of the calling thread's stack is left, read from the thread's attributes.
#include "orvane/entity_filters/internal/StackGuard.h"

#include <cstdint>
#include <pthread.h>

namespace Orvane::Utility::EntityFilter::Internal
{

namespace
{

// The lowest usable address of this thread's stack (stacks grow downwards on every Linux target
// we build for), or 0 when the bounds cannot be read.
std::uintptr_t ReadStackLow()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* address = nullptr;
    std::size_t size = 0;
    const int rc = pthread_attr_getstack(&attributes, &address, &size);
    std::size_t guard = 0;
    pthread_attr_getguardsize(&attributes, &guard);
    pthread_attr_destroy(&attributes);
    if (rc != 0)
        return 0;
    return reinterpret_cast<std::uintptr_t>(address) + guard;
}

} // namespace

bool StackHasRoom(std::size_t reserve)
{
    thread_local const std::uintptr_t low = ReadStackLow();
    if (low == 0)
        return true;
    char here = 0;
    const auto position = reinterpret_cast<std::uintptr_t>(&here);
    return position > low && position - low > reserve;
}

std::size_t GrammarStackReserve()
{
#if defined(__SANITIZE_ADDRESS__)
    return 256 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 256 * 1024;
#else
    return 128 * 1024;
#endif
#else
    return 128 * 1024;
#endif
}

bool& StackExhaustedFlag()
{
    thread_local bool exhausted = false;
    return exhausted;
}

} // namespace Orvane::Utility::EntityFilter::Internal
