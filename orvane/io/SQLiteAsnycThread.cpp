// SQLiteAsnycThread: the process-wide start and stop of the "sqlite3async" layer's writer thread.
#include "orvane/io/SQLiteAsnycThread.h"

#include "orvane/core/NotificationChannelErrorLevels.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageProgress.h"
#include "orvane/core/NotificationChannelMessageReport.h"
#include "orvane/io/AsyncVfs.h"

#include <boost/any.hpp>
#include <boost/chrono.hpp>
#include <boost/thread/thread.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>

// Counts the users of an asynchronous SQLite file layer and keeps one writer thread running while
// the count is above zero. Run registers the layer and starts the writer for the first user.
// Shutdown halts and joins the writer, collects its error, then starts a new writer or unregisters
// the layer. Both functions and the exit-time drain hold one mutex while they touch the thread
// pointer and the counter.
boost::shared_ptr<boost::thread> SQLiteAsnycThread::pSQLAsync;
std::uint64_t SQLiteAsnycThread::g_initCounter = 0;

namespace
{

using Orvane::Utility::Notification::CNotificationChannelManager;
using Orvane::Utility::Notification::CNotificationChannelMessageProgress;
using Orvane::Utility::Notification::NotificationChannelErrorLevels;

// Never destroyed: the exit-time drain takes it after other statics may be gone.
std::mutex& ControlMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

void StartWriter()
{
    // Shutdown leaves the halt mode at idle, so it is set back before the thread starts; otherwise
    // a new writer could end as soon as its queue was empty.
    AsyncVfsControl(AsyncHalt, AsyncHaltNever);
    SQLiteAsnycThread::pSQLAsync.reset(new boost::thread([] { AsyncVfsRun(); }));
}

// A process that ends without the last Shutdown still gets its queued writes onto the disk.
void DrainAtExit()
{
    const std::lock_guard<std::mutex> guard(ControlMutex());
    // After the last Shutdown the pointer is empty, so there is nothing to drain.
    if (!SQLiteAsnycThread::pSQLAsync || !SQLiteAsnycThread::pSQLAsync->joinable())
        return;
    AsyncVfsControl(AsyncHalt, AsyncHaltIdle);
    SQLiteAsnycThread::pSQLAsync->join();
    int error = 0;
    AsyncVfsControl(AsyncTakeError, &error);
    if (error != 0)
        std::fprintf(stderr, "sqlite3async: a queued file operation failed (SQLite code %d)\n",
                     error);
}

} // namespace

void SQLiteAsnycThread::InitThread()
{
    // A throw here leaves pSQLAsync empty, so the next Run tries the registration again.
    if (AsyncVfsInitialize(nullptr, 0) != 0)
        throw std::runtime_error("Unable to initialize sqlite3_async.");
    // The static local registers the drain once, although InitThread runs again whenever Run
    // follows a last Shutdown.
    static const bool drainRegistered = std::atexit(DrainAtExit) == 0;
    (void)drainRegistered;
    StartWriter();
}

void SQLiteAsnycThread::Run()
{
    const std::lock_guard<std::mutex> guard(ControlMutex());
    if (!pSQLAsync)
        InitThread();
    ++g_initCounter;
}

bool SQLiteAsnycThread::Shutdown(bool progress, const std::string& text)
{
    const std::lock_guard<std::mutex> guard(ControlMutex());
    if (!pSQLAsync)
        return true;
    AsyncVfsControl(AsyncHalt, AsyncHaltIdle);
    std::exception_ptr failure;
    if (!progress)
        pSQLAsync->join();
    else
    {
        try
        {
            CNotificationChannelMessageProgress message(
                text, CNotificationChannelMessageProgress::UnknownLimit, true, "", "", 0);
            for (;;)
            {
                // Each wait that times out advances the message, about five times a second, until
                // the join succeeds.
                if (pSQLAsync->try_join_until(boost::chrono::steady_clock::now() +
                                              boost::chrono::milliseconds(200)))
                {
                    message.SetFinished();
                    break;
                }
                message++;
            }
        }
        catch (...)
        {
            // The exception is held back so that the count, the error and the writer are still
            // dealt with. SetFinished can throw after the join, hence the joinable test.
            failure = std::current_exception();
            if (pSQLAsync->joinable())
                pSQLAsync->join();
        }
    }

    // With two users the count drops to 1 and a new writer starts; the next call reaches 0 and
    // unregisters the layer.
    --g_initCounter;
    int error = 0;
    AsyncVfsControl(AsyncTakeError, &error);
    // The layer's mutexes live on, so the remaining users' files need only a new writer.
    if (g_initCounter != 0)
        StartWriter();
    else
    {
        AsyncVfsShutdown();
        pSQLAsync.reset();
    }
    if (failure)
        std::rethrow_exception(failure);
    if (error == 0)
        return true;
    CNotificationChannelManager::ProcessMessage(
        "",
        "The asynchronous SQLite writer failed (SQLite code " + std::to_string(error) +
            "); file operations queued after the failure were not carried out.",
        NotificationChannelErrorLevels::Error, Orvane::Utility::Notification::MessageFormatText,
        boost::any(), __LINE__, __FILE__, "SQLiteAsnycThread::Shutdown");
    return false;
}
