// The subscription key and the event interface that the change-event front objects hold.
#pragma once

#include <boost/any.hpp>
#include <boost/function.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace Orvane::Utility
{

/// A subscriber's own key of one subscription: a number and a text, ordered by the number first
/// and then by the text, byte by byte. The library gives neither part a meaning.
using SubscriptionKey = std::pair<std::uint64_t, std::string>;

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
