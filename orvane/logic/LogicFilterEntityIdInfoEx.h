// CLogicFilterEntityIdInfoEx: the entity's id as the parameter of analysis filters.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicParameterULong.h"

namespace Orvane::Utility::Logic
{

/// The parameter "EntityID" of analysis filters (data identifier -1): the entity's id, read from
/// the entity's statistics record by SetEntity and compared as its kind compares.
/// Not thread-safe (see COrvnLogicParameter).
class ORVANE_API CLogicFilterEntityIdInfoEx : public COrvnLogicParameterULong
{
public:
    /// Value 0, no providers.
    CLogicFilterEntityIdInfoEx();
    /// Copies the value and shares the providers.
    CLogicFilterEntityIdInfoEx(const CLogicFilterEntityIdInfoEx& other);
    CLogicFilterEntityIdInfoEx& operator=(const CLogicFilterEntityIdInfoEx& other);
    ~CLogicFilterEntityIdInfoEx() override;

    using COrvnLogicParameterULong::operator==;
    /// Whether `other` is a CLogicFilterEntityIdInfoEx (or derived from it); values are not
    /// compared.
    bool operator==(const COrvnLogicParameter& other) const override;
    /// The value becomes the record's entity id (0 without a record); the record is not kept.
    void SetEntity(boost::shared_ptr<CStatCountDataBase> record) override;
    /// A new, default-constructed CLogicFilterEntityIdInfoEx, owned by the caller.
    COrvnLogicParameter* Clone() const override;
    /// Appends "EntityID".
    void GetString(std::string& text) const override;
    /// -1.
    int GetDataIdentifier() const override;
};

} // namespace Orvane::Utility::Logic
