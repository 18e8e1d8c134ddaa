// The hooks of the C library's allocation functions and their registration at load.
#include "orvane/diagnostics/FunctionHookRegistry.h"
#include "orvane/diagnostics/MemoryTracker.h"
#include "orvane/diagnostics/internal/TrackingState.h"

#include <boost/thread/lock_guard.hpp>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/mman.h>

namespace Orvane::Memory
{

namespace
{

using TrackingState::ShouldRecord;

// The real functions, as the global scope binds them (a preloaded allocator, a sanitizer's
// interceptors or the C library), looked up at load.
void* (*s_malloc)(std::size_t) = nullptr;
void* (*s_calloc)(std::size_t, std::size_t) = nullptr;
void* (*s_realloc)(void*, std::size_t) = nullptr;
void* (*s_reallocarray)(void*, std::size_t, std::size_t) = nullptr;
void (*s_free)(void*) = nullptr;
int (*s_posix_memalign)(void**, std::size_t, std::size_t) = nullptr;
void* (*s_aligned_alloc)(std::size_t, std::size_t) = nullptr;
void* (*s_memalign)(std::size_t, std::size_t) = nullptr;
void* (*s_valloc)(std::size_t) = nullptr;
void* (*s_pvalloc)(std::size_t) = nullptr;
void* (*s_mmap)(void*, std::size_t, int, int, int, off_t) = nullptr;
void* (*s_mmap64)(void*, std::size_t, int, int, int, off_t) = nullptr;
int (*s_munmap)(void*, std::size_t) = nullptr;
void* (*s_mremap)(void*, std::size_t, std::size_t, int, ...) = nullptr;

// Recording keeps the errno the real function left. These are inlined into the hooks so that
// the hook itself is the frame between the tracker and the hooked function's caller.
__attribute__((always_inline)) inline void RecordAllocation(const void* block, std::uint64_t size)
{
    if (!ShouldRecord())
        return;
    const int savedErrno = errno;
    {
        const boost::lock_guard<boost::recursive_mutex> lock(TrackingState::Control().lock);
        if (ShouldRecord())
            TrackingState::s_tracker.load()->TrackAllocation(block, size);
    }
    errno = savedErrno;
}

__attribute__((always_inline)) inline void RecordDeallocation(const void* block)
{
    if (!ShouldRecord())
        return;
    const int savedErrno = errno;
    {
        const boost::lock_guard<boost::recursive_mutex> lock(TrackingState::Control().lock);
        if (ShouldRecord())
            TrackingState::s_tracker.load()->TrackDeallocation(block);
    }
    errno = savedErrno;
}

// A resize: from no block it is an allocation; a null result with size 0 freed the old block;
// a null result otherwise is a failed allocation and the old block stays live.
__attribute__((always_inline)) inline void RecordResize(const void* oldBlock, const void* result,
                                                        std::uint64_t size)
{
    if (!ShouldRecord())
        return;
    const int savedErrno = errno;
    {
        const boost::lock_guard<boost::recursive_mutex> lock(TrackingState::Control().lock);
        if (ShouldRecord())
        {
            auto& tracker = *TrackingState::s_tracker.load();
            if (oldBlock == nullptr)
                tracker.TrackAllocation(result, size);
            else if (result != nullptr)
                tracker.TrackReallocation(oldBlock, result, size);
            else if (size == 0)
                tracker.TrackDeallocation(oldBlock);
            else
                tracker.TrackAllocation(nullptr, size);
        }
    }
    errno = savedErrno;
}

std::uint64_t Product(std::size_t count, std::size_t size)
{
    std::size_t bytes = 0;
    return __builtin_mul_overflow(count, size, &bytes) ? ~std::uint64_t{0} : bytes;
}

const void* MappedBlock(void* result)
{
    return result == MAP_FAILED ? nullptr : result;
}

// The hooks proper only test and jump. The thread sanitizer's entry and exit calls would keep
// the jump to the recording twin from being a sibling call (leaving the hook's frame between the
// twin and the caller), so they are not instrumented.
#if defined(__SANITIZE_THREAD__)
#define ORVANE_HOOK __attribute__((no_sanitize_thread))
#else
#define ORVANE_HOOK
#endif

// Each hook has the signature of the function it replaces. A hook whose thread is not recorded
// hands the call straight on; otherwise it jumps (a sibling call, so no frame of its own stays on
// the stack) to its recording twin, which calls the real function and records the result, or,
// for a freeing function, records first. The twin is then the frame between the tracker and the
// hooked function's caller, and the common path stays free of the twin's register saves.
__attribute__((noinline)) void* RecordingMalloc(std::size_t size)
{
    void* result = s_malloc(size);
    RecordAllocation(result, size);
    return result;
}

ORVANE_HOOK void* HookedMalloc(std::size_t size)
{
    return ShouldRecord() ? RecordingMalloc(size) : s_malloc(size);
}

__attribute__((noinline)) void* RecordingCalloc(std::size_t count, std::size_t size)
{
    void* result = s_calloc(count, size);
    RecordAllocation(result, Product(count, size));
    return result;
}

ORVANE_HOOK void* HookedCalloc(std::size_t count, std::size_t size)
{
    return ShouldRecord() ? RecordingCalloc(count, size) : s_calloc(count, size);
}

__attribute__((noinline)) void* RecordingRealloc(void* block, std::size_t size)
{
    void* result = s_realloc(block, size);
    RecordResize(block, result, size);
    return result;
}

ORVANE_HOOK void* HookedRealloc(void* block, std::size_t size)
{
    return ShouldRecord() ? RecordingRealloc(block, size) : s_realloc(block, size);
}

__attribute__((noinline)) void* RecordingReallocarray(void* block, std::size_t count,
                                                      std::size_t size)
{
    void* result = s_reallocarray(block, count, size);
    RecordResize(block, result, Product(count, size));
    return result;
}

ORVANE_HOOK void* HookedReallocarray(void* block, std::size_t count, std::size_t size)
{
    return ShouldRecord() ? RecordingReallocarray(block, count, size)
                          : s_reallocarray(block, count, size);
}

__attribute__((noinline)) void RecordingFree(void* block)
{
    RecordDeallocation(block);
    s_free(block);
    asm volatile("" ::: "memory");
}

ORVANE_HOOK void HookedFree(void* block)
{
    if (ShouldRecord())
        return RecordingFree(block);
    return s_free(block);
}

__attribute__((noinline)) int RecordingPosixMemalign(void** block, std::size_t alignment,
                                                     std::size_t size)
{
    const int result = s_posix_memalign(block, alignment, size);
    RecordAllocation(result == 0 ? *block : nullptr, size);
    return result;
}

ORVANE_HOOK int HookedPosixMemalign(void** block, std::size_t alignment, std::size_t size)
{
    return ShouldRecord() ? RecordingPosixMemalign(block, alignment, size)
                          : s_posix_memalign(block, alignment, size);
}

__attribute__((noinline)) void* RecordingAlignedAlloc(std::size_t alignment, std::size_t size)
{
    void* result = s_aligned_alloc(alignment, size);
    RecordAllocation(result, size);
    return result;
}

ORVANE_HOOK void* HookedAlignedAlloc(std::size_t alignment, std::size_t size)
{
    return ShouldRecord() ? RecordingAlignedAlloc(alignment, size)
                          : s_aligned_alloc(alignment, size);
}

__attribute__((noinline)) void* RecordingMemalign(std::size_t alignment, std::size_t size)
{
    void* result = s_memalign(alignment, size);
    RecordAllocation(result, size);
    return result;
}

ORVANE_HOOK void* HookedMemalign(std::size_t alignment, std::size_t size)
{
    return ShouldRecord() ? RecordingMemalign(alignment, size) : s_memalign(alignment, size);
}

__attribute__((noinline)) void* RecordingValloc(std::size_t size)
{
    void* result = s_valloc(size);
    RecordAllocation(result, size);
    return result;
}

ORVANE_HOOK void* HookedValloc(std::size_t size)
{
    return ShouldRecord() ? RecordingValloc(size) : s_valloc(size);
}

__attribute__((noinline)) void* RecordingPvalloc(std::size_t size)
{
    void* result = s_pvalloc(size);
    RecordAllocation(result, size);
    return result;
}

ORVANE_HOOK void* HookedPvalloc(std::size_t size)
{
    return ShouldRecord() ? RecordingPvalloc(size) : s_pvalloc(size);
}

__attribute__((noinline)) void* RecordingMmap(void* address, std::size_t length, int protection,
                                              int flags, int fd, off_t offset)
{
    void* result = s_mmap(address, length, protection, flags, fd, offset);
    RecordAllocation(MappedBlock(result), length);
    return result;
}

ORVANE_HOOK void* HookedMmap(void* address, std::size_t length, int protection, int flags, int fd,
                             off_t offset)
{
    return ShouldRecord() ? RecordingMmap(address, length, protection, flags, fd, offset)
                          : s_mmap(address, length, protection, flags, fd, offset);
}

__attribute__((noinline)) void* RecordingMmap64(void* address, std::size_t length, int protection,
                                                int flags, int fd, off_t offset)
{
    void* result = s_mmap64(address, length, protection, flags, fd, offset);
    RecordAllocation(MappedBlock(result), length);
    return result;
}

ORVANE_HOOK void* HookedMmap64(void* address, std::size_t length, int protection, int flags, int fd,
                               off_t offset)
{
    return ShouldRecord() ? RecordingMmap64(address, length, protection, flags, fd, offset)
                          : s_mmap64(address, length, protection, flags, fd, offset);
}

__attribute__((noinline)) int RecordingMunmap(void* address, std::size_t length)
{
    RecordDeallocation(address);
    const int result = s_munmap(address, length);
    asm volatile("" ::: "memory");
    return result;
}

ORVANE_HOOK int HookedMunmap(void* address, std::size_t length)
{
    return ShouldRecord() ? RecordingMunmap(address, length) : s_munmap(address, length);
}

// Variadic, so it records in its own frame; the new address is an argument only with
// MREMAP_FIXED.
__attribute__((noinline)) void* HookedMremap(void* oldAddress, std::size_t oldSize,
                                             std::size_t newSize, int flags, ...)
{
    void* newAddress = nullptr;
    if (flags & MREMAP_FIXED)
    {
        va_list arguments;
        va_start(arguments, flags);
        newAddress = va_arg(arguments, void*);
        va_end(arguments);
    }
    void* result = s_mremap(oldAddress, oldSize, newSize, flags, newAddress);
    if (result == MAP_FAILED)
        RecordAllocation(nullptr, newSize);
    else
        RecordResize(oldAddress, result, newSize);
    return result;
}

template <class Function>
void Row(CFunctionHookRegistry& registry, const char* name, Function hook, Function& real)
{
    real = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    registry.Register(HookFuncDesc{name, 0, reinterpret_cast<void*>(hook),
                                   reinterpret_cast<void*>(real), "libc.so.6"});
}

// The fourteen descriptors, registered at load and applied only while tracking.
const bool s_registered = []
{
    auto& registry = CFunctionHookRegistry::GetInstance();
    Row(registry, "malloc", &HookedMalloc, s_malloc);
    Row(registry, "calloc", &HookedCalloc, s_calloc);
    Row(registry, "realloc", &HookedRealloc, s_realloc);
    Row(registry, "reallocarray", &HookedReallocarray, s_reallocarray);
    Row(registry, "free", &HookedFree, s_free);
    Row(registry, "posix_memalign", &HookedPosixMemalign, s_posix_memalign);
    Row(registry, "aligned_alloc", &HookedAlignedAlloc, s_aligned_alloc);
    Row(registry, "memalign", &HookedMemalign, s_memalign);
    Row(registry, "valloc", &HookedValloc, s_valloc);
    Row(registry, "pvalloc", &HookedPvalloc, s_pvalloc);
    Row(registry, "mmap", &HookedMmap, s_mmap);
    Row(registry, "mmap64", &HookedMmap64, s_mmap64);
    Row(registry, "munmap", &HookedMunmap, s_munmap);
    Row(registry, "mremap", &HookedMremap, s_mremap);
    return true;
}();

} // namespace

} // namespace Orvane::Memory
