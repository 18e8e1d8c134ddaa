// COrvaneEntityFilterAttribute<T>: the typed comparisons and the acceptable-values check.
#include "orvane/entity_filters/OrvaneEntityFilterAttribute.h"

#include "orvane/core/NotificationChannelManager.h"

#include <boost/any.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <utility>

namespace Orvane::Utility::EntityFilter
{

namespace
{

// The function named by the list check's findings, one per instance.
template <typename T>
const char* ListCheckFunction();
// Compares an entity's attribute value with a filter constant and checks that the constant is
// acceptable. The comparisons read the value through the typed accessor and use the operators of
// T, while the model-object form compares name and type instead. QA joins the base parameter's
// check with a second one, on the acceptable list or on the object constant, and posts list
// findings to the notification channel. The functions at the top supply the function name for
// those posts, chosen by T at compile time.
template <>
const char* ListCheckFunction<double>()
{
    return "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<double>::QA";
}
template <>
const char* ListCheckFunction<std::int32_t>()
{
    // The text says long although T is std::int32_t; it is a fixed label in the message and is not
    // derived from the type.
    return "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<long>::QA";
}
template <>
const char* ListCheckFunction<std::uint32_t>()
{
    return "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<unsigned long>::QA";
}
template <>
const char* ListCheckFunction<bool>()
{
    return "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<bool>::QA";
}
template <>
const char* ListCheckFunction<std::string>()
{
    // The adjacent literals join into one string, so the spaces at their ends count: the name ends
    // in "> >::QA".
    return "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<class "
           "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > "
           ">::QA";
}
template <>
const char* ListCheckFunction<unsigned char>()
{
    return "Orvane::Utility::EntityFilter::COrvaneEntityFilterAttribute<unsigned char>::QA";
}

} // namespace

// The base is initialized before the members, so it copies the accessor before the move into
// m_accessor empties the parameter.
template <typename T>
COrvaneEntityFilterAttribute<T>::COrvaneEntityFilterAttribute(
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeEx<T>> accessor,
    const COrvaneEntityFilterValue<T>& value)
    : COrvaneEntityFilterParameter(accessor), m_value(value), m_accessor(std::move(accessor))
{
}

template <typename T>
COrvaneEntityFilterAttribute<T>::~COrvaneEntityFilterAttribute() = default;

template <typename T>
bool COrvaneEntityFilterAttribute<T>::EvaluateLessThan(
    const Orvane::Simulator::IEntity* entity) const
{
    // The accessor is tested first, so an empty one gives false without a call. With an entity
    // value of 5 and a constant of 10 the result is true.
    return m_accessor && m_accessor->GetValue(entity) < m_value.GetValue();
}

template <typename T>
bool COrvaneEntityFilterAttribute<T>::EvaluateGreaterThan(
    const Orvane::Simulator::IEntity* entity) const
{
    return m_accessor && m_accessor->GetValue(entity) > m_value.GetValue();
}

template <typename T>
bool COrvaneEntityFilterAttribute<T>::EvaluateEqualTo(
    const Orvane::Simulator::IEntity* entity) const
{
    // Exact equality without a tolerance: for double, a value computed as 0.1 + 0.2 does not equal
    // the constant 0.3.
    return m_accessor && m_accessor->GetValue(entity) == m_value.GetValue();
}

template <typename T>
bool COrvaneEntityFilterAttribute<T>::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
    const
{
    if (!database || !definition || !reference || !m_accessor)
        return false;
    // The pointers are passed as copies because reference is needed again below. The result is
    // stored, not returned at once, so that the list check also runs after a failure here.
    const bool available = COrvaneEntityFilterParameter::QA(database, definition, reference);

    // Starts true so that an attribute without a list restriction passes.
    bool listed = true;
    if (m_accessor->GetRestrictionKind() ==
        Orvane::Simulator::IEntityAttributeEx<T>::RestrictionAcceptableValues)
    {
        const auto& acceptable = m_accessor->GetAcceptableValues();
        // A linear search with the == of T. For the list 1, 2, 5 and the constant 3 it reaches the
        // end and listed becomes false; an empty list rejects every constant.
        listed =
            std::find(acceptable.begin(), acceptable.end(), m_value.GetValue()) != acceptable.end();
    }
    if (!listed)
    {
        using Notification::CNotificationChannelManager;
        // Set before the post because the same shared object travels with the message as its
        // source; the action stays changed after the call.
        reference->SetAction(Notification::CNotificationChannelMessageQARef::ActionNone);
        CNotificationChannelManager::ProcessMessage(
            "",
            (boost::format("%s has a filter that uses a value of %s, which is not in the list of "
                           "acceptable values for %s") %
             reference->GetObjectName() % m_value.GetText() % m_accessor->GetDisplayName())
                .str(),
            Notification::NotificationChannelErrorLevels::Error, Notification::MessageFormatText,
            boost::any(reference), __LINE__, "entity filters\\orvaneentityfilterparameters",
            ListCheckFunction<T>());
    }
    return available && listed;
}

// The member definitions are in this source file, so other files rely on these instantiations,
// which the header declares extern. A further T needs a line here, one in the header and its own
// ListCheckFunction, which has no general definition.
template class COrvaneEntityFilterAttribute<double>;
template class COrvaneEntityFilterAttribute<std::int32_t>;
template class COrvaneEntityFilterAttribute<std::uint32_t>;
template class COrvaneEntityFilterAttribute<bool>;
template class COrvaneEntityFilterAttribute<std::string>;
template class COrvaneEntityFilterAttribute<unsigned char>;

using ModelObjectAttribute =
    COrvaneEntityFilterAttribute<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>;

// As in the general form, the base copies the accessor before it is moved into the member.
ModelObjectAttribute::COrvaneEntityFilterAttribute(
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeEx<Object>> accessor,
    const COrvaneEntityFilterValue<Object>& value)
    : COrvaneEntityFilterParameter(accessor), m_value(value), m_accessor(std::move(accessor))
{
}

ModelObjectAttribute::~COrvaneEntityFilterAttribute() = default;

bool ModelObjectAttribute::EvaluateEqualTo(const Orvane::Simulator::IEntity* entity) const
{
    if (!m_accessor)
        return false;
    // The local shared pointer keeps the object alive while both strings are read, and the
    // accessor is asked just once. Two distinct objects with the same name and type count as
    // equal; the same name with another type does not.
    const Object object = m_accessor->GetValue(entity);
    return object && object->GetName() == m_value.GetObjectName() &&
           object->GetTypeName() == m_value.GetObjectType();
}

bool ModelObjectAttribute::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
    const
{
    if (!database || !definition || !reference || !m_accessor)
        return false;
    const bool available = COrvaneEntityFilterParameter::QA(database, definition, reference);
    // Run into its own variable before the two results are joined, so a failed availability check
    // does not suppress the object check's findings.
    const bool exists = m_value.QA(database, definition, reference);
    return available && exists;
}

} // namespace Orvane::Utility::EntityFilter
