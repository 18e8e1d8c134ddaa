// COrvaneEntityFilterAttribute<T>: a typed attribute with its constant, as a clause compares them.
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/OrvaneEntityFilterParameter.h"
#include "orvane/entity_filters/OrvaneEntityFilterValue.h"
#include "orvane/host/IEntityAttributeEx.h"
#include "orvane/host/ISimulationModelObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace Orvane::Utility::EntityFilter
{

/// The entity's value x (the accessor's GetValue) against the constant v with the type's own
/// order: x < v, x > v and x == v; signed for std::int32_t, unsigned for std::uint32_t and
/// unsigned char, false before true for bool, IEEE for double (so any NaN makes all three
/// false), byte-wise lexicographic and case-sensitive for std::string. Defined for T = double,
/// std::int32_t, std::uint32_t, bool, std::string and unsigned char; the model object has its
/// own form below. An empty accessor (the host attribute did not offer the typed accessor)
/// makes every comparison false.
/// Thread-compatible.
template <typename T>
class ORVANE_API COrvaneEntityFilterAttribute : public COrvaneEntityFilterParameter
{
public:
    /// The accessor (which may be empty) is also the base's attribute.
    COrvaneEntityFilterAttribute(
        boost::shared_ptr<Orvane::Simulator::IEntityAttributeEx<T>> accessor,
        const COrvaneEntityFilterValue<T>& value);
    COrvaneEntityFilterAttribute(const COrvaneEntityFilterAttribute&) = default;
    COrvaneEntityFilterAttribute(COrvaneEntityFilterAttribute&&) noexcept = default;
    COrvaneEntityFilterAttribute& operator=(const COrvaneEntityFilterAttribute&) = default;
    COrvaneEntityFilterAttribute& operator=(COrvaneEntityFilterAttribute&&) noexcept = default;
    ~COrvaneEntityFilterAttribute() override;

    /// Throws what the host's accessor throws.
    bool EvaluateLessThan(const Orvane::Simulator::IEntity* entity) const override;
    bool EvaluateGreaterThan(const Orvane::Simulator::IEntity* entity) const override;
    bool EvaluateEqualTo(const Orvane::Simulator::IEntity* entity) const override;

    /// The base's availability check and, when the accessor restricts the attribute to a list of
    /// acceptable values (restriction kind 2), the list check: a constant not in the list sets
    /// the reference's action to 0 and posts one error ("<reference's object name> has a filter
    /// that uses a value of <constant's text>, which is not in the list of acceptable values for
    /// <accessor's display name>", level 2, format 0, the reference's shared pointer as source).
    /// Both checks always run, so one call may post two errors; true only when both pass. A
    /// missing database, definition, reference or accessor gives false with no post.
    /// Throws only what the host's objects or a handler of the error channel throw.
    bool QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
            boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
            boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>
                reference) const override;

    const COrvaneEntityFilterValue<T>& GetValue() const { return m_value; }

private:
    COrvaneEntityFilterValue<T> m_value;
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeEx<T>> m_accessor;
};

/// A model-object attribute (a target, an origin, ...) with an object constant: equal when the
/// entity's object has the constant's name and type, both compared byte for byte; never less or
/// greater. An empty accessor or an entity without an object is not equal.
/// Thread-compatible.
template <>
class ORVANE_API
    COrvaneEntityFilterAttribute<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>
    : public COrvaneEntityFilterParameter
{
public:
    using Object = boost::shared_ptr<const Orvane::Model::ISimulationModelObject>;

    /// The accessor (which may be empty) is also the base's attribute.
    COrvaneEntityFilterAttribute(
        boost::shared_ptr<Orvane::Simulator::IEntityAttributeEx<Object>> accessor,
        const COrvaneEntityFilterValue<Object>& value);
    COrvaneEntityFilterAttribute(const COrvaneEntityFilterAttribute&) = default;
    COrvaneEntityFilterAttribute(COrvaneEntityFilterAttribute&&) noexcept = default;
    COrvaneEntityFilterAttribute& operator=(const COrvaneEntityFilterAttribute&) = default;
    COrvaneEntityFilterAttribute& operator=(COrvaneEntityFilterAttribute&&) noexcept = default;
    ~COrvaneEntityFilterAttribute() override;

    /// Throws what the host's accessor throws.
    bool EvaluateEqualTo(const Orvane::Simulator::IEntity* entity) const override;

    /// The base's availability check and the constant's own object check, both always run; true
    /// only when both pass. A missing database, definition, reference or accessor gives false
    /// with no post.
    /// Throws only what the host's objects or a handler of the error channel throw.
    bool QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database,
            boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition,
            boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef>
                reference) const override;

    const COrvaneEntityFilterValue<Object>& GetValue() const { return m_value; }

private:
    COrvaneEntityFilterValue<Object> m_value;
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeEx<Object>> m_accessor;
};

extern template class ORVANE_API COrvaneEntityFilterAttribute<double>;
extern template class ORVANE_API COrvaneEntityFilterAttribute<std::int32_t>;
extern template class ORVANE_API COrvaneEntityFilterAttribute<std::uint32_t>;
extern template class ORVANE_API COrvaneEntityFilterAttribute<bool>;
extern template class ORVANE_API COrvaneEntityFilterAttribute<std::string>;
extern template class ORVANE_API COrvaneEntityFilterAttribute<unsigned char>;

} // namespace Orvane::Utility::EntityFilter
