// ActiveObject: one private worker thread that runs the functions sent to it, in order.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/BlockingQueue.h"
#include "orvane/core/FunctionWrapper.h"

#include <boost/thread/future.hpp>
#include <boost/thread/thread.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Orvane::Utility::Thread
{

namespace Detail
{
/// Stores N into the bool it points at when called; the active object's stop task.
template <int N>
struct Assign
{
    explicit Assign(bool* target) : m_target(target) {}
    void operator()() const { *m_target = (N != 0); }
    bool* m_target;
};

/// A block of at least `size` bytes for the shared state of a sent task, aligned as operator new
/// aligns. Blocks that workers give back are handed out again, so that posting threads need
/// not take the heap lock that the workers' frees hold. Throws std::bad_alloc. Thread-safe.
ORVANE_API void* AllocateTaskBlock(std::size_t size);
/// Gives back a block of `AllocateTaskBlock(size)`, on any thread. Throws nothing. Thread-safe.
ORVANE_API void DeallocateTaskBlock(void* block, std::size_t size) noexcept;

/// The allocator of the tasks' shared states over `AllocateTaskBlock`. Stateless; all compare
/// equal. Thread-safe.
template <class T>
struct TaskAllocator
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned task state");
    using value_type = T;
    template <class U>
    struct rebind
    {
        using other = TaskAllocator<U>;
    };
    TaskAllocator() noexcept = default;
    template <class U>
    TaskAllocator(const TaskAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocateTaskBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { DeallocateTaskBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TaskAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const TaskAllocator<U>&) const noexcept
    {
        return false;
    }
};
} // namespace Detail

/// Runs the functions handed to `Send` one at a time, in the order sent, on its own worker thread.
/// The destructor runs everything sent before it, then joins the worker.
/// Throws `boost::thread_resource_error` from the constructor when the thread cannot be started.
/// Thread-safe: any thread may call `Send`; the destructor must not run on the worker thread.
class ORVANE_API ActiveObject
{
public:
    ActiveObject();
    ~ActiveObject();
    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;

    /// Queues `f` for the worker and returns at once with a future that becomes ready when `f`
    /// has run (holding what `f` threw), or reports a broken promise if `f` is never run.
    /// Never waits for the worker. Throws only on allocation failure.
    template <typename F>
    boost::future<void> Send(F f)
    {
        boost::packaged_task<void()> task(boost::allocator_arg, Detail::TaskAllocator<char>(),
                                          std::move(f));
        boost::future<void> result = task.get_future();
        m_queue.Push(FunctionWrapper(std::move(task)));
        return result;
    }

private:
    void Run();

    std::unique_ptr<boost::thread> m_thread;
    bool m_stopRequested = false;
    BlockingQueue<FunctionWrapper> m_queue;
    bool m_done = false;
};

} // namespace Orvane::Utility::Thread
