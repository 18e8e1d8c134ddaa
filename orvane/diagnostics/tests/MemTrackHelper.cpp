// Runs MemTrack scenarios whose reports go to standard output or that end at process exit.
#include "orvane/diagnostics/MemTrack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

bool g_routeNew = false;

// Frees, after main has returned, a block allocated by main.
struct FreesAtExit
{
    void* block = nullptr;
    ~FreesAtExit()
    {
        if (block == nullptr)
            return;
        MemTrack::TrackFree(block);
        std::printf("freed after main\n");
        std::fflush(stdout);
    }
};

FreesAtExit g_freesAtExit;

int Summary()
{
    void* a = MemTrack::TrackMalloc(10);
    void* b = MemTrack::TrackMalloc(20);
    void* c = MemTrack::TrackMalloc(30);
    MemTrack::TrackStamp(a, MemTrack::MemStamp("alpha.cpp", 1), "class CAlpha");
    MemTrack::TrackStamp(b, MemTrack::MemStamp("beta.cpp", 2), "class CBeta");
    MemTrack::TrackStamp(c, MemTrack::MemStamp("alpha.cpp", 3), "class CAlpha");
    MemTrack::TrackListMemoryUsage();
    MemTrack::TrackFree(b);
    MemTrack::TrackListMemoryUsage();
    MemTrack::TrackFree(a);
    MemTrack::TrackFree(c);
    std::printf("[empty]");
    MemTrack::TrackListMemoryUsage();
    MemTrack::TrackDumpBlocks();
    return 0;
}

int Dump()
{
    void* a = MemTrack::TrackMalloc(16);
    void* b = MemTrack::TrackMalloc(7, 1, "ignored.cpp", 99);
    void* freed = MemTrack::TrackMalloc(100);
    void* damaged = MemTrack::TrackMalloc(3);
    MemTrack::TrackStamp(b, MemTrack::MemStamp("beta.cpp", 42), "struct Beta");
    MemTrack::TrackFree(freed);
    // A block whose signature words were overwritten is left where it is.
    std::uint32_t signature;
    auto* words = static_cast<unsigned char*>(damaged) - sizeof signature;
    std::memcpy(&signature, words, sizeof signature);
    std::memset(words, 0, sizeof signature);
    MemTrack::TrackFree(damaged);
    MemTrack::TrackStamp(damaged, MemTrack::MemStamp("never.cpp", 1), "never");
    MemTrack::TrackDumpBlocks();
    std::memcpy(words, &signature, sizeof signature);
    MemTrack::TrackFree(damaged);
    MemTrack::TrackFree(a);
    MemTrack::TrackFree(b);
    MemTrack::TrackDumpBlocks();
    return 0;
}

// With operator new routed to the tracker, only the program's own blocks are listed, not the
// nodes the tracker's address set allocates.
int RoutedNew()
{
    std::vector<int*> numbers;
    numbers.reserve(4);
    g_routeNew = true;
    for (int i = 0; i < 3; ++i)
    {
        numbers.push_back(new int(i));
        MemTrack::TrackStamp(numbers.back(), MemTrack::MemStamp("numbers.cpp", 10 + i), "int");
    }
    MemTrack::TrackListMemoryUsage();
    for (int* number : numbers)
        delete number;
    MemTrack::TrackDumpBlocks();
    g_routeNew = false;
    return 0;
}

int FreeAfterMain()
{
    g_freesAtExit.block = MemTrack::TrackMalloc(24);
    MemTrack::TrackMalloc(8); // never freed: stays listed until the process ends
    return 0;
}

} // namespace

// Every form of new and delete goes through the tracker, so no block is freed by another heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return g_routeNew ? MemTrack::TrackMalloc(size) : std::malloc(size);
}

void* operator new(std::size_t size)
{
    void* block = operator new(size, std::nothrow);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}

void operator delete(void* block) noexcept
{
    MemTrack::TrackFree(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    MemTrack::TrackFree(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    MemTrack::TrackFree(block);
}

void operator delete[](void* block) noexcept
{
    MemTrack::TrackFree(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    MemTrack::TrackFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    MemTrack::TrackFree(block);
}

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (std::strcmp(mode, "summary") == 0)
        result = Summary();
    else if (std::strcmp(mode, "dump") == 0)
        result = Dump();
    else if (std::strcmp(mode, "routed-new") == 0)
        result = RoutedNew();
    else if (std::strcmp(mode, "free-after-main") == 0)
        result = FreeAfterMain();
    std::fflush(stdout);
    return result;
}
