// COrvaneEntityFilterParameter: the untyped comparisons and the availability check.
#include "orvane/entity_filters/OrvaneEntityFilterParameter.h"

#include "orvane/core/NotificationChannelManager.h"

#include <boost/any.hpp>
#include <boost/format.hpp>

#include <utility>

namespace Orvane::Utility::EntityFilter
{

// Keeps the host attribute of a filter clause and checks that an attribute definition offers it.
// The comparisons here ignore the entity and answer false, so a typed subclass has to override
// them for a clause to match. QA looks the attribute up by identifier and, when that fails,
// reports it under its display name through the notification channel.
COrvaneEntityFilterParameter::COrvaneEntityFilterParameter(
    boost::shared_ptr<Orvane::Simulator::IEntityAttribute> attribute)
    : m_attribute(std::move(attribute))
{
}

COrvaneEntityFilterParameter::~COrvaneEntityFilterParameter() = default;

bool COrvaneEntityFilterParameter::EvaluateLessThan(const Orvane::Simulator::IEntity*) const
{
    return false;
}

bool COrvaneEntityFilterParameter::EvaluateGreaterThan(const Orvane::Simulator::IEntity*) const
{
    return false;
}

bool COrvaneEntityFilterParameter::EvaluateEqualTo(const Orvane::Simulator::IEntity*) const
{
    return false;
}

bool COrvaneEntityFilterParameter::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
    const
{
    // The constructor accepts an empty attribute, so it is tested here before its identifier is
    // read.
    if (!database || !definition || !reference || !m_attribute)
        return false;
    if (definition->GetAttribute(m_attribute->GetIdentifier()))
        return true;

    using Notification::CNotificationChannelManager;
    // Set before posting, because the message carries this same reference to its handlers.
    reference->SetAction(Notification::CNotificationChannelMessageQARef::ActionNone);
    // boost::any holds the shared pointer itself, so a handler must cast to exactly that pointer
    // type.
    CNotificationChannelManager::ProcessMessage(
        "",
        (boost::format("%s has a filter that uses %s, which is not available") %
         reference->GetObjectName() % m_attribute->GetDisplayName())
            .str(),
        Notification::NotificationChannelErrorLevels::Error, Notification::MessageFormatText,
        boost::any(reference), __LINE__, "entity filters\\orvaneentityfilterparameters",
        "Orvane::Utility::EntityFilter::COrvaneEntityFilterParameter::QA");
    return false;
}

} // namespace Orvane::Utility::EntityFilter
