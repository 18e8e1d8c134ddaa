// HostFakes: gmock fakes of the host interfaces that logic conditions and filters call.
#pragma once

#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttributeProvider.h"
#include "orvane/host/IEntityType.h"
#include "orvane/host/IEntityTypeDataProvider.h"
#include "orvane/host/IEnvironmentStatisticDescriptor.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"
#include "orvane/host/IStatisticDescriptor.h"
#include "orvane/host/IStatisticSource.h"
#include "orvane/host/StatCountDataBase.h"

#include <boost/shared_ptr.hpp>
#include <gmock/gmock.h>

#include <cstdint>
#include <set>
#include <string>

namespace Orvane::Test
{

/// A statistics record that is not an entity.
class MockStatCountDataBase : public CStatCountDataBase
{
public:
    MOCK_METHOD(bool, GetValueUInt64, (std::uint64_t & value, int dataIdentifier, int option),
                (const, override));
    MOCK_METHOD(bool, GetValueULong, (std::uint32_t & value, int dataIdentifier, int option),
                (const, override));
    MOCK_METHOD(bool, GetValueDouble, (double& value, int dataIdentifier, int option),
                (const, override));
    MOCK_METHOD(std::uint32_t, GetEntityID, (), (const, override));
};

/// An entity that is not a statistics record.
class MockEntity : public Orvane::Simulator::IEntity
{
public:
    MOCK_METHOD(boost::shared_ptr<Orvane::Simulator::IEntityType>, GetEntityType, (),
                (const, override));
};

/// An entity that is also its statistics record, as the host's entity objects are: the library
/// reaches the entity from the record by dynamic cast.
class MockEntityRecord : public CStatCountDataBase, public Orvane::Simulator::IEntity
{
public:
    MOCK_METHOD(bool, GetValueUInt64, (std::uint64_t & value, int dataIdentifier, int option),
                (const, override));
    MOCK_METHOD(bool, GetValueULong, (std::uint32_t & value, int dataIdentifier, int option),
                (const, override));
    MOCK_METHOD(bool, GetValueDouble, (double& value, int dataIdentifier, int option),
                (const, override));
    MOCK_METHOD(std::uint32_t, GetEntityID, (), (const, override));
    MOCK_METHOD(boost::shared_ptr<Orvane::Simulator::IEntityType>, GetEntityType, (),
                (const, override));
};

/// An entity type; answer GetName with ReturnRefOfCopy or ReturnRef to a string that outlives
/// the call.
class MockEntityType : public Orvane::Simulator::IEntityType
{
public:
    MOCK_METHOD(const std::string&, GetName, (), (const, override));
};

/// The target data provider.
class MockSpatialObjectsDataProvider : public Orvane::Model::ISpatialObjectsDataProvider
{
public:
    MOCK_METHOD(std::uint32_t, GetSpatialObjectID, (std::uint64_t key), (const, override));
    MOCK_METHOD(std::string, GetSpatialObjectName, (std::uint64_t key), (const, override));
    MOCK_METHOD(bool, IsSpatialObject, (std::uint32_t id, const std::string& name),
                (const, override));
    MOCK_METHOD(bool, GetAssociatedObjects,
                (Orvane::Model::ObjectIdentifier object,
                 std::set<Orvane::Model::ObjectIdentifier>& into),
                (const, override));
};

/// The entity type data provider.
class MockEntityTypeDataProvider : public Orvane::Model::IEntityTypeDataProvider
{
public:
    MOCK_METHOD(bool, IsEntityType, (const std::string& name), (const, override));
};

/// The entity attribute provider (held by the library as a pointer it does not own).
class MockEntityAttributeProvider : public Orvane::Simulator::IEntityAttributeProvider
{
public:
    MOCK_METHOD(boost::shared_ptr<Orvane::Simulator::IStatisticSource>, GetStatisticSource, (),
                (const, override));
};

/// The statistic source of the entity attribute provider.
class MockStatisticSource : public Orvane::Simulator::IStatisticSource
{
public:
    MOCK_METHOD(boost::shared_ptr<const Orvane::Simulator::IStatisticDescriptor>, FindStatistic,
                (int dataIdentifier), (const, override));
};

/// A statistic descriptor of an analysis status record; answer GetName with ReturnRefOfCopy.
class MockStatisticDescriptor : public Orvane::Simulator::IStatisticDescriptor
{
public:
    MOCK_METHOD(const std::string&, GetName, (), (const, override));
};

/// An environment-statistic descriptor of an analysis status record.
class MockEnvironmentStatisticDescriptor : public Orvane::Simulator::IEnvironmentStatisticDescriptor
{
public:
    MOCK_METHOD(std::string, GetName, (), (const, override));
};

} // namespace Orvane::Test
