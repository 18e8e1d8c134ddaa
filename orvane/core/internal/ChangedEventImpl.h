// ChangedEventImpl<Args>: the subscriptions map and the signal behind one change event.
#pragma once

#include "orvane/core/ChangedEvent.h"
#include "orvane/core/CollectionChangedEventArgs.h"
#include "orvane/core/INotifyPropertyChanged.h"
#include "orvane/core/UnitsChangedEvent.h"

#include <boost/signals2/signal.hpp>

namespace Orvane::Utility::Detail
{

// Backs a change event for one argument type with a keyed map and a boost signal: connecting and
// disconnecting go through the map, which receives the signal with each new handler, while raising
// calls the signal directly without consulting keys.
template <class Args>
struct ChangedEventImpl final : IChangedEvent<Args>
{
    using Handler = typename IChangedEvent<Args>::Handler;
    using Signal = boost::signals2::signal<void(boost::any, const Args&)>;

    void Connect(const SubscriptionKey& key, const Handler& handler) override
    {
        m_subscriptions.Connect(m_signal, key, handler);
    }

    void Disconnect(const SubscriptionKey& key) override { m_subscriptions.Disconnect(key); }

    void Raise(const boost::any& sender, const Args& arguments) override
    {
        // Handlers run on the calling thread before this returns; an exception from one reaches
        // the caller and skips the handlers after it.
        m_signal(sender, arguments);
    }

    bool HasSubscribers() const override { return m_subscriptions.Any(); }

    KeyedSubscriptions m_subscriptions;
    // Declared after the map, so it is destroyed first.
    Signal m_signal;
};

using CollectionChangedEventImpl = ChangedEventImpl<CollectionChangedEventArgs>;
using PropertyChangedEventImpl = ChangedEventImpl<PropertyChangedEventArgs>;
using UnitsChangedEventImpl = ChangedEventImpl<UnitsChangedEventArgs>;

} // namespace Orvane::Utility::Detail
