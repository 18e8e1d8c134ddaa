// COrvaneEntityFilterParameter: the attribute side of a clause of the term-object filter model.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/host/IEntity.h"
#include "orvane/host/IEntityAttribute.h"
#include "orvane/host/IEntityAttributeDefinition.h"
#include "orvane/host/ISimulationObjectsDatabaseQAProvider.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Utility::EntityFilter
{

/// One host attribute that a clause compares with a constant. This class compares nothing (all
/// three comparisons answer false); the typed COrvaneEntityFilterAttribute<T> does. Owned
/// through a pointer to this class, so its destructor is virtual.
/// Thread-compatible.
class ORVANE_API COrvaneEntityFilterParameter
{
public:
    /// Keeps the attribute, which may be empty.
    explicit COrvaneEntityFilterParameter(
        boost::shared_ptr<Orvane::Simulator::IEntityAttribute> attribute);
    COrvaneEntityFilterParameter(const COrvaneEntityFilterParameter&) = default;
    COrvaneEntityFilterParameter(COrvaneEntityFilterParameter&&) noexcept = default;
    COrvaneEntityFilterParameter& operator=(const COrvaneEntityFilterParameter&) = default;
    COrvaneEntityFilterParameter& operator=(COrvaneEntityFilterParameter&&) noexcept = default;
    virtual ~COrvaneEntityFilterParameter();

    /// The entity's value of the attribute against the constant; false in this class.
    /// Throws what the host's accessor throws.
    virtual bool EvaluateLessThan(const Orvane::Simulator::IEntity* entity) const;
    virtual bool EvaluateGreaterThan(const Orvane::Simulator::IEntity* entity) const;
    virtual bool EvaluateEqualTo(const Orvane::Simulator::IEntity* entity) const;

    /// True when the definition offers an attribute with this attribute's identifier. Otherwise
    /// sets the reference's action to 0, posts one error ("<reference's object name> has a
    /// filter that uses <attribute's display name>, which is not available", level 2, format 0,
    /// the reference's shared pointer as source) on the calling thread and returns false. A
    /// missing database, definition, reference or attribute gives false with no post.
    /// Throws only what the host's definition or a handler of the error channel throws.
    virtual bool
    QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
       boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
       boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
        const;

private:
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute> m_attribute;
};

} // namespace Orvane::Utility::EntityFilter
