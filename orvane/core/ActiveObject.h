// ActiveObject: one private worker thread that runs the functions sent to it, in order.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/BlockingQueue.h"
#include "orvane/core/FunctionWrapper.h"

#include <boost/thread/future.hpp>
#include <boost/thread/thread.hpp>

#include <memory>
#include <utility>

namespace Orvane::Utility::Thread
{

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
        boost::packaged_task<void()> task(std::move(f));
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
