// CNotificationChannelManager: the singleton, the posting operations and the message entry.
#include "orvane/core/NotificationChannelManager.h"

#include "orvane/core/StandardException.h"

#include <loki/Singleton.h>

#include <mutex>

namespace Orvane::Utility::Notification
{
namespace
{
// Defined here only, so that the host and the library share one manager. The default lifetime
// raises "Dead Reference Detected" once after destruction at exit and then creates anew.
using ManagerHolder = Loki::SingletonHolder<CNotificationChannelManager, Loki::CreateUsingNew,
                                            Loki::DefaultLifetime, Loki::SingleThreaded>;

// The manager the holder made, published for lock-free reads by posting threads. The holder
// itself is single-threaded: it is only ever entered under CreationMutex, so two threads that
// post first at the same moment still get one manager.
std::atomic<CNotificationChannelManager*> g_instance{nullptr};

std::mutex& CreationMutex()
{
    // Never destroyed: a use at exit, after the statics of this library are gone, still locks.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

template <class Message>
void Call(const std::atomic<CNotificationChannelManager::ChannelSignal<Message>*>& channel,
          const Message& message)
{
    // Empty only when a caller registered an empty pointer: nothing to call then.
    if (auto* signal = channel.load(std::memory_order_acquire))
    {
        (*signal)(message);
    }
}
} // namespace

CNotificationChannelManager& CNotificationChannelManager::GetInstance()
{
    if (CNotificationChannelManager* manager = g_instance.load(std::memory_order_acquire))
    {
        return *manager;
    }
    std::lock_guard<std::mutex> lock(CreationMutex());
    if (CNotificationChannelManager* manager = g_instance.load(std::memory_order_acquire))
    {
        return *manager;
    }
    // Raises "Dead Reference Detected" once after the manager's destruction at exit.
    CNotificationChannelManager& manager = ManagerHolder::Instance();
    g_instance.store(&manager, std::memory_order_release);
    return manager;
}

CNotificationChannelManager::CNotificationChannelManager()
    : m_infoCount(0), m_errorCount(0), m_warningCount(0),
      m_channels(boost::make_shared<CPropertyMap>()), m_state(boost::make_shared<ChannelState>())
{
    AddChannel<CNotificationChannelMessageInfo>(
        ChannelInfo, boost::make_shared<ChannelSignal<CNotificationChannelMessageInfo>>());
    AddChannel<CNotificationChannelMessageError>(
        ChannelError, boost::make_shared<ChannelSignal<CNotificationChannelMessageError>>());
    AddChannel<CNotificationChannelMessageWarning>(
        ChannelWarning, boost::make_shared<ChannelSignal<CNotificationChannelMessageWarning>>());
    AddChannel<CNotificationChannelMessageProgress>(
        ChannelProgress, boost::make_shared<ChannelSignal<CNotificationChannelMessageProgress>>());
}

CNotificationChannelManager::CNotificationChannelManager(const CNotificationChannelManager& other)
    : m_infoCount(other.m_infoCount.load(std::memory_order_relaxed)),
      m_errorCount(other.m_errorCount.load(std::memory_order_relaxed)),
      m_warningCount(other.m_warningCount.load(std::memory_order_relaxed)),
      m_channels(other.m_channels), m_state(other.m_state)
{
}

CNotificationChannelManager&
CNotificationChannelManager::operator=(const CNotificationChannelManager& other)
{
    m_infoCount.store(other.m_infoCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_errorCount.store(other.m_errorCount.load(std::memory_order_relaxed),
                       std::memory_order_relaxed);
    m_warningCount.store(other.m_warningCount.load(std::memory_order_relaxed),
                         std::memory_order_relaxed);
    m_channels = other.m_channels;
    m_state = other.m_state;
    return *this;
}

CNotificationChannelManager::~CNotificationChannelManager()
{
    // When the process's manager goes, the next GetInstance asks the holder again, which
    // reports the dead reference. Copies leave the published manager alone.
    CNotificationChannelManager* self = this;
    g_instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void CNotificationChannelManager::Info(const CNotificationChannelMessageInfo& message)
{
    m_infoCount.fetch_add(1, std::memory_order_relaxed);
    Call(m_state->info, message);
}

void CNotificationChannelManager::Error(const CNotificationChannelMessageError& message)
{
    m_errorCount.fetch_add(1, std::memory_order_relaxed);
    Call(m_state->error, message);
}

void CNotificationChannelManager::Warning(const CNotificationChannelMessageWarning& message)
{
    m_warningCount.fetch_add(1, std::memory_order_relaxed);
    Call(m_state->warning, message);
}

void CNotificationChannelManager::Progress(const CNotificationChannelMessageProgress& message)
{
    Call(m_state->progress, message);
}

std::uint32_t CNotificationChannelManager::GetInfoCount() const
{
    return m_infoCount.load(std::memory_order_relaxed);
}

std::uint32_t CNotificationChannelManager::GetErrorCount() const
{
    return m_errorCount.load(std::memory_order_relaxed);
}

std::uint32_t CNotificationChannelManager::GetWarningCount() const
{
    return m_warningCount.load(std::memory_order_relaxed);
}

void CNotificationChannelManager::ProcessMessage(const std::string& context,
                                                 const std::string& message,
                                                 NotificationChannelErrorLevels level,
                                                 MessageFormat format, const boost::any& source,
                                                 std::uint32_t line, const std::string& file,
                                                 const std::string& method)
{
    switch (level)
    {
    case NotificationChannelErrorLevels::ThrowFlagged:
        throw Exception::StandardException(context, message, 0, true);
    case NotificationChannelErrorLevels::ThrowUnflagged:
        throw Exception::StandardException(context, message, 0, false);
    default:
        break;
    }

    CNotificationChannelManager& manager = GetInstance();
    if (level != NotificationChannelErrorLevels::Warning &&
        level != NotificationChannelErrorLevels::Error &&
        level != NotificationChannelErrorLevels::Info)
    {
        return;
    }

    // Without a context the message is the text: the report copies it once, not twice.
    std::string prefixed;
    if (!context.empty())
    {
        prefixed.reserve(context.size() + message.size() + 3);
        prefixed += '\'';
        prefixed += context;
        prefixed += "' ";
        prefixed += message;
    }
    const std::string& text = context.empty() ? message : prefixed;

    switch (level)
    {
    case NotificationChannelErrorLevels::Info:
        manager.Info(CNotificationChannelMessageInfo(file, method, line, text, source, format));
        break;
    case NotificationChannelErrorLevels::Error:
        manager.Error(CNotificationChannelMessageError(file, method, line, text, source, format));
        break;
    case NotificationChannelErrorLevels::Warning:
        manager.Warning(
            CNotificationChannelMessageWarning(file, method, line, text, source, format));
        break;
    default:
        break;
    }
}

} // namespace Orvane::Utility::Notification
