// COrvaneEntityFilterValue<T>: the constant of one clause of the term-object filter model.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/host/IEntityAttributeDefinition.h"
#include "orvane/host/ISimulationModelObject.h"
#include "orvane/host/ISimulationObjectsDatabaseQAProvider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace Orvane::Utility::EntityFilter
{

/// The constant a clause compares an attribute with, made from the filter's text and keeping
/// that text. Defined for T = bool, unsigned char (one character's code), std::uint32_t,
/// std::int32_t and double here; std::string and the model object have their own forms below.
///
/// bool: "false" in any letter case gives false, "true" in any letter case gives true.
/// unsigned char: the text must be one character; the value is its code ("A" gives 65).
/// The integers and double: boost::lexical_cast of the whole text (which wraps a negative text
/// for std::uint32_t: "-1" gives 4294967295).
/// Thread-compatible.
template <typename T>
class ORVANE_API COrvaneEntityFilterValue
{
public:
    /// \throws boost::bad_lexical_cast when the text does not convert (for bool: a text other
    /// than "true" or "false"; for unsigned char: a text that is not one character).
    explicit COrvaneEntityFilterValue(const std::string& text);
    COrvaneEntityFilterValue(const COrvaneEntityFilterValue&) = default;
    COrvaneEntityFilterValue(COrvaneEntityFilterValue&&) noexcept = default;
    COrvaneEntityFilterValue& operator=(const COrvaneEntityFilterValue&) = default;
    COrvaneEntityFilterValue& operator=(COrvaneEntityFilterValue&&) noexcept = default;

    const T& GetValue() const { return m_value; }
    /// The text the value was made from, unchanged.
    const std::string& GetText() const { return m_text; }

private:
    T m_value;
    std::string m_text;
};

/// A text constant: the text itself is the value.
/// Thread-compatible.
template <>
class ORVANE_API COrvaneEntityFilterValue<std::string>
{
public:
    /// Keeps the text unchanged. Throws only std::bad_alloc.
    explicit COrvaneEntityFilterValue(const std::string& text);
    COrvaneEntityFilterValue(const COrvaneEntityFilterValue&) = default;
    COrvaneEntityFilterValue(COrvaneEntityFilterValue&&) noexcept = default;
    COrvaneEntityFilterValue& operator=(const COrvaneEntityFilterValue&) = default;
    COrvaneEntityFilterValue& operator=(COrvaneEntityFilterValue&&) noexcept = default;
    ~COrvaneEntityFilterValue();

    const std::string& GetValue() const { return m_text; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

/// A model-object constant: an object type and an object name, kept unchanged, which the quality
/// check looks up in the model's object database.
/// Thread-compatible.
template <>
class ORVANE_API
    COrvaneEntityFilterValue<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>
{
public:
    /// Keeps both texts unchanged. Throws only std::bad_alloc.
    COrvaneEntityFilterValue(const std::string& objectType, const std::string& objectName);
    COrvaneEntityFilterValue(const COrvaneEntityFilterValue&) = default;
    COrvaneEntityFilterValue(COrvaneEntityFilterValue&&) noexcept = default;
    COrvaneEntityFilterValue& operator=(const COrvaneEntityFilterValue&) = default;
    COrvaneEntityFilterValue& operator=(COrvaneEntityFilterValue&&) noexcept = default;
    virtual ~COrvaneEntityFilterValue();

    /// True when the database has an object of this name and type. Otherwise sets the
    /// reference's action to 0, posts one error ("<reference's object name> filter refers to
    /// <type> '<name>' which does not exist.", level 2, format 0, the reference's shared pointer
    /// as source) on the calling thread and returns false. A missing database or reference gives
    /// false with no post; the definition is not used.
    /// Throws only what a handler of the error channel throws.
    virtual bool
    QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
       boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
       boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference)
        const;

    const std::string& GetObjectType() const { return m_objectType; }
    const std::string& GetObjectName() const { return m_objectName; }

private:
    std::string m_objectType;
    std::string m_objectName;
};

extern template class ORVANE_API COrvaneEntityFilterValue<bool>;
extern template class ORVANE_API COrvaneEntityFilterValue<unsigned char>;
extern template class ORVANE_API COrvaneEntityFilterValue<std::uint32_t>;
extern template class ORVANE_API COrvaneEntityFilterValue<std::int32_t>;
extern template class ORVANE_API COrvaneEntityFilterValue<double>;

} // namespace Orvane::Utility::EntityFilter
