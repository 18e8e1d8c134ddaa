// An allocator for LD_PRELOAD: counts the calls and hands them to the C library's allocator.
#include <atomic>
#include <cstddef>

// Preloaded, these definitions take the place of the usual allocator functions; each adds one to a
// shared counter and then calls the matching __libc_ entry point, since calling its own public
// name would recurse.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* block, std::size_t size);
    void __libc_free(void* block);

    // Constant-initialised, so it is ready for allocations made before any constructor runs, and
    // exported so that it can be found by name.
    __attribute__((visibility("default"))) std::atomic<unsigned long> ht_counted_calls{0};

    __attribute__((visibility("default"))) void* malloc(std::size_t size)
    {
        ht_counted_calls.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(size);
    }

    __attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size)
    {
        ht_counted_calls.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(count, size);
    }

    __attribute__((visibility("default"))) void* realloc(void* block, std::size_t size)
    {
        ht_counted_calls.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(block, size);
    }

    __attribute__((visibility("default"))) void free(void* block)
    {
        ht_counted_calls.fetch_add(1, std::memory_order_relaxed);
        __libc_free(block);
    }
}
