// CSessionLogger: the process-wide owner of the session log, a CSV file written by a worker.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/BackgroundLogger.h"
#include "orvane/core/SyncCSVLogger.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Orvane::Utility::Logging
{

/// Opens, binds and closes the session log: while it is open and bound, every information,
/// warning and error message posted on any thread becomes one CSV line, written and flushed by
/// the log's worker thread.
/// Throws nothing from its operations except `NotificationChannelLoggerBind` (std::logic_error
/// "Dead Reference Detected" when the notification manager was destroyed at exit).
/// Thread safety: the owner opens, binds, unbinds, closes and sets the times from one thread;
/// messages may be posted on any thread meanwhile.
class ORVANE_API CSessionLogger
{
public:
    using BackgroundLoggerType =
        BackgroundLogger<CSyncCSVLogger, NotificationChannelMessageConversionPolicy>;

    CSessionLogger();
    /// Shares both loggers and copies the path.
    CSessionLogger(const CSessionLogger&);
    CSessionLogger& operator=(const CSessionLogger&);
    virtual ~CSessionLogger();

    /// The process's session logger, created on first use and destroyed at exit (draining its
    /// log); used after that (from an exit routine, say), a new one is created, which is
    /// destroyed in turn once that routine has returned, so its lines are written too.
    /// Thread-safe: threads that use it first at the same moment get the same logger.
    /// Throws std::bad_alloc when it cannot be made.
    static CSessionLogger& GetInstance();

    /// True while a log is open (bound or not).
    bool Exists() const;

    /// Closes the open log (writing every queued line first) and opens a new one at `path`,
    /// truncating it and writing the header and an empty line; binds it to the channels when
    /// `bind` is true. False, with no log open and `path` kept for the error report, when the
    /// file cannot be created, the header cannot be written to it, or binding fails.
    bool ResetNotificationChannelLogger(const std::string& path, bool bind);

    /// Binds or unbinds the open log; nothing when none is open.
    void NotificationChannelLoggerBind();
    void NotificationChannelLoggerUnbind();

    /// Unbinds, writes every queued line, closes the file and forgets the path.
    void CloseNotificationChannelLogging();

    /// The simulation times (seconds) of the lines made from now on; ignored when no log is open.
    /// The same pair as the background logger's `UpdateSimulationTimes` sets.
    void LoggingUpdateSimulationTimes(double current, double elapsed);

    /// Posts "Session logging error: unable to create log file '<path>'" on the information
    /// channel (format 2, source file "sessionloggingsingleton"). Throws what the notification
    /// manager or its handlers throw.
    void ReportLogCreationError() const;

private:
    void CloseLog();

    boost::shared_ptr<CSyncCSVLogger> m_csvLogger;
    boost::shared_ptr<BackgroundLoggerType> m_backgroundLogger;
    std::string m_path;
};

} // namespace Orvane::Utility::Logging
