// The subscription key and the event interface that the change-event front objects hold.
#pragma once

#include <boost/any.hpp>
#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Orvane::Utility
{

/// A subscriber's own key of one subscription: a number and a text, ordered by the number first
/// and then by the text, byte by byte. The library gives neither part a meaning.
using SubscriptionKey = std::pair<std::uint64_t, std::string>;

/// The subscriptions of one event: each key files the one connection it made to the event's
/// signal. Connecting under a key already filed disconnects the handler it replaces (left
/// connected, it could never be disconnected by its key again and would outlive the subscriber
/// that filed it); the new handler goes behind those connected so far.
/// Not thread-safe: one thread at a time (the signal itself may be raised meanwhile).
class KeyedSubscriptions
{
public:
    /// Connects `handler` at the back of `signal` and files it under `key`. Throws what the
    /// signal or the map throw (nothing changes then).
    template <class Signal, class Handler>
    void Connect(Signal& signal, const SubscriptionKey& key, const Handler& handler)
    {
        const boost::signals2::connection connection =
            signal.connect(handler, boost::signals2::at_back);
        // Until the key is filed, the guard takes the new handler off again if filing throws.
        boost::signals2::scoped_connection guard(connection);
        auto filed = m_connections.find(key);
        if (filed == m_connections.end())
        {
            m_connections.emplace(key, connection);
        }
        else
        {
            filed->second.disconnect();
            filed->second = connection;
        }
        guard.release();
    }

    /// Disconnects the handler filed under `key` and forgets the key; an unknown key changes
    /// nothing. Throws nothing.
    void Disconnect(const SubscriptionKey& key)
    {
        auto filed = m_connections.find(key);
        if (filed != m_connections.end())
        {
            filed->second.disconnect();
            m_connections.erase(filed);
        }
    }

    /// True when at least one key is filed.
    bool Any() const { return !m_connections.empty(); }

private:
    std::map<SubscriptionKey, boost::signals2::connection> m_connections;
};

} // namespace Orvane::Utility

namespace Orvane::Utility::Detail
{

/// The subscriptions and the signal of one change event carrying argument records of type Args.
/// Handlers take the sender as a `boost::any` by value and the record by constant reference;
/// they run on the raising thread, in the order they were connected.
///
/// Thread-compatible for the subscriptions: `Connect`, `Disconnect` and `HasSubscribers` on one
/// event are called from one thread at a time (or under a lock of the caller); `Raise` is
/// thread-safe.
template <class Args>
struct IChangedEvent
{
    using Handler = boost::function<void(boost::any, const Args&)>;

    virtual ~IChangedEvent() = default;

    /// Connects `handler` behind the handlers connected so far and files it under `key`. A
    /// handler already filed under `key` is disconnected: it is replaced, not kept beside.
    /// Throws what the signal or the map throw (nothing changes then).
    virtual void Connect(const SubscriptionKey& key, const Handler& handler) = 0;

    /// Disconnects the handler filed under `key` and forgets the key; an unknown key changes
    /// nothing. Throws nothing.
    virtual void Disconnect(const SubscriptionKey& key) = 0;

    /// Calls every connected handler with a copy of `sender` and `arguments`, in connection
    /// order, before it returns. Throws what a handler throws; the handlers after it are not
    /// called then.
    virtual void Raise(const boost::any& sender, const Args& arguments) = 0;

    /// True when at least one key is filed. A handler connected to the signal by other means
    /// than `Connect` does not count.
    virtual bool HasSubscribers() const = 0;
};

} // namespace Orvane::Utility::Detail
