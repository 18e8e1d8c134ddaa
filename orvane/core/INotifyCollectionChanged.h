// INotifyCollectionChanged: the base of objects whose collection announces its changes.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/ChangedEvent.h"
#include "orvane/core/CollectionChangedEventArgs.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Utility
{

namespace Detail
{
using ICollectionChangedEvent = IChangedEvent<CollectionChangedEventArgs>;
} // namespace Detail

/// Announces changes of a collection to the subscribers of its event. A subscriber calls
/// `GetEvent()->Connect` with a key of its own and keeps the key for `Disconnect`; its handler
/// receives a `boost::any` holding the announcing object's address (an
/// `INotifyCollectionChanged*`) and the record.
///
/// A copy has an event of its own, without subscribers; an assigned object shares the event of
/// the object assigned from (and its subscribers), releasing its own.
/// Thread-compatible: `OnCollectionChanged` may run on several threads at once, but not while a
/// subscription of the same event is added or removed.
struct ORVANE_API INotifyCollectionChanged
{
    INotifyCollectionChanged();
    INotifyCollectionChanged(const INotifyCollectionChanged& other);
    INotifyCollectionChanged& operator=(const INotifyCollectionChanged& other);
    virtual ~INotifyCollectionChanged();

    /// Raises the event with this object as the sender when it has subscribers; otherwise does
    /// nothing. Throws what a handler throws (the handlers after it are not called).
    virtual void OnCollectionChanged(const CollectionChangedEventArgs& arguments);

    /// The event, for connecting and disconnecting subscribers.
    const boost::shared_ptr<Detail::ICollectionChangedEvent>& GetEvent() const { return m_event; }

private:
    boost::shared_ptr<Detail::ICollectionChangedEvent> m_event;
};

} // namespace Orvane::Utility
