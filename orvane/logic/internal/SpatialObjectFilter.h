// What the origin and target filters share: reading, matching and checking a spatial object.
#pragma once

#include "orvane/host/ISpatialObjectsDataProvider.h"
#include "orvane/platform/CString.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Orvane::Utility::Logic
{
class COrvnLogicValue;
} // namespace Orvane::Utility::Logic

namespace Orvane::Utility::Logic::Internal
{

/// The object id and name of a record's key; 0 and empty when there is no provider.
void ReadSpatialObject(
    const boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider>& provider,
    std::uint64_t key, std::uint32_t& id, CString& name);

/// Whether `value` holds both the id and the name (case-sensitive) of the object.
bool MatchesSpatialObject(std::uint32_t id, const CString& name, const COrvnLogicValue* value);

/// Whether `value` cannot name a known object: it lacks the id or the name, or the provider does
/// not know the pair. Without a provider a complete value cannot be judged, so it passes.
bool IsInvalidSpatialObject(
    const COrvnLogicValue* value,
    const boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider>& provider);

} // namespace Orvane::Utility::Logic::Internal
