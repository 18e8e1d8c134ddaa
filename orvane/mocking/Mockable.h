// Mockable: the virtual base by which a mockable class asks whether an object is a mock.
#pragma once

#include "orvane/Export.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Orvane::Test
{

/// Derived from virtually by a class whose non-virtual methods can be replaced for mock objects
/// (the inheriting form): each mockable method asks `IsMocked` and, for a mock, `FindMocker`.
/// A plain object is no mock and has no mockers.
/// Thread-compatible.
class ORVANE_API Mockable
{
public:
    virtual ~Mockable();
    /// False; a mock type that intercepts calls answers true.
    virtual bool IsMocked() const;
    /// An empty pointer; a mock answers the callable of the mocker registered under `key`.
    virtual boost::shared_ptr<void> FindMocker(const std::string& key) const;
};

} // namespace Orvane::Test
