// CSignalingNewHandler: the installed handlers, the two passes and the reserve.
#include "orvane/core/SignalingNewHandler.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/platform/AfxNewHandler.h"

#include <boost/make_shared.hpp>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

namespace Orvane::Utility
{

namespace
{
constexpr std::size_t s_reserveSize = 10000000;
constexpr std::uint32_t s_lastStandardPass = 1000;

// Serialises the passes and guards the state of every instance. Recursive, so that a subscriber
// may subscribe or call `Signal` while the pass that called it holds the lock. Constant-
// initialised with a trivial destructor: usable from load to the very end of the process.
std::recursive_mutex s_passLock;

// Set while this thread runs a pass: a failure inside it must not start a pass of its own.
thread_local bool t_inPass = false;

// The handlers that were installed before this class's own, or null for none.
std::atomic<std::new_handler> s_previousStandard{nullptr};
std::atomic<AFX_PNH> s_previousFramework{nullptr};

// The instance the installed handlers run their passes on; null before it is constructed and
// after it is destroyed.
std::atomic<CSignalingNewHandler*> s_instance{nullptr};

[[noreturn]] void StandardFallback()
{
    throw std::bad_alloc();
}

int FrameworkFallback(std::size_t)
{
    AfxThrowMemoryException();
}

void CallPreviousStandard()
{
    const std::new_handler previous = s_previousStandard.load();
    if (previous == nullptr)
    {
        throw std::bad_alloc();
    }
    previous();
}

void StandardHandler()
{
    CSignalingNewHandler* instance = s_instance.load();
    if (t_inPass || instance == nullptr)
    {
        CallPreviousStandard();
        return;
    }
    instance->SignalOutOfMemory();
}

int FrameworkHandler(std::size_t size)
{
    CSignalingNewHandler* instance = s_instance.load();
    if (t_inPass || instance == nullptr)
    {
        const AFX_PNH previous = s_previousFramework.load();
        return previous == nullptr ? FrameworkFallback(size) : previous(size);
    }
    instance->SignalOutOfMemory(size);
    return 1;
}

bool IsOwnStandard(std::new_handler handler)
{
    return handler == &StandardHandler || handler == &StandardFallback;
}

bool IsOwnFramework(AFX_PNH handler)
{
    return handler == &FrameworkHandler || handler == &FrameworkFallback;
}

// A trial allocation. The block escapes into an empty asm statement, so the compiler cannot
// fold the malloc/free pair into "success".
bool TryAllocate(std::size_t size)
{
    void* block = std::malloc(size);
    if (block == nullptr)
    {
        return false;
    }
    asm volatile("" : : "g"(block) : "memory");
    std::free(block);
    return true;
}

void PostLowMemoryWarning(std::uint32_t line)
{
    using Notification::CNotificationChannelManager;
    try
    {
        CNotificationChannelManager::ProcessMessage(
            std::string(),
            "Application is running low on memory and may fail, attempting to free some "
            "memory...",
            Notification::NotificationChannelErrorLevels::Warning, Notification::MessageFormatText,
            boost::any(0), line, __FILE__,
            "Orvane::Utility::CSignalingNewHandler::SignalOutOfMemory");
    }
    catch (const std::bad_alloc&)
    {
        // No memory even for the warning: what the pass achieved stands, and the failed
        // request is tried again.
    }
}

// Holds the pass lock and marks this thread as inside a pass. The warning is posted after
// `Unlock`, still marked: a thread that waits for the pass lock while it holds a lock the post
// needs can then not stop the post.
class PassScope
{
public:
    PassScope() : m_lock(s_passLock) { t_inPass = true; }
    ~PassScope() { t_inPass = false; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

    void Unlock() { m_lock.unlock(); }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
};

// The handler exists from load on.
[[maybe_unused]] const bool s_createdAtLoad = (CSignalingNewHandler::GetInstance(), true);
} // namespace

CSignalingNewHandler& CSignalingNewHandler::GetInstance()
{
    static CSignalingNewHandler instance;
    return instance;
}

CSignalingNewHandler::CSignalingNewHandler() : m_signalCount(0), m_memoryBufferSize(0)
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    CSignalingNewHandler* none = nullptr;
    s_instance.compare_exchange_strong(none, this);
    UseSignallingNewHandler();
    SetMemoryBuffer(s_reserveSize);
}

CSignalingNewHandler::CSignalingNewHandler(const CSignalingNewHandler& other)
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    m_signals = other.m_signals;
    m_memoryBuffer = other.m_memoryBuffer;
    m_signalCount = other.m_signalCount;
    m_memoryBufferSize = other.m_memoryBufferSize;
}

