// ActiveObject: the worker loop and the drain-then-join stop.
#include "orvane/core/ActiveObject.h"

#include <cstdio>
#include <exception>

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
