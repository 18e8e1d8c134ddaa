// CParameterValueManager: the process-wide registry of named parameter values of the host.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/ChangedEvent.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>

#include <map>
#include <string>
#include <utility>

namespace Loki
{
template <class T>
struct CreateUsingNew;
} // namespace Loki

namespace Orvane::Utility
{

/// A value holder of the host, registered with the parameter value registry. The registry only
/// keeps shared pointers to holders and hands them new values as text.
struct ORVANE_API ParameterHolder
{
    virtual ~ParameterHolder();

    /// Takes a new value given as text; what the text means is the holder's own affair.
    virtual void SetValue(const std::string& value) = 0;
};

/// One event of the parameter value registry: subscriptions filed by a key of the subscriber's
/// own, and the boost::signals2 signal they are connected to. A copy files the same
/// subscriptions and shares the signal.
///
/// Thread-compatible for the subscriptions (`Connect`, `Disconnect` and `HasSubscribers` from
/// one thread at a time); the signal itself is thread-safe.
template <class Signature>
class CParameterEvent
{
public:
    using Signal = boost::signals2::signal<Signature>;
    using Handler = boost::function<Signature>;

    CParameterEvent() : m_signal(boost::make_shared<Signal>()) {}

    /// Connects `handler` behind the handlers connected so far and files it under `key`; a
    /// handler already filed under `key` is disconnected. Throws what the signal or the map
    /// throw (nothing changes then).
    void Connect(const SubscriptionKey& key, const Handler& handler)
    {
        m_subscriptions.Connect(*m_signal, key, handler);
    }

    /// Disconnects the handler filed under `key`; an unknown key changes nothing. Throws nothing.
    void Disconnect(const SubscriptionKey& key) { m_subscriptions.Disconnect(key); }

    /// True when at least one key is filed.
    bool HasSubscribers() const { return m_subscriptions.Any(); }

    /// Calls the connected handlers in connection order, on this thread, before it returns.
    /// Throws what a handler throws (the handlers after it are not called).
    template <class... Arguments>
    void Raise(Arguments&&... arguments) const
    {
        (*m_signal)(std::forward<Arguments>(arguments)...);
    }

    /// The signal, for connections the subscriber manages itself.
    const boost::shared_ptr<Signal>& GetSignal() const { return m_signal; }

private:
    KeyedSubscriptions m_subscriptions;
    boost::shared_ptr<Signal> m_signal;
};

/// The process-wide registry of the host's parameter holders under a first and a second key
/// (both compared byte by byte, case-sensitively), with an event raised by every registration
/// (the added event), one raised by every change of value through the registry (the changed
/// event), a third event without arguments that only the host raises, and the debug navigation
/// flag, which the library keeps for the host and gives no meaning.
///
/// Handlers of the added and changed events receive the first key, the second key and the
/// holder; they run on the calling thread before `AddParameter` or `SetParameter` returns.
/// Not thread-safe: the registry, its events' subscriptions and the flag are used from one
/// thread at a time (`GetInstance` itself is thread-safe; the signals are thread-safe).
class ORVANE_API CParameterValueManager
{
public:
    using HolderPointer = boost::shared_ptr<ParameterHolder>;
    using ParameterEvent = CParameterEvent<void(
        const std::string& firstKey, const std::string& secondKey, HolderPointer holder)>;
    using NoticeEvent = CParameterEvent<void()>;

    /// The registry of the process, created on first use and destroyed at exit.
    /// \throws std::logic_error "Dead Reference Detected" on the first use after its destruction
    /// at exit; the use after that creates a new, empty registry, destroyed at exit again.
    /// Thread-safe: threads that use it first at the same moment get the same registry.
    static CParameterValueManager& GetInstance();

    /// A registry with the same holders and flag, and three new events without subscribers.
    CParameterValueManager(const CParameterValueManager& other);
    /// Takes the holders and the flag, files the subscriptions of `other` and shares its signals.
    CParameterValueManager& operator=(const CParameterValueManager& other);
    virtual ~CParameterValueManager();

    /// Registers `holder` under the two keys, replacing (and releasing) a holder registered
    /// there, then raises the added event with the keys and the holder.
    /// Throws std::bad_alloc and what a handler throws (the holder stays registered).
    void AddParameter(const std::string& firstKey, const std::string& secondKey,
                      const HolderPointer& holder);

    /// The holder registered under the two keys, or an empty pointer. Throws nothing but
    /// std::bad_alloc.
    HolderPointer GetParameter(const std::string& firstKey, const std::string& secondKey) const;

    /// When a holder is registered under the two keys: hands it `value`, then raises the changed
    /// event with the keys and the holder. Otherwise does nothing and raises nothing.
    /// Throws what the holder or a handler throws; after a throwing holder no event is raised.
    void SetParameter(const std::string& firstKey, const std::string& secondKey,
                      const std::string& value);

    bool GetDebugNavigation() const { return m_debugNavigation; }
    void SetDebugNavigation(bool debugNavigation) { m_debugNavigation = debugNavigation; }

    /// The event raised by every `AddParameter`.
    ParameterEvent& GetAddedEvent() { return m_added; }
    /// The event raised by every `SetParameter` that finds a holder.
    ParameterEvent& GetChangedEvent() { return m_changed; }
    /// The event without arguments; the library never raises it.
    NoticeEvent& GetNoticeEvent() { return m_notice; }

private:
    friend struct Loki::CreateUsingNew<CParameterValueManager>;

    CParameterValueManager();

    ParameterEvent m_added;
    ParameterEvent m_changed;
    NoticeEvent m_notice;
    std::map<std::string, std::map<std::string, HolderPointer>> m_registry;
    bool m_debugNavigation;
};

} // namespace Orvane::Utility
