// UnitsChangedEvent: a new event per object, shared only by assignment.
#include "orvane/core/UnitsChangedEvent.h"

#include "orvane/core/internal/ChangedEventImpl.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility
{

UnitsChangedEvent::UnitsChangedEvent()
    : m_event(boost::make_shared<Detail::UnitsChangedEventImpl>())
{
}

UnitsChangedEvent::UnitsChangedEvent(const UnitsChangedEvent&)
    : m_event(boost::make_shared<Detail::UnitsChangedEventImpl>())
{
}

UnitsChangedEvent& UnitsChangedEvent::operator=(const UnitsChangedEvent& other)
{
    m_event = other.m_event;
    return *this;
}

// A late use of a static instance at exit then finds no event rather than a released one.
UnitsChangedEvent::~UnitsChangedEvent()
{
    m_event.reset();
}

void UnitsChangedEvent::operator()(const boost::any& sender,
                                   const UnitsChangedEventArgs& arguments) const
{
    if (m_event)
    {
        m_event->Raise(sender, arguments);
    }
}

bool UnitsChangedEvent::HasSubscribers() const
{
    return m_event && m_event->HasSubscribers();
}

} // namespace Orvane::Utility
