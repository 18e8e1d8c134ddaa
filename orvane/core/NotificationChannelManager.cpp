// CNotificationChannelManager: the singleton, the posting operations and the message entry.
#include "orvane/core/NotificationChannelManager.h"

#include "orvane/core/StandardException.h"
#include "orvane/core/internal/NotificationPost.h"

#include <loki/Singleton.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <vector>

namespace Orvane::Utility::Notification
{

struct CNotificationChannelManager::ChannelState
{
    std::shared_mutex mutex;
    std::atomic<ChannelSignal<CNotificationChannelMessageInfo>*> info{nullptr};
    std::atomic<ChannelSignal<CNotificationChannelMessageError>*> error{nullptr};
    std::atomic<ChannelSignal<CNotificationChannelMessageWarning>*> warning{nullptr};
    std::atomic<ChannelSignal<CNotificationChannelMessageProgress>*> progress{nullptr};
    std::vector<boost::shared_ptr<void>> retired;
};

namespace
{
// The manager the holder made, published for lock-free reads by posting threads. The holder
// itself is single-threaded: it is only ever entered under CreationMutex, so two threads that
// post first at the same moment still get one manager.
std::atomic<CNotificationChannelManager*> g_instance{nullptr};

// Posts through the message entry that may be using the published manager. The destruction at
// exit unpublishes the manager and then waits until the only ones left are its own thread's.
std::atomic<unsigned> g_postsInFlight{0};
// Those of this thread: a handler that calls exit runs the destruction inside its own post,
// which the destruction must not wait for.
thread_local unsigned t_postsInFlight = 0;
// Set while the destruction at exit waits for the posts in flight.
std::atomic<bool> g_draining{false};

// All of these are guarded by CreationMutex.
// Set from the unpublishing of the manager at exit until the holder has forgotten it: the
// holder is not entered then, and posts that find no published manager are dropped.
bool g_closing = false;
CNotificationChannelManager* g_closingInstance = nullptr;
// The holder's own destruction of the manager it made.
void (*g_destroyHeld)() = nullptr;

std::mutex& CreationMutex()
{
    // Never destroyed: a use at exit, after the statics of this library are gone, still locks.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

struct DrainSignal
{
    std::mutex mutex;
    std::condition_variable drained;
};

DrainSignal& Drain()
{
    // Never destroyed, for the same reason as CreationMutex.
    static DrainSignal* drain = new DrainSignal;
    return *drain;
}

// Counts one post in flight while it lives (or until Release).
class PostInFlight
{
public:
    PostInFlight()
    {
        ++t_postsInFlight;
        g_postsInFlight.fetch_add(1, std::memory_order_seq_cst);
    }
    ~PostInFlight() { Release(); }
    PostInFlight(const PostInFlight&) = delete;
    PostInFlight& operator=(const PostInFlight&) = delete;

    void Release() noexcept
    {
        if (!m_counted)
        {
            return;
        }
        m_counted = false;
        --t_postsInFlight;
        g_postsInFlight.fetch_sub(1, std::memory_order_seq_cst);
        if (g_draining.load(std::memory_order_seq_cst))
        {
            // Under the mutex, so the waiter cannot miss it between its check and its wait.
            std::lock_guard<std::mutex> lock(Drain().mutex);
            Drain().drained.notify_all();
        }
    }

private:
    bool m_counted = true;
};

void DestroyAtExit();

// Loki's default lifetime (destruction at exit, "Dead Reference Detected" on the first use
// after it), except that the destruction first waits for the posts in flight and keeps the
// holder's bookkeeping under CreationMutex.
template <class T>
struct DrainingLifetime
{
    static void ScheduleDestruction(T*, Loki::atexit_pfn_t destroy)
    {
        g_destroyHeld = destroy;
        std::atexit(&DestroyAtExit);
    }

    static void OnDeadReference() { throw std::logic_error("Dead Reference Detected"); }
};

// Defined here only, so that the host and the library share one manager.
using ManagerHolder = Loki::SingletonHolder<CNotificationChannelManager, Loki::CreateUsingNew,
                                            DrainingLifetime, Loki::SingleThreaded>;

void DestroyAtExit()
{
    void (*destroy)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(CreationMutex());
        g_closing = true;
        g_closingInstance = &ManagerHolder::Instance();
        destroy = g_destroyHeld;
        g_draining.store(true, std::memory_order_seq_cst);
        g_instance.store(nullptr, std::memory_order_seq_cst);
    }
    {
        // No lock of the holder is held here: a handler still running may post again (and is
        // dropped) or ask for the manager (and gets the one being closed).
        std::unique_lock<std::mutex> lock(Drain().mutex);
        Drain().drained.wait(
            lock,
            [] { return g_postsInFlight.load(std::memory_order_seq_cst) == t_postsInFlight; });
        g_draining.store(false, std::memory_order_seq_cst);
    }
    // Not under CreationMutex either, so that what the channels' handlers do when they go may
    // ask for the manager; while g_closing is set nobody else enters the holder.
    destroy();
    std::lock_guard<std::mutex> lock(CreationMutex());
    g_closing = false;
    g_closingInstance = nullptr;
}

// The manager for a post or for GetInstance when none is published: the holder's (created when
// needed; "Dead Reference Detected" once after its destruction at exit), now published. While
// the manager is being destroyed at exit: null for a post, the manager being closed otherwise.
CNotificationChannelManager* AcquireManager(bool forPost)
{
    std::lock_guard<std::mutex> lock(CreationMutex());
    if (g_closing)
    {
        return forPost ? nullptr : g_closingInstance;
    }
    if (CNotificationChannelManager* manager = g_instance.load(std::memory_order_seq_cst))
    {
        return manager;
    }
    CNotificationChannelManager& manager = ManagerHolder::Instance();
    g_instance.store(&manager, std::memory_order_seq_cst);
    return &manager;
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
    return *AcquireManager(false);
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

// The process's manager is unpublished and its posts drained by DestroyAtExit before this runs;
// copies were never published.
CNotificationChannelManager::~CNotificationChannelManager() = default;

void CNotificationChannelManager::LockChannelStore(bool exclusive) const
{
    if (exclusive)
    {
        m_state->mutex.lock();
    }
    else
    {
        m_state->mutex.lock_shared();
    }
}

void CNotificationChannelManager::UnlockChannelStore(bool exclusive) const
{
    if (exclusive)
    {
        m_state->mutex.unlock();
    }
    else
    {
        m_state->mutex.unlock_shared();
    }
}

void CNotificationChannelManager::RetireChannel(const boost::shared_ptr<void>& signal)
{
    m_state->retired.push_back(signal);
}

void CNotificationChannelManager::PublishChannel(PostedChannel posted, void* signal)
{
    switch (posted)
    {
    case PostedInfo:
        m_state->info.store(static_cast<ChannelSignal<CNotificationChannelMessageInfo>*>(signal),
                            std::memory_order_release);
        break;
    case PostedError:
        m_state->error.store(static_cast<ChannelSignal<CNotificationChannelMessageError>*>(signal),
                             std::memory_order_release);
        break;
    case PostedWarning:
        m_state->warning.store(
            static_cast<ChannelSignal<CNotificationChannelMessageWarning>*>(signal),
            std::memory_order_release);
        break;
    case PostedProgress:
        m_state->progress.store(
            static_cast<ChannelSignal<CNotificationChannelMessageProgress>*>(signal),
            std::memory_order_release);
        break;
    case PostedNone:
        break;
    }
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

namespace
{
// Calls `post` with the published manager while counting itself in flight, so that the
// destruction at exit waits for it; dropped while that destruction runs. The manager is made
// when none is published ("Dead Reference Detected" once after its destruction).
template <class Post>
void PostGuarded(const Post& post)
{
    for (;;)
    {
        PostInFlight inFlight;
        if (CNotificationChannelManager* manager = g_instance.load(std::memory_order_seq_cst))
        {
            post(*manager);
            return;
        }
        // Not counted while it waits for the creation lock, which the destruction at exit takes.
        inFlight.Release();
        if (AcquireManager(true) == nullptr)
        {
            // The manager is being destroyed at exit: the post is dropped.
            return;
        }
    }
}

void Deliver(CNotificationChannelManager& manager, const std::string& context,
             const std::string& message, NotificationChannelErrorLevels level, MessageFormat format,
             const boost::any& source, std::uint32_t line, const std::string& file,
             const std::string& method)
{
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
} // namespace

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

    const bool posts = level == NotificationChannelErrorLevels::Warning ||
                       level == NotificationChannelErrorLevels::Error ||
                       level == NotificationChannelErrorLevels::Info;
    PostGuarded(
        [&](CNotificationChannelManager& manager)
        {
            if (posts)
            {
                Deliver(manager, context, message, level, format, source, line, file, method);
            }
        });
}

namespace Internal
{
void PostProgress(const CNotificationChannelMessageProgress& message)
{
    PostGuarded([&message](CNotificationChannelManager& manager) { manager.Progress(message); });
}
} // namespace Internal

} // namespace Orvane::Utility::Notification
