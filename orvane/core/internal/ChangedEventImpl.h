// ChangedEventImpl<Args>: the subscriptions map and the signal behind one change event.
#pragma once

#include "orvane/core/ChangedEvent.h"
#include "orvane/core/CollectionChangedEventArgs.h"
#include "orvane/core/INotifyPropertyChanged.h"
#include "orvane/core/UnitsChangedEvent.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <map>

namespace Orvane::Utility::Detail
{

template <class Args>
struct ChangedEventImpl final : IChangedEvent<Args>
{
    using Handler = typename IChangedEvent<Args>::Handler;
    using Signal = boost::signals2::signal<void(boost::any, const Args&)>;

    void Connect(const SubscriptionKey& key, const Handler& handler) override
    {
        // Until the key is filed, the guard takes the new handler off again if filing throws.
        const boost::signals2::connection connection =
            m_signal.connect(handler, boost::signals2::at_back);
        boost::signals2::scoped_connection guard(connection);
        auto filed = m_subscriptions.find(key);
        if (filed == m_subscriptions.end())
        {
            m_subscriptions.emplace(key, connection);
        }
        else
        {
            // A replaced handler left connected could never be disconnected by its key again,
            // and would outlive the subscriber that filed it.
            filed->second.disconnect();
            filed->second = connection;
        }
        guard.release();
    }

    void Disconnect(const SubscriptionKey& key) override
    {
        auto filed = m_subscriptions.find(key);
        if (filed != m_subscriptions.end())
        {
            filed->second.disconnect();
            m_subscriptions.erase(filed);
        }
    }

    void Raise(const boost::any& sender, const Args& arguments) override
    {
        m_signal(sender, arguments);
    }

    bool HasSubscribers() const override { return !m_subscriptions.empty(); }

    std::map<SubscriptionKey, boost::signals2::connection> m_subscriptions;
    Signal m_signal;
};

using CollectionChangedEventImpl = ChangedEventImpl<CollectionChangedEventArgs>;
using PropertyChangedEventImpl = ChangedEventImpl<PropertyChangedEventArgs>;
using UnitsChangedEventImpl = ChangedEventImpl<UnitsChangedEventArgs>;

} // namespace Orvane::Utility::Detail
