// INotifyCollectionChanged: a new event per object, shared only by assignment.
#include "orvane/core/INotifyCollectionChanged.h"

#include "orvane/core/internal/ChangedEventImpl.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility
{

// Each object makes its own event when built, and announcements go through that event to its
// subscribers. After `a = b` both objects hold one event, so a change in either reaches the same
// handlers.
INotifyCollectionChanged::INotifyCollectionChanged()
    : m_event(boost::make_shared<Detail::CollectionChangedEventImpl>())
{
}

INotifyCollectionChanged::INotifyCollectionChanged(const INotifyCollectionChanged&)
    : m_event(boost::make_shared<Detail::CollectionChangedEventImpl>())
{
}

INotifyCollectionChanged& INotifyCollectionChanged::operator=(const INotifyCollectionChanged& other)
{
    m_event = other.m_event;
    return *this;
}

INotifyCollectionChanged::~INotifyCollectionChanged() = default;

void INotifyCollectionChanged::OnCollectionChanged(const CollectionChangedEventArgs& arguments)
{
    if (m_event && m_event->HasSubscribers())
    {
        // The `boost::any` holds exactly an `INotifyCollectionChanged*`; a handler that casts it
        // to a derived pointer type gets no match.
        m_event->Raise(boost::any(this), arguments);
    }
}

} // namespace Orvane::Utility
