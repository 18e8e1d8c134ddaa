// UnitsChangedEvent: the event announcing a change of the unit system.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/ChangedEvent.h"
#include "orvane/core/UnitSystemType.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Utility
{

/// The record of a unit-system change: the new unit system. A plain value.
struct UnitsChangedEventArgs
{
    explicit UnitsChangedEventArgs(UnitSystemType unitSystem) : m_unitSystem(unitSystem) {}

    UnitSystemType m_unitSystem;
};

namespace Detail
{
using IUnitsChangedEvent = IChangedEvent<UnitsChangedEventArgs>;
} // namespace Detail

/// The event that announces a change of the unit system. A subscriber calls `GetEvent()->Connect`
/// with a key of its own and keeps the key for `Disconnect`.
///
/// A copy has an event of its own, without subscribers; an assigned object shares the event of
/// the object assigned from (and its subscribers), releasing its own. An object of static storage
/// whose constructor has not run yet has no event: it has no subscribers and raises nothing.
/// Thread-compatible: the call operator may run on several threads at once, but not while a
/// subscription of the same event is added or removed.
struct ORVANE_API UnitsChangedEvent
{
    UnitsChangedEvent();
    UnitsChangedEvent(const UnitsChangedEvent& other);
    UnitsChangedEvent& operator=(const UnitsChangedEvent& other);
    ~UnitsChangedEvent();

    /// Raises the event with `sender`, whether or not it has subscribers. Throws what a handler
    /// throws (the handlers after it are not called).
    void operator()(const boost::any& sender, const UnitsChangedEventArgs& arguments) const;

    /// True when the object has an event and the event has subscribers. Throws nothing.
    bool HasSubscribers() const;

    /// The event, for connecting and disconnecting subscribers; empty only outside the object's
    /// lifetime.
    const boost::shared_ptr<Detail::IUnitsChangedEvent>& GetEvent() const { return m_event; }

private:
    boost::shared_ptr<Detail::IUnitsChangedEvent> m_event;
};

} // namespace Orvane::Utility
