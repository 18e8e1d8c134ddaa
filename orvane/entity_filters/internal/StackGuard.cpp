// StackGuard: how much of the calling thread's stack is left, read from the thread's attributes.
#include "orvane/entity_filters/internal/StackGuard.h"

#include <algorithm>
#include <cstdint>
#include <pthread.h>

namespace Orvane::Utility::EntityFilter::Internal
{

namespace
{

// The lowest usable address of this thread's stack (stacks grow downwards on every Linux target
// we build for) and its usable size; zeros when the bounds cannot be read.
struct StackBounds
{
    std::uintptr_t low = 0;
    std::size_t size = 0;
};

StackBounds ReadStackBounds()
{
    StackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return bounds;
    void* address = nullptr;
    std::size_t size = 0;
    const int rc = pthread_attr_getstack(&attributes, &address, &size);
    std::size_t guard = 0;
    pthread_attr_getguardsize(&attributes, &guard);
    pthread_attr_destroy(&attributes);
    if (rc != 0 || size <= guard)
        return bounds;
    bounds.low = reinterpret_cast<std::uintptr_t>(address) + guard;
    bounds.size = size - guard;
    return bounds;
}

} // namespace

bool StackHasRoom(std::size_t reserve)
{
    thread_local const StackBounds bounds = ReadStackBounds();
    if (bounds.low == 0)
        return true;
    // A small stack keeps an eighth of itself in reserve, so that it still serves ordinary
    // filters.
    reserve = std::min(reserve, bounds.size / 8);
    char here = 0;
    const auto position = reinterpret_cast<std::uintptr_t>(&here);
    return position > bounds.low && position - bounds.low > reserve;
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
