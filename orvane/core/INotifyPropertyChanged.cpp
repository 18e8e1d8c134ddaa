// INotifyPropertyChanged: a new event per object, shared only by assignment.
#include "orvane/core/INotifyPropertyChanged.h"

#include "orvane/core/internal/ChangedEventImpl.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility
{

// Gives each object its own event and turns a property name into a record for that event's
// subscribers. Only assignment joins two objects to one event.
INotifyPropertyChanged::INotifyPropertyChanged()
    : m_event(boost::make_shared<Detail::PropertyChangedEventImpl>())
{
}

INotifyPropertyChanged::INotifyPropertyChanged(const INotifyPropertyChanged&)
    : m_event(boost::make_shared<Detail::PropertyChangedEventImpl>())
{
}

INotifyPropertyChanged& INotifyPropertyChanged::operator=(const INotifyPropertyChanged& other)
{
    m_event = other.m_event;
    return *this;
}

INotifyPropertyChanged::~INotifyPropertyChanged() = default;

void INotifyPropertyChanged::OnPropertyChanged(const std::string& name)
{
    if (m_event && m_event->HasSubscribers())
    {
        // The sender is stored as `INotifyPropertyChanged*`, so `any_cast` must name that type; a
        // handler reaches a derived class by a second cast.
        m_event->Raise(boost::any(this), PropertyChangedEventArgs(name));
    }
}

} // namespace Orvane::Utility
