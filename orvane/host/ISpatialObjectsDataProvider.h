// ISpatialObjectsDataProvider: the host's spatial objects (targets, origins) by key, id and name.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/ObjectIdentifier.h"

#include <cstdint>
#include <set>
#include <string>

namespace Orvane::Model
{

/// The target data provider: maps the keys that statistics records hold to spatial objects.
/// Thread safety is the host's.
class ORVANE_API ISpatialObjectsDataProvider
{
public:
    virtual ~ISpatialObjectsDataProvider() = default;

    /// The object id for a record's key.
    virtual std::uint32_t GetSpatialObjectID(std::uint64_t key) const = 0;
    /// The object name for a record's key.
    virtual std::string GetSpatialObjectName(std::uint64_t key) const = 0;
    /// Whether the id and the name belong to one known object.
    virtual bool IsSpatialObject(std::uint32_t id, const std::string& name) const = 0;
    /// Adds to `into` the objects that count as `object` in the entity filters' equality tests;
    /// the filters ignore the result.
    virtual bool GetAssociatedObjects(ObjectIdentifier object,
                                      std::set<ObjectIdentifier>& into) const = 0;
};

} // namespace Orvane::Model
