// COrvaneEntityFilterValue<T>: conversion of the constant's text and the model-object check.
#include "orvane/entity_filters/OrvaneEntityFilterValue.h"

#include "orvane/core/NotificationChannelManager.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/any.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/throw_exception.hpp>

#include <typeinfo>

namespace Orvane::Utility::EntityFilter
{

namespace
{

// Makes filter constants from their text and checks that a named model object exists. The simple
// types go through ConvertText while the constant is being constructed, so a text that does not
// convert leaves no object behind; bool and unsigned char have conversions of their own. Text
// constants are kept as they are, and an object constant is looked up only when QA is called.
template <typename T>
T ConvertText(const std::string& text)
{
    return boost::lexical_cast<T>(text);
}

// A plain lexical_cast would take "1" and "0" for a flag; this form accepts only the two words and
// does not trim, so "true " is refused.
template <>
bool ConvertText<bool>(const std::string& text)
{
    if (boost::iequals(text, "false"))
        return false;
    if (boost::iequals(text, "true"))
        return true;
    // Any other word would leave the flag without a value; refuse it like any other
    // unconvertible constant.
    boost::throw_exception(boost::bad_lexical_cast(typeid(std::string), typeid(bool)));
}

template <>
unsigned char ConvertText<unsigned char>(const std::string& text)
{
    // The size counts bytes, so a character that UTF-8 encodes in two bytes is refused.
    if (text.size() != 1)
        boost::throw_exception(boost::bad_lexical_cast(typeid(std::string), typeid(unsigned char)));
    // Where char is signed, the cast brings a negative code into 128 to 255: byte 0xE9 gives 233,
    // not -23.
    return static_cast<unsigned char>(text[0]);
}

} // namespace

template <typename T>
COrvaneEntityFilterValue<T>::COrvaneEntityFilterValue(const std::string& text)
    : m_value(ConvertText<T>(text)), m_text(text)
{
}

// The constructor is defined only in this source, so a new T needs a line here and its extern twin
// in the header. A ConvertText specialization for it must stand above this point.
template class COrvaneEntityFilterValue<bool>;
template class COrvaneEntityFilterValue<unsigned char>;
template class COrvaneEntityFilterValue<std::uint32_t>;
template class COrvaneEntityFilterValue<std::int32_t>;
template class COrvaneEntityFilterValue<double>;

COrvaneEntityFilterValue<std::string>::COrvaneEntityFilterValue(const std::string& text)
    : m_text(text)
{
}

COrvaneEntityFilterValue<std::string>::~COrvaneEntityFilterValue() = default;

using ModelObjectValue =
    COrvaneEntityFilterValue<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>;

ModelObjectValue::COrvaneEntityFilterValue(const std::string& objectType,
                                           const std::string& objectName)
    : m_objectType(objectType), m_objectName(objectName)
{
}

ModelObjectValue::~COrvaneEntityFilterValue() = default;

bool ModelObjectValue::QA(
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> /*definition*/,
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
    const
{
    if (!database || !reference)
        return false;
    // The name comes before the type here, the reverse of the constructor's order.
    if (database->ObjectExists(m_objectName, m_objectType, nullptr))
        return true;

    using Notification::CNotificationChannelManager;
    reference->SetAction(Notification::CNotificationChannelMessageQARef::ActionNone);
    // For an object name Lift, type Floor and name L1 the text reads: Lift filter refers to Floor
    // 'L1' which does not exist.
    CNotificationChannelManager::ProcessMessage(
        "",
        (boost::format("%s filter refers to %s '%s' which does not exist.") %
         reference->GetObjectName() % m_objectType % m_objectName)
            .str(),
        Notification::NotificationChannelErrorLevels::Error, Notification::MessageFormatText,
        boost::any(reference), __LINE__, "entity filters\\orvaneentityfiltervalue",
        "Orvane::Utility::EntityFilter::COrvaneEntityFilterValue<class boost::shared_ptr<class "
        "Orvane::Model::ISimulationModelObject const > >::QA");
    return false;
}

} // namespace Orvane::Utility::EntityFilter
