// CSessionLogger: opening, closing and binding the session log; the process-wide instance.
#include "orvane/core/SessionLogger.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/StandardException.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>

namespace Orvane::Utility::Logging
{

namespace
{
// The process's logger, published for lock-free reads once made. Defined here so the library
// holds the one instance.
std::atomic<CSessionLogger*> g_instance{nullptr};

std::mutex& CreationMutex()
{
    // Never destroyed: a use at exit, after the statics of this library are gone, still locks.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Registered with every logger made, so that one made again after the first was destroyed at
// exit (by an exit handler, say) is destroyed too and its worker writes what was posted to it.
void DestroyInstance()
{
    CSessionLogger* logger = nullptr;
    {
        std::lock_guard<std::mutex> lock(CreationMutex());
        logger = g_instance.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete logger; // drains its log; a later GetInstance makes a new one meanwhile
}
} // namespace

CSessionLogger::CSessionLogger() = default;
CSessionLogger::CSessionLogger(const CSessionLogger&) = default;
CSessionLogger& CSessionLogger::operator=(const CSessionLogger&) = default;

CSessionLogger::~CSessionLogger()
{
    m_path.clear();
    m_backgroundLogger.reset(); // unbinds, drains and joins while the file is still open
    m_csvLogger.reset();
}

CSessionLogger& CSessionLogger::GetInstance()
{
    if (CSessionLogger* logger = g_instance.load(std::memory_order_acquire))
        return *logger;
    std::lock_guard<std::mutex> lock(CreationMutex());
    if (CSessionLogger* logger = g_instance.load(std::memory_order_acquire))
        return *logger;
    std::unique_ptr<CSessionLogger> logger(new CSessionLogger);
    // atexit also serves a logger made while the process exits: glibc runs a routine
    // registered from an exit routine after the one that registered it.
    if (std::atexit(&DestroyInstance) != 0)
        throw std::bad_alloc();
    g_instance.store(logger.get(), std::memory_order_release);
    return *logger.release();
}

bool CSessionLogger::Exists() const
{
    return m_csvLogger && m_backgroundLogger;
}

void CSessionLogger::CloseLog()
{
    if (m_backgroundLogger)
        m_backgroundLogger->Unbind();
    m_backgroundLogger.reset();
    m_csvLogger.reset();
}

bool CSessionLogger::ResetNotificationChannelLogger(const std::string& path, bool bind)
{
    m_path = path;
    CloseLog();
    try
    {
        auto csvLogger = boost::make_shared<CSyncCSVLogger>(path);
        // The header ends with its own line feed, then once more: an empty line follows it.
        csvLogger->GetStream() << kSessionLogHeader << '\n' << std::endl;
        // A file that opens but takes no bytes (a full disk, a device like /dev/full) is a log
        // that cannot be created either: report it as such rather than open a log that stays
        // empty.
        if (csvLogger->GetStream().fail())
            throw Orvane::Exception::FileException(path, "CSessionLogger", 2);
        m_csvLogger = csvLogger;
        m_backgroundLogger = boost::make_shared<BackgroundLoggerType>(
            *csvLogger, NotificationChannelMessageConversionPolicy(0.0, 0.0));
        if (bind)
            m_backgroundLogger->Bind();
        return true;
    }
    catch (...)
    {
        m_backgroundLogger.reset();
        m_csvLogger.reset();
        return false;
    }
}

void CSessionLogger::NotificationChannelLoggerBind()
{
    if (m_backgroundLogger)
        m_backgroundLogger->Bind();
}

void CSessionLogger::NotificationChannelLoggerUnbind()
{
    if (m_backgroundLogger)
        m_backgroundLogger->Unbind();
}

void CSessionLogger::CloseNotificationChannelLogging()
{
    CloseLog();
    m_path.clear();
}

void CSessionLogger::LoggingUpdateSimulationTimes(double current, double elapsed)
{
    if (m_backgroundLogger)
        m_backgroundLogger->UpdateSimulationTimes(current, elapsed);
}

void CSessionLogger::ReportLogCreationError() const
{
    using namespace Orvane::Utility::Notification;
    const std::string text = "Session logging error: unable to create log file '" + m_path + "'";
    CNotificationChannelManager::ProcessMessage(
        std::string(), text, NotificationChannelErrorLevels::Info, MessageFormatAlert,
        boost::any(0), __LINE__, "sessionloggingsingleton",
        "Orvane::Utility::Logging::CSessionLogger::ReportLogCreationError");
}

} // namespace Orvane::Utility::Logging
