// Hand-written fakes of the host entity interfaces that the entity filters use.
#pragma once

#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttributeDefinition.h"
#include "orvane/host/IEntityAttributeEx.h"
#include "orvane/host/ISimulationModelObject.h"
#include "orvane/host/ISimulationObjectsDatabaseQAProvider.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Test
{

/// An attribute of type T whose fields the test sets directly; its value function returns
/// `value` (or calls `function` when that is set).
template <typename T>
class FakeEntityAttribute : public Orvane::Simulator::IEntityAttributeEx<T>
{
public:
    std::string displayName;
    std::uint32_t identifier = 0;
    std::string name;
    int typeCode = 0;
    std::uint32_t flags = 0;
    bool suppressed = false;
    int restrictionKind = 0;
    T value{};
    std::vector<T> acceptableValues;
    std::string defaultObjectType;
    boost::function<T(const Orvane::Simulator::IEntity*)> function;

    const std::string& GetDisplayName() const override { return displayName; }
    std::uint32_t GetIdentifier() const override { return identifier; }
    const std::string& GetName() const override { return name; }
    int GetTypeCode() const override { return typeCode; }
    std::uint32_t GetFlags() const override { return flags; }
    bool IsSuppressed() const override { return suppressed; }
    int GetRestrictionKind() const override { return restrictionKind; }
    T GetValue(const Orvane::Simulator::IEntity* entity) const override
    {
        return function ? function(entity) : value;
    }
    const std::vector<T>& GetAcceptableValues() const override { return acceptableValues; }
    boost::function<T(const Orvane::Simulator::IEntity*)> GetValueFunction() const override
    {
        if (function)
            return function;
        const T copy = value;
        return [copy](const Orvane::Simulator::IEntity*) { return copy; };
    }
    const std::string& GetDefaultObjectType() const override { return defaultObjectType; }
};

/// A numeric (double, type code 1) attribute offered to the filters or not.
inline boost::shared_ptr<FakeEntityAttribute<double>>
MakeNumericAttribute(const std::string& name, std::uint32_t identifier,
                     std::uint32_t flags = 0x40000, bool suppressed = false)
{
    auto attribute = boost::make_shared<FakeEntityAttribute<double>>();
    attribute->name = name;
    attribute->displayName = name;
    attribute->identifier = identifier;
    attribute->typeCode = 1;
    attribute->flags = flags;
    attribute->suppressed = suppressed;
    return attribute;
}

/// A definition over a list of attributes, looked up by identifier and by name.
class FakeAttributeDefinition : public Orvane::Simulator::IEntityAttributeDefinition
{
public:
    FakeAttributeDefinition() = default;
    explicit FakeAttributeDefinition(
        std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>> list)
        : attributes(std::move(list))
    {
    }

    std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>> attributes;
    /// Counted atomically: definitions are read from several threads at once.
    mutable std::atomic<int> getAttributesCalls{0};

    const std::vector<boost::shared_ptr<Orvane::Simulator::IEntityAttribute>>&
    GetAttributes() const override
    {
        ++getAttributesCalls;
        return attributes;
    }
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute>
    GetAttribute(std::uint32_t identifier) const override
    {
        for (const auto& attribute : attributes)
            if (attribute->GetIdentifier() == identifier)
                return attribute;
        return {};
    }
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute>
    GetAttribute(const std::string& name) const override
    {
        for (const auto& attribute : attributes)
            if (attribute->GetName() == name)
                return attribute;
        return {};
    }
};

/// A model object with fixed identifier, name and type.
class FakeModelObject : public Orvane::Model::ISimulationModelObject
{
public:
    FakeModelObject(Orvane::Model::ObjectIdentifier identifier, std::string name,
                    std::string typeName)
        : m_identifier(identifier), m_name(std::move(name)), m_typeName(std::move(typeName))
    {
    }
    Orvane::Model::ObjectIdentifier GetIdentifier() const override { return m_identifier; }
    const std::string& GetName() const override { return m_name; }
    const std::string& GetTypeName() const override { return m_typeName; }

private:
    Orvane::Model::ObjectIdentifier m_identifier;
    std::string m_name;
    std::string m_typeName;
};

/// A model database that knows the objects put into `objects`, keyed by (name, type).
class FakeObjectsDatabase : public Orvane::Model::ISimulationObjectsDatabaseQAProvider
{
public:
    std::map<std::pair<std::string, std::string>, Orvane::Model::ObjectIdentifier> objects;

    bool ObjectExists(const std::string& name, const std::string& type,
                      Orvane::Model::ObjectIdentifier* found) const override
    {
        const auto it = objects.find({name, type});
        if (it == objects.end())
            return false;
        if (found)
            *found = it->second;
        return true;
    }
};

/// An entity with one field per value type; the attributes of MakeFieldAttribute read them.
class FakeEntity : public Orvane::Simulator::IEntity
{
public:
    double speed = 0.0;
    double density = 0.0;
    std::int32_t entityId = 0;
    std::uint32_t count = 0;
    bool flag = false;
    std::string name;
    std::string typeName;
    boost::shared_ptr<const Orvane::Model::ISimulationModelObject> target;
    boost::shared_ptr<const Orvane::Model::ISimulationModelObject> origin;
    unsigned char activity = 0;

    boost::shared_ptr<Orvane::Simulator::IEntityType> GetEntityType() const override { return {}; }
};

/// An attribute of type code `typeCode` whose value function reads `member` of a FakeEntity
/// (and answers T{} for a null entity).
template <typename T>
boost::shared_ptr<FakeEntityAttribute<T>>
MakeFieldAttribute(const std::string& name, std::uint32_t identifier, int typeCode,
                   T FakeEntity::*member, std::uint32_t flags = 0)
{
    auto attribute = boost::make_shared<FakeEntityAttribute<T>>();
    attribute->name = name;
    attribute->displayName = name;
    attribute->identifier = identifier;
    attribute->typeCode = typeCode;
    attribute->flags = flags;
    attribute->function = [member](const Orvane::Simulator::IEntity* entity)
    {
        const auto* fake = dynamic_cast<const FakeEntity*>(entity);
        return fake ? fake->*member : T{};
    };
    return attribute;
}

/// The usual definition of the filter tests: Speed (1, id 1), Density (1, id 2, offered as
/// numeric), EntityId (2, id 3), Count (4, id 4, offered), Flag (8, id 5, offered), Name (16,
/// id 6), Target (32, id 7, default type "Exit"), Origin (32, id 8, default type
/// "PopulatedZone"), Activity (64, id 9).
inline boost::shared_ptr<FakeAttributeDefinition> MakeStandardDefinition()
{
    auto definition = boost::make_shared<FakeAttributeDefinition>();
    definition->attributes.push_back(MakeFieldAttribute<double>("Speed", 1, 1, &FakeEntity::speed));
    definition->attributes.push_back(
        MakeFieldAttribute<double>("Density", 2, 1, &FakeEntity::density, 0x40000));
    definition->attributes.push_back(
        MakeFieldAttribute<std::int32_t>("EntityId", 3, 2, &FakeEntity::entityId));
    definition->attributes.push_back(
        MakeFieldAttribute<std::uint32_t>("Count", 4, 4, &FakeEntity::count, 0x40000));
    definition->attributes.push_back(
        MakeFieldAttribute<bool>("Flag", 5, 8, &FakeEntity::flag, 0x40000));
    definition->attributes.push_back(
        MakeFieldAttribute<std::string>("Name", 6, 16, &FakeEntity::name));
    auto target =
        MakeFieldAttribute<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>(
            "Target", 7, 32, &FakeEntity::target);
    target->defaultObjectType = "Exit";
    definition->attributes.push_back(target);
    auto origin =
        MakeFieldAttribute<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>(
            "Origin", 8, 32, &FakeEntity::origin);
    origin->defaultObjectType = "PopulatedZone";
    definition->attributes.push_back(origin);
    definition->attributes.push_back(
        MakeFieldAttribute<unsigned char>("Activity", 9, 64, &FakeEntity::activity));
    return definition;
}

/// A spatial-objects provider whose associations the test sets; it counts the association
/// queries.
class FakeSpatialObjectsProvider : public Orvane::Model::ISpatialObjectsDataProvider
{
public:
    std::map<Orvane::Model::ObjectIdentifier, std::set<Orvane::Model::ObjectIdentifier>>
        associations;
    mutable int associationQueries = 0;

    std::uint32_t GetSpatialObjectID(std::uint64_t) const override { return 0; }
    std::string GetSpatialObjectName(std::uint64_t) const override { return {}; }
    bool IsSpatialObject(std::uint32_t, const std::string&) const override { return false; }
    bool GetAssociatedObjects(Orvane::Model::ObjectIdentifier object,
                              std::set<Orvane::Model::ObjectIdentifier>& into) const override
    {
        ++associationQueries;
        const auto it = associations.find(object);
        if (it == associations.end())
            return false;
        into.insert(it->second.begin(), it->second.end());
        return true;
    }
};

} // namespace Orvane::Test
