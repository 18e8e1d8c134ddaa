// INotifyPropertyChanged: the base of objects that announce changes of their named properties.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/ChangedEvent.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>

namespace Orvane::Utility
{

/// The record of a property change: the name of the property that changed. A plain value.
struct PropertyChangedEventArgs
{
    explicit PropertyChangedEventArgs(std::string propertyName)
        : m_propertyName(std::move(propertyName))
    {
    }

    std::string m_propertyName;
};

namespace Detail
{
using IPropertyChangedEvent = IChangedEvent<PropertyChangedEventArgs>;
} // namespace Detail

/// Announces changes of named properties to the subscribers of its event. A subscriber calls
/// `GetEvent()->Connect` with a key of its own and keeps the key for `Disconnect`; its handler
/// receives a `boost::any` holding the announcing object's address (an `INotifyPropertyChanged*`)
/// and the record.
///
/// A copy has an event of its own, without subscribers; an assigned object shares the event of
/// the object assigned from (and its subscribers), releasing its own.
/// Thread-compatible: `OnPropertyChanged` may run on several threads at once, but not while a
/// subscription of the same event is added or removed.
struct ORVANE_API INotifyPropertyChanged
{
    INotifyPropertyChanged();
    INotifyPropertyChanged(const INotifyPropertyChanged& other);
    INotifyPropertyChanged& operator=(const INotifyPropertyChanged& other);
    virtual ~INotifyPropertyChanged();

    /// Raises the event with this object as the sender and a record of `name` when it has
    /// subscribers; otherwise does nothing (and copies nothing). Throws std::bad_alloc and what a
    /// handler throws (the handlers after it are not called).
    virtual void OnPropertyChanged(const std::string& name);

    /// The event, for connecting and disconnecting subscribers.
    const boost::shared_ptr<Detail::IPropertyChangedEvent>& GetEvent() const { return m_event; }

private:
    boost::shared_ptr<Detail::IPropertyChangedEvent> m_event;
};

} // namespace Orvane::Utility
