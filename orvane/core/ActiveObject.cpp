// ActiveObject: the worker loop and the drain-then-join stop.
#include "orvane/core/ActiveObject.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace Orvane::Utility::Thread
{

namespace Detail
{

namespace
{

// Freed task blocks, by size class of 64 bytes up to 1 KiB. A worker frees what posters
// allocated; through the heap that means both take the same arena lock for every line (a
// smallbin free on one side, a malloc on the other). Here the freeing side pushes the block on a
// lock-free stack and a posting thread takes the whole stack at once into a list of its own, so
// neither waits for the other. Taking the whole stack by exchange (never popping one node) keeps
// the stack free of the ABA problem.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;
constexpr std::size_t kMaxKept = 256; // per class in the shared stack; more go to the heap

struct FreeBlock
{
    FreeBlock* next;
};

struct SharedStack
{
    std::atomic<FreeBlock*> head{nullptr};
    std::atomic<std::size_t> count{0}; // never below the stack's length
};

SharedStack s_shared[kClasses];

// Trivially destructible, so it stays usable on a thread after its releaser has run (tasks may
// be sent from destructors that run at thread or process exit).
struct ThreadLists
{
    FreeBlock* head[kClasses];
    bool releaserArmed;
    bool released;
};

thread_local ThreadLists t_lists;

struct ThreadListsReleaser
{
    ~ThreadListsReleaser()
    {
        t_lists.released = true;
        for (FreeBlock*& head : t_lists.head)
        {
            while (head != nullptr)
            {
                FreeBlock* block = head;
                head = block->next;
                ::operator delete(block);
            }
        }
    }
};

thread_local ThreadListsReleaser t_releaser;

std::size_t ClassOf(std::size_t size) noexcept
{
    return size == 0 ? 0 : (size - 1) / kGranule;
}

} // namespace

void* AllocateTaskBlock(std::size_t size)
{
    const std::size_t c = ClassOf(size);
    if (c >= kClasses)
        return ::operator new(size);
    ThreadLists& lists = t_lists;
    if (lists.head[c] == nullptr && !lists.released)
    {
        FreeBlock* taken = s_shared[c].head.exchange(nullptr, std::memory_order_acquire);
        if (taken != nullptr)
        {
            if (!lists.releaserArmed)
            {
                lists.releaserArmed = true;
                (void)&t_releaser; // constructs it, so the list is freed when the thread ends
            }
            std::size_t length = 0;
            for (FreeBlock* b = taken; b != nullptr; b = b->next)
                ++length;
            s_shared[c].count.fetch_sub(length, std::memory_order_relaxed);
            lists.head[c] = taken;
        }
    }
    if (FreeBlock* block = lists.head[c])
    {
        lists.head[c] = block->next;
        return block;
    }
    return ::operator new((c + 1) * kGranule);
}

void DeallocateTaskBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || s_shared[c].count.fetch_add(1, std::memory_order_relaxed) >= kMaxKept)
    {
        if (c < kClasses)
            s_shared[c].count.fetch_sub(1, std::memory_order_relaxed);
        ::operator delete(block);
        return;
    }
    FreeBlock* node = static_cast<FreeBlock*>(block);
    FreeBlock* head = s_shared[c].head.load(std::memory_order_relaxed);
    do
    {
        node->next = head;
    } while (!s_shared[c].head.compare_exchange_weak(head, node, std::memory_order_release,
                                                     std::memory_order_relaxed));
}

} // namespace Detail

ActiveObject::ActiveObject() : m_queue(UINT64_MAX)
{
    m_thread.reset(new boost::thread([this] { Run(); }));
}

ActiveObject::~ActiveObject()
{
    if (!m_stopRequested)
    {
        m_stopRequested = true;
        // The stop task queues behind everything sent so far, so those run first.
        Send(Detail::Assign<1>(&m_done));
        m_thread->join();
    }
    // m_queue goes with the object: what a late sender pushed after the stop task is destroyed
    // unrun, and its future reports a broken promise.
}

void ActiveObject::Run()
{
    // The packaged tasks keep their functions' exceptions in their futures, so only the queue and
    // the thread library can throw here. None of it may leave the thread: report it and stop.
    try
    {
        while (!m_done)
        {
            FunctionWrapper task = m_queue.Pull();
            task();
            boost::this_thread::interruption_point();
        }
    }
    catch (const boost::thread_interrupted&)
    {
        std::fputs("ActiveObject: worker thread interrupted; later tasks stay unrun\n", stderr);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "ActiveObject: worker thread stopped: %s\n", e.what());
    }
    catch (...)
    {
        std::fputs("ActiveObject: worker thread stopped by an unknown exception\n", stderr);
    }
}

} // namespace Orvane::Utility::Thread
