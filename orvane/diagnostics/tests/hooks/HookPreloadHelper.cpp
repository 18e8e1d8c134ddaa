// Run with the counting allocator preloaded: commits counting hooks over the process table's
// malloc and free, uncommits, and prints where the calls went at each step ("name value" lines).
#include "orvane/diagnostics/FunctionHookRegistry.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{

using Orvane::Memory::CFunctionHookRegistry;
using Orvane::Memory::HookFuncDesc;

// Counts mallocs and frees together, so one AllocateOnce under committed hooks adds 2.
std::atomic<unsigned long> s_hookCalls{0};
// main sets both pointers before Commit. The hooks must forward through them, since std::malloc
// called here would go through the patched slot and enter the hook again.
void* (*s_realMalloc)(std::size_t) = nullptr;
void (*s_realFree)(void*) = nullptr;

void* CountingMalloc(std::size_t size)
{
    ++s_hookCalls;
    return s_realMalloc(size);
}

void CountingFree(void* block)
{
    ++s_hookCalls;
    s_realFree(block);
}

const HookFuncDesc* Find(const char* name)
{
    for (const auto& descriptor : CFunctionHookRegistry::GetInstance().GetDescriptors())
        if (std::strcmp(descriptor.functionName, name) == 0)
            return &descriptor;
    return nullptr;
}

// One allocation through this program's own slot; volatile keeps the pair from being removed.
void AllocateOnce()
{
    void* volatile block = std::malloc(48);
    std::free(block);
}

} // namespace

int main()
{
    // The symbol is looked up at run time because the helper does not link it. Without the
    // counting library in the process the lookup gives null and the helper exits with 1.
    const auto* counted =
        static_cast<std::atomic<unsigned long>*>(dlsym(RTLD_DEFAULT, "ht_counted_calls"));
    const HookFuncDesc* mallocRow = Find("malloc");
    const HookFuncDesc* freeRow = Find("free");
    if (counted == nullptr || mallocRow == nullptr || freeRow == nullptr)
    {
        std::puts("setup missing");
        return 1;
    }
    Dl_info info{};
    dladdr(mallocRow->realFunction, &info);
    std::printf("real-malloc-library %s\n",
                info.dli_fname != nullptr ? std::strrchr(info.dli_fname, '/') + 1 : "?");
    s_realMalloc = reinterpret_cast<void* (*)(std::size_t)>(mallocRow->realFunction);
    s_realFree = reinterpret_cast<void (*)(void*)>(freeRow->realFunction);

    CFunctionHookRegistry registry;
    registry.Register({"malloc", 0, reinterpret_cast<void*>(&CountingMalloc),
                       mallocRow->realFunction, "libc.so.6"});
    registry.Register(
        {"free", 0, reinterpret_cast<void*>(&CountingFree), freeRow->realFunction, "libc.so.6"});

    AllocateOnce();
    // Read after the first pair, which therefore counts nowhere, and before Commit, so an
    // allocation by Commit that reached the preloaded allocator would raise preload-calls above
    // the pair's 2.
    unsigned long before = counted->load();
    registry.Commit();
    AllocateOnce();
    std::printf("committed hook-calls %lu preload-calls %lu\n", s_hookCalls.load(),
                counted->load() - before);
    registry.Uncommit();
    // Both baselines are taken after Uncommit, so the differences cover just the next pair: 0 hook
    // calls and 2 preload calls once the slots are restored.
    const unsigned long hooked = s_hookCalls.load();
    before = counted->load();
    AllocateOnce();
    std::printf("uncommitted hook-calls %lu preload-calls %lu\n", s_hookCalls.load() - hooked,
                counted->load() - before);
    // Checks a function pointer taken after Uncommit, in addition to the calls made above.
    void* (*const bound)(std::size_t) = &std::malloc;
    std::printf("malloc-slot-is-preload %d\n",
                reinterpret_cast<void*>(bound) == mallocRow->realFunction ? 1 : 0);
    return 0;
}
