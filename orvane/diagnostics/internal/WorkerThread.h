// CWorkerThread: the one thread that works through the job pools handed to it.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <deque>

namespace Orvane::Thread
{

/// A worker that runs every job of the pools handed to it, in the order they came, holding its
/// mutex while it has jobs and releasing it only while it waits. A pool handed over before the
/// worker has taken up the previous one waits behind it, so no job is dropped. Stopping finishes
/// the pools it holds first.
/// Thread-safe: `Start` and `Stop` from one controlling thread, pools from any thread.
class CWorkerThread
{
public:
    /// A set of jobs the worker runs one by one.
    class JobPool
    {
    public:
        virtual ~JobPool() = default;
        /// Runs the next job, if any.
        virtual void DoNextJob() = 0;
        /// True when no job is left.
        virtual bool IsDone() = 0;
    };

    /// The jobs of a container, from its first element on; each job runs through an
    /// `ExecuteJob(job, failureReported)` found for its type.
    template <class Container>
    class JobPoolWrapper : public JobPool
    {
    public:
        explicit JobPoolWrapper(const boost::shared_ptr<Container>& jobs)
            : m_cursor(jobs->begin()), m_jobs(jobs)
        {
        }
        void DoNextJob() override
        {
            if (IsDone())
                return;
            auto& job = *m_cursor;
            ++m_cursor;
            ExecuteJob(job, m_failureReported);
        }
        bool IsDone() override { return m_cursor == m_jobs->end(); }

    private:
        typename Container::iterator m_cursor;
        boost::shared_ptr<Container> m_jobs;
        bool m_failureReported = false;
    };

    CWorkerThread() = default;
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;
    ~CWorkerThread() { Stop(); }

    /// The worker loop: jobs of the pool while there are any, then the stop flag, then a wait.
    void Run()
    {
        boost::unique_lock<boost::mutex> lock(m_mutex);
        for (;;)
        {
            while (!m_pools.empty() && m_pools.front()->IsDone())
                m_pools.pop_front();
            if (!m_pools.empty())
                m_pools.front()->DoNextJob();
            else if (m_stop)
                break;
            else
                m_condition.wait(lock);
            boost::this_thread::interruption_point();
        }
    }

    /// Starts the thread when none runs (clearing a stop flag left by an earlier run).
    void Start()
    {
        if (m_thread)
            return;
        {
            const boost::lock_guard<boost::mutex> lock(m_mutex);
            m_stop = false;
        }
        m_thread = boost::make_shared<boost::thread>(&CWorkerThread::Run, this);
    }

    /// Sets the stop flag, wakes the worker and joins it; nothing when none runs.
    void Stop()
    {
        if (!m_thread)
            return;
        {
            const boost::lock_guard<boost::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_condition.notify_all();
        m_thread->join();
        m_thread.reset();
    }

    bool IsRunning() const { return static_cast<bool>(m_thread); }

    /// Guards the pool and the stop flag.
    boost::mutex& Mutex() { return m_mutex; }
    /// Queues a pool behind those not yet done; the caller holds `Mutex()`.
    void InstallPool(const boost::shared_ptr<JobPool>& pool) { m_pools.push_back(pool); }
    /// Wakes the worker.
    void Notify() { m_condition.notify_all(); }

private:
    boost::shared_ptr<boost::thread> m_thread;
    std::deque<boost::shared_ptr<JobPool>> m_pools;
    boost::mutex m_mutex;
    boost::condition_variable m_condition;
    bool m_stop = false;
};

} // namespace Orvane::Thread
