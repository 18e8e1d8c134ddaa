// CParameterValueManager: the singleton and the registry's operations.
#include "orvane/core/ParameterValueManager.h"

#include <loki/Singleton.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace Orvane::Utility
{

namespace
{
// Every entry into the holder below is made under this lock, so the holder itself may be
// single-threaded. Recursive, so that what runs while the registry is destroyed at exit (a
// holder's destructor) may still ask for it, as Loki allows. Never destroyed: a use at exit,
// after this library's statics are gone, still locks.
std::recursive_mutex& CreationMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

// Guarded by CreationMutex.
Loki::atexit_pfn_t g_destroyHeld = nullptr;

void DestroyAtExit()
{
    std::lock_guard<std::recursive_mutex> lock(CreationMutex());
    g_destroyHeld();
}

// Loki's default lifetime (destruction at exit, "Dead Reference Detected" on the first use after
// it), with the destruction made under CreationMutex.
template <class T>
struct GuardedLifetime
{
    static void ScheduleDestruction(T*, Loki::atexit_pfn_t destroy)
    {
        g_destroyHeld = destroy;
        std::atexit(&DestroyAtExit);
    }

    static void OnDeadReference() { throw std::logic_error("Dead Reference Detected"); }
};

// Defined here only, so that the host and the library share one registry.
using RegistryHolder = Loki::SingletonHolder<CParameterValueManager, Loki::CreateUsingNew,
                                             GuardedLifetime, Loki::SingleThreaded>;
} // namespace

ParameterHolder::~ParameterHolder() = default;

CParameterValueManager& CParameterValueManager::GetInstance()
{
    std::lock_guard<std::recursive_mutex> lock(CreationMutex());
    return RegistryHolder::Instance();
}

CParameterValueManager::CParameterValueManager() : m_debugNavigation(false) {}

CParameterValueManager::CParameterValueManager(const CParameterValueManager& other)
    : m_registry(other.m_registry), m_debugNavigation(other.m_debugNavigation)
{
}

CParameterValueManager& CParameterValueManager::operator=(const CParameterValueManager& other)
{
    m_added = other.m_added;
    m_changed = other.m_changed;
    m_notice = other.m_notice;
    m_registry = other.m_registry;
    m_debugNavigation = other.m_debugNavigation;
    return *this;
}

CParameterValueManager::~CParameterValueManager() = default;

void CParameterValueManager::AddParameter(const std::string& firstKey, const std::string& secondKey,
                                          const HolderPointer& holder)
{
    m_registry[firstKey][secondKey] = holder;
    m_added.Raise(firstKey, secondKey, holder);
}

CParameterValueManager::HolderPointer
CParameterValueManager::GetParameter(const std::string& firstKey,
                                     const std::string& secondKey) const
{
    auto first = m_registry.find(firstKey);
    if (first == m_registry.end())
    {
        return HolderPointer();
    }
    auto second = first->second.find(secondKey);
    return second == first->second.end() ? HolderPointer() : second->second;
}

void CParameterValueManager::SetParameter(const std::string& firstKey, const std::string& secondKey,
                                          const std::string& value)
{
    // A copy: the holder may replace itself in the registry while it takes the value.
    const HolderPointer holder = GetParameter(firstKey, secondKey);
    if (!holder)
    {
        return;
    }
    holder->SetValue(value);
    m_changed.Raise(firstKey, secondKey, holder);
}

} // namespace Orvane::Utility
