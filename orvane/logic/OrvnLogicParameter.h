// COrvnLogicParameter: the side of a logic clause that varies with the entity or the analysis.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEntityAttributeProvider.h"
#include "orvane/host/IEntityTypeDataProvider.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"
#include "orvane/host/StatCountDataBase.h"
#include "orvane/logic/LogicParameterAnalysisStatus.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Orvane::Utility::Notification
{
class CNotificationChannelMessageQARef;
} // namespace Orvane::Utility::Notification

namespace Orvane::Utility::Logic
{

class COrvnLogicValue;

/// The abstract parameter: keeps the host's data providers (set by the clause that owns it) and
/// compares its own datum, on the left, with a clause's value. Copies share the providers.
/// Not thread-safe: `SetEntity` writes the datum, so one parameter serves one evaluation at a
/// time.
class ORVANE_API COrvnLogicParameter
{
public:
    COrvnLogicParameter();
    COrvnLogicParameter(const COrvnLogicParameter&) = default;
    COrvnLogicParameter& operator=(const COrvnLogicParameter&) = default;
    virtual ~COrvnLogicParameter();

    /// Whether `other` is a parameter of the same kind; the base answers false.
    virtual bool operator==(const COrvnLogicParameter& other) const;
    /// The datum compared with the matching alternative of `value`; false when the value lacks
    /// it or is null.
    virtual bool operator==(const COrvnLogicValue* value) const = 0;
    virtual bool operator<(const COrvnLogicValue* value) const = 0;
    virtual bool operator>(const COrvnLogicValue* value) const = 0;
    /// Reads the datum from the entity's statistics record; the base does nothing.
    virtual void SetEntity(boost::shared_ptr<CStatCountDataBase> record);
    /// A new parameter owned by the caller; the base answers null.
    virtual COrvnLogicParameter* Clone() const;
    /// Appends the parameter's text; the base appends nothing.
    virtual void GetString(std::string& text) const;
    /// The data identifier; the base answers 0.
    virtual int GetDataIdentifier() const;
    /// Checks `value` against the host's model; findings are error reports; returns 0. The
    /// base checks nothing.
    virtual int QA(boost::shared_ptr<COrvnLogicValue> value,
                   boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
                   std::vector<CLogicParameterAnalysisStatus>& statuses) const;

    void SetEntityTargetDataProvider(
        boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> provider);
    void
    SetEntityTypeDataProvider(boost::shared_ptr<Orvane::Model::IEntityTypeDataProvider> provider);
    /// Not owned: the host keeps it alive while the parameter may use it.
    void SetEntityAttributeProvider(const Orvane::Simulator::IEntityAttributeProvider* provider);

protected:
    boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider>
    GetISpaceReferenceDataProvider() const
    {
        return m_targetDataProvider;
    }
    boost::shared_ptr<Orvane::Model::IEntityTypeDataProvider> GetEntityTypeDataProvider() const
    {
        return m_entityTypeDataProvider;
    }
    const Orvane::Simulator::IEntityAttributeProvider* GetEntityAttributeProvider() const
    {
        return m_entityAttributeProvider;
    }

private:
    boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> m_targetDataProvider;
    boost::shared_ptr<Orvane::Model::IEntityTypeDataProvider> m_entityTypeDataProvider;
    const Orvane::Simulator::IEntityAttributeProvider* m_entityAttributeProvider;
};

} // namespace Orvane::Utility::Logic
