// COrvnLogicEntityFilterDataRepository: the host's data providers that entity-filter clauses use.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEntityAttributeProvider.h"
#include "orvane/host/IEntityTypeDataProvider.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"

#include <boost/weak_ptr.hpp>

namespace Orvane::Utility::Logic
{

/// The process-wide holder of the host's data providers: every entity-filter clause hands them to
/// its parameter before it evaluates or checks it. The target and type providers are held by weak
/// references, so a provider the host has destroyed reads as empty; the attribute provider is a
/// plain pointer the host keeps alive while it is registered. The one instance exists from the
/// loading of the library, with nothing registered. Never fails and throws nothing.
/// Thread-compatible: the host registers its providers before conditions are evaluated or
/// checked and unregisters them afterwards.
class ORVANE_API COrvnLogicEntityFilterDataRepository
{
public:
    COrvnLogicEntityFilterDataRepository(const COrvnLogicEntityFilterDataRepository&) = default;
    COrvnLogicEntityFilterDataRepository(COrvnLogicEntityFilterDataRepository&&) noexcept = default;
    COrvnLogicEntityFilterDataRepository&
    operator=(const COrvnLogicEntityFilterDataRepository&) = default;
    COrvnLogicEntityFilterDataRepository&
    operator=(COrvnLogicEntityFilterDataRepository&&) noexcept = default;
    ~COrvnLogicEntityFilterDataRepository();

    /// The process-wide instance, which the clauses read.
    static COrvnLogicEntityFilterDataRepository* GetInstance();

    /// Replace the target data provider, the entity type data provider and the attribute
    /// provider of this instance (an empty reference or null unregisters).
    void RegisterEntityTargetDataProvider(
        boost::weak_ptr<Orvane::Model::ISpatialObjectsDataProvider> provider);
    void RegisterEntityTypeDataProvider(
        boost::weak_ptr<Orvane::Model::IEntityTypeDataProvider> provider);
    void SetEntityAttributeProvider(const Orvane::Simulator::IEntityAttributeProvider* provider);

    /// Copies of what is registered; the references may have expired.
    boost::weak_ptr<Orvane::Model::ISpatialObjectsDataProvider> GetTargetDataProvider() const;
    boost::weak_ptr<Orvane::Model::IEntityTypeDataProvider> GetTypeDataProvider() const;
    const Orvane::Simulator::IEntityAttributeProvider* GetAttributeProvider() const;

    /// True when the target and type providers are registered and still alive and the attribute
    /// provider is not null.
    bool IsInitialised() const;
    /// Empties both references and nulls the attribute provider.
    void UnInitialise();

private:
    constexpr COrvnLogicEntityFilterDataRepository() noexcept : m_attributeProvider(nullptr) {}

    static COrvnLogicEntityFilterDataRepository m_instance;

    boost::weak_ptr<Orvane::Model::ISpatialObjectsDataProvider> m_targetDataProvider;
    boost::weak_ptr<Orvane::Model::IEntityTypeDataProvider> m_typeDataProvider;
    const Orvane::Simulator::IEntityAttributeProvider* m_attributeProvider;
};

} // namespace Orvane::Utility::Logic
