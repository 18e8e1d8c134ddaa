// IObserver and CObserver: what the host's subjects notify when they change.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/ISubject.h"

#include <string>

namespace Orvane::Utility::Delegation
{

/// An observer of the host's subjects: the host calls `Update` with the subject that changed.
/// Thread safety is the implementer's.
class ORVANE_API IObserver
{
public:
    /// Takes note of the change of `subject` (not owned; it may be of any kind, or null).
    virtual void Update(ISubject* subject) = 0;
    /// A name of the observer for the host's own records.
    virtual std::string GetObserverName() const = 0;
    virtual ~IObserver() = default;

protected:
    IObserver() = default;
    IObserver(const IObserver&) = default;
    IObserver& operator=(const IObserver&) = default;
};

/// The base of the library's observers; it adds nothing to the interface.
/// Thread safety is the derived class's.
class ORVANE_API CObserver : public IObserver
{
protected:
    CObserver() = default;
    CObserver(const CObserver&) = default;
    CObserver& operator=(const CObserver&) = default;
};

} // namespace Orvane::Utility::Delegation