CSignalingNewHandler& CSignalingNewHandler::operator=(const CSignalingNewHandler& other)
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    m_signals = other.m_signals;
    m_memoryBuffer = other.m_memoryBuffer;
    m_signalCount = other.m_signalCount;
    m_memoryBufferSize = other.m_memoryBufferSize;
    return *this;
}

CSignalingNewHandler::~CSignalingNewHandler()
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    DiscontinueSignallingNewHandler();
    CSignalingNewHandler* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
    ClearMemoryBuffer();
    m_signals.clear();
}

void CSignalingNewHandler::UseSignallingNewHandler()
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    const std::new_handler replacedStandard = std::set_new_handler(&StandardHandler);
    if (!IsOwnStandard(replacedStandard))
    {
        s_previousStandard.store(replacedStandard);
    }
    const AFX_PNH replacedFramework = AfxSetNewHandler(&FrameworkHandler);
    if (!IsOwnFramework(replacedFramework))
    {
        s_previousFramework.store(replacedFramework);
    }
}

void CSignalingNewHandler::DiscontinueSignallingNewHandler()
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    const AFX_PNH previousFramework = s_previousFramework.load();
    AfxSetNewHandler(previousFramework != nullptr ? previousFramework : &FrameworkFallback);
    const std::new_handler previousStandard = s_previousStandard.load();
    std::set_new_handler(previousStandard != nullptr ? previousStandard : &StandardFallback);
}

boost::signals2::connection CSignalingNewHandler::Subscribe(std::uint32_t priority,
                                                            const SignalType::slot_type& handler)
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    return GetSignal(priority)->connect(handler);
}

void CSignalingNewHandler::Signal(std::uint32_t priority)
{
    boost::shared_ptr<SignalType> signal;
    {
        const std::lock_guard<std::recursive_mutex> lock(s_passLock);
        const auto found = m_signals.find(priority);
        if (found == m_signals.end())
        {
            return;
        }
        signal = found->second;
    }
    (*signal)();
}

void CSignalingNewHandler::SignalOutOfMemory(std::size_t size)
{
    if (t_inPass)
    {
        return;
    }
    PassScope pass;
    ClearMemoryBuffer();
    DiscontinueSignallingNewHandler();
    for (const auto& entry : m_signals)
    {
        (*entry.second)();
        if (!TryAllocate(size))
        {
            continue;
        }
        SetMemoryBuffer(s_reserveSize);
        if (TryAllocate(size))
        {
            UseSignallingNewHandler();
            m_signalCount = 0;
            break;
        }
        ClearMemoryBuffer();
    }
    pass.Unlock();
    PostLowMemoryWarning(__LINE__);
}

void CSignalingNewHandler::SignalOutOfMemory()
{
    if (t_inPass)
    {
        return;
    }
    PassScope pass;
    ClearMemoryBuffer();
    ++m_signalCount;
    DiscontinueSignallingNewHandler();
    for (const auto& entry : m_signals)
    {
        (*entry.second)();
    }
    if (m_signalCount < s_lastStandardPass)
    {
        SetMemoryBuffer(s_reserveSize);
        UseSignallingNewHandler();
    }
    pass.Unlock();
    PostLowMemoryWarning(__LINE__);
}

bool CSignalingNewHandler::IsArmed() const
{
    return std::get_new_handler() == &StandardHandler && AfxGetNewHandler() == &FrameworkHandler;
}

std::size_t CSignalingNewHandler::GetReserveSize() const
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    return m_memoryBufferSize;
}

std::uint32_t CSignalingNewHandler::GetSignalCount() const
{
    const std::lock_guard<std::recursive_mutex> lock(s_passLock);
    return m_signalCount;
}

boost::shared_ptr<CSignalingNewHandler::SignalType>
CSignalingNewHandler::GetSignal(std::uint32_t priority)
{
    auto& signal = m_signals[priority];
    if (!signal)
    {
        signal = boost::make_shared<SignalType>();
    }
    return signal;
}

void CSignalingNewHandler::SetMemoryBuffer(std::size_t size)
{
    // The old block goes first, so that the new one can use its memory.
    ClearMemoryBuffer();
    m_memoryBuffer = boost::shared_array<char>(AfxNewCharArray(size), &AfxDeleteCharArray);
    m_memoryBufferSize = size;
}

void CSignalingNewHandler::ClearMemoryBuffer()
{
    m_memoryBuffer.reset();
    m_memoryBufferSize = 0;
}

} // namespace Orvane::Utility
