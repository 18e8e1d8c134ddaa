// COrvnLogicEntityFilterDataRepository: the process-wide instance and its registrations.
#include "orvane/logic/OrvnLogicEntityFilterDataRepository.h"

#include <utility>

namespace Orvane::Utility::Logic
{

// Constant-initialised, so hosts may register from their own static initialisers.
COrvnLogicEntityFilterDataRepository COrvnLogicEntityFilterDataRepository::m_instance;

// Keeps three host data sources in one shared instance that clauses read. The host registers them
// before conditions are evaluated or checked, clauses fetch them through the getters, and
// UnInitialise returns the instance to its empty state. None of the three is owned here.
COrvnLogicEntityFilterDataRepository::~COrvnLogicEntityFilterDataRepository() = default;

COrvnLogicEntityFilterDataRepository* COrvnLogicEntityFilterDataRepository::GetInstance()
{
    return &m_instance;
}

void COrvnLogicEntityFilterDataRepository::RegisterEntityTargetDataProvider(
    boost::weak_ptr<Orvane::Model::ISpatialObjectsDataProvider> provider)
{
    m_targetDataProvider = std::move(provider);
}

void COrvnLogicEntityFilterDataRepository::RegisterEntityTypeDataProvider(
    boost::weak_ptr<Orvane::Model::IEntityTypeDataProvider> provider)
{
    m_typeDataProvider = std::move(provider);
}

void COrvnLogicEntityFilterDataRepository::SetEntityAttributeProvider(
    const Orvane::Simulator::IEntityAttributeProvider* provider)
{
    // Stored without expiry tracking: the host must pass null here or call UnInitialise before
    // destroying the provider, or the pointer dangles.
    m_attributeProvider = provider;
}

boost::weak_ptr<Orvane::Model::ISpatialObjectsDataProvider>
COrvnLogicEntityFilterDataRepository::GetTargetDataProvider() const
{
    // The copy keeps nothing alive, so a caller has to lock it and test the result.
    return m_targetDataProvider;
}

boost::weak_ptr<Orvane::Model::IEntityTypeDataProvider>
COrvnLogicEntityFilterDataRepository::GetTypeDataProvider() const
{
    return m_typeDataProvider;
}

const Orvane::Simulator::IEntityAttributeProvider*
COrvnLogicEntityFilterDataRepository::GetAttributeProvider() const
{
    return m_attributeProvider;
}

// The answer holds for this moment: a provider may expire right afterwards, so true does not
// replace locking.
bool COrvnLogicEntityFilterDataRepository::IsInitialised() const
{
    // An empty reference counts as expired.
    return !m_targetDataProvider.expired() && !m_typeDataProvider.expired() &&
           m_attributeProvider != nullptr;
}

void COrvnLogicEntityFilterDataRepository::UnInitialise()
{
    m_targetDataProvider.reset();
    m_typeDataProvider.reset();
    m_attributeProvider = nullptr;
}

} // namespace Orvane::Utility::Logic
