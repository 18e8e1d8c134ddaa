// Reading, matching and checking the spatial object of an origin or target filter.
#include "orvane/logic/internal/SpatialObjectFilter.h"

#include "orvane/logic/internal/ValueAlternative.h"

namespace Orvane::Utility::Logic::Internal
{

void ReadSpatialObject(
    const boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider>& provider,
    std::uint64_t key, std::uint32_t& id, CString& name)
{
    // The outputs are cleared first, so that without a provider the caller does not keep the
    // object of an earlier record.
    id = 0;
    name.Empty();
    if (provider)
    {
        id = provider->GetSpatialObjectID(key);
        name = provider->GetSpatialObjectName(key);
    }
}

bool MatchesSpatialObject(std::uint32_t id, const CString& name, const COrvnLogicValue* value)
{
    // The lookup gives null both for a null `value` and for an absent alternative, so one test per
    // pointer covers both cases.
    const std::uint32_t* valueId = ValueAlternative<std::uint32_t>(value);
    const CString* valueName = ValueAlternative<CString>(value);
    // The null tests come first because the comparisons after them dereference both pointers.
    return valueId != nullptr && valueName != nullptr && name.Compare(*valueName) == 0 &&
           id == *valueId;
}

bool IsInvalidSpatialObject(
    const COrvnLogicValue* value,
    const boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider>& provider)
{
    const std::uint32_t* id = ValueAlternative<std::uint32_t>(value);
    const CString* name = ValueAlternative<CString>(value);
    // The provider is reached after both null tests, so the dereferences in its call are valid.
    return id == nullptr || name == nullptr ||
           (provider && !provider->IsSpatialObject(*id, name->ToStdString()));
}

} // namespace Orvane::Utility::Logic::Internal
