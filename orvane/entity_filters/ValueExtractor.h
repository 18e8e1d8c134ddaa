// ValueExtractor: the typed entity values of a compiled filter, their constants and the node
// that compares the one with the other.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/FixedPoint.h"
#include "orvane/entity_filters/DynamicExpression.h"
#include "orvane/host/IEntity.h"
#include "orvane/host/ISimulationModelObject.h"
#include "orvane/host/ObjectIdentifier.h"

#include <boost/format.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <limits>
#include <locale>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace Orvane::Utility
{

/// The constant of a decimal clause: mantissa m and precision p standing for m / 100^p.
using DecimalConstant = geometrix::fixed_point<geometrix::fixed_point_traits<
    geometrix::decimal_format_traits<int>, geometrix::generic_run_time_scale_policy<100>,
    geometrix::round_half_to_even>>;

/// A value held by a comparison node: an entity-value extractor or a constant.
/// Thread-compatible.
template <typename T>
struct Terminal
{
    T value;
};

/// The comparison of a decimal entity value e with a constant (p, m): y = round half to even of
/// e × 100^p, in double, against m. Values beyond the 32-bit range compare by size and a NaN is
/// neither equal, less nor greater; nothing throws. Thread-safe.
struct ORVANE_API DecimalComparison
{
    /// The scaled, rounded entity value y.
    static double Scaled(double entityValue, const DecimalConstant& constant)
    {
        return geometrix::round_half_to_even::round(
            entityValue * constant.get_scale_policy().get_scale_as_double());
    }
    /// m / 100^p as a double with 9 significant digits ("2.5" for m = 250, p = 1).
    /// Throws std::bad_alloc only.
    static std::string Text(const DecimalConstant& constant);
};

/// The entity-value extractor of type code N: holds the attribute's value function and calls it
/// with the context's entity (an empty function raises boost::bad_function_call). Its static
/// members compare a value with the constant of the code and render that constant.
template <int N>
struct ValueExtractor;

/// Shared part of the extractors: the value function and the call.
/// Thread-safe (when the value function is).
template <typename T>
struct ValueExtractorBase
{
    using value_type = T;
    using function_type = boost::function<T(const Orvane::Simulator::IEntity*)>;

    ValueExtractorBase() = default;
    explicit ValueExtractorBase(function_type f) : function(std::move(f)) {}

    template <typename Context>
    T operator()(const Context& context) const
    {
        return function(context.entity);
    }

    function_type function;
};

/// Code 1: double entity values against a decimal constant.
template <>
struct ValueExtractor<1> : ValueExtractorBase<double>
{
    using ValueExtractorBase<double>::ValueExtractorBase;
    using constant_type = DecimalConstant;

    static bool Compare(equal_tag, double e, const constant_type& c)
    {
        return DecimalComparison::Scaled(e, c) == static_cast<double>(c.get_scaled_value());
    }
    static bool Compare(less_than_tag, double e, const constant_type& c)
    {
        return DecimalComparison::Scaled(e, c) < static_cast<double>(c.get_scaled_value());
    }
    static bool Compare(greater_than_tag, double e, const constant_type& c)
    {
        return DecimalComparison::Scaled(e, c) > static_cast<double>(c.get_scaled_value());
    }
    static std::string Text(const constant_type& c) { return DecimalComparison::Text(c); }
};

/// Codes 2 (signed 32-bit), 4 (unsigned 32-bit) and 8 (bool, false < true): plain comparisons.
template <typename T>
struct PlainValueExtractor : ValueExtractorBase<T>
{
    using ValueExtractorBase<T>::ValueExtractorBase;
    using constant_type = T;

    static bool Compare(equal_tag, T e, T c) { return e == c; }
    static bool Compare(less_than_tag, T e, T c) { return e < c; }
    static bool Compare(greater_than_tag, T e, T c) { return e > c; }
    static std::string Text(T c)
    {
        if constexpr (std::is_same_v<T, bool>)
            return c ? "true" : "false";
        else
            return std::to_string(c);
    }
};

template <>
struct ValueExtractor<2> : PlainValueExtractor<std::int32_t>
{
    using PlainValueExtractor<std::int32_t>::PlainValueExtractor;
};
template <>
struct ValueExtractor<4> : PlainValueExtractor<std::uint32_t>
{
    using PlainValueExtractor<std::uint32_t>::PlainValueExtractor;
};
template <>
struct ValueExtractor<8> : PlainValueExtractor<bool>
{
    using PlainValueExtractor<bool>::PlainValueExtractor;
};

/// Code 16: texts, equal without regard to case (upper-cased in the locale that was the
/// default when the constant was made); less and greater answer false.
template <>
struct ValueExtractor<16> : ValueExtractorBase<std::string>
{
    using ValueExtractorBase<std::string>::ValueExtractorBase;

    /// The text of a clause, with its upper-cased form.
    /// Thread-compatible.
    class ORVANE_API ValueCompare
    {
    public:
        explicit ValueCompare(std::string text = std::string());
        const std::string& Text() const { return m_text; }
        /// Same length, and every character equal to the constant's after upper-casing.
        bool EqualsIgnoringCase(const std::string& value) const;

    private:
        std::string m_text;
        std::string m_upper;
        std::locale m_locale;
        const std::ctype<char>* m_ctype;
    };
    using constant_type = ValueCompare;

    static bool Compare(equal_tag, const std::string& e, const constant_type& c)
    {
        return c.EqualsIgnoringCase(e);
    }
    static bool Compare(less_than_tag, const std::string&, const constant_type&) { return false; }
    static bool Compare(greater_than_tag, const std::string&, const constant_type&)
    {
        return false;
    }
    static std::string Text(const constant_type& c) { return c.Text(); }
};

/// Code 32: model objects, compared by identifier. A constant that no quality check resolved
/// equals no entity (not even one without an object, whose identifier is also all ones); a
/// resolved one equals the entities whose object has its identifier or one of its associated
/// objects. Less and greater answer false.
template <>
struct ValueExtractor<32>
    : ValueExtractorBase<boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>
{
    using ValueExtractorBase<
        boost::shared_ptr<const Orvane::Model::ISimulationModelObject>>::ValueExtractorBase;

    /// The object a clause names and, once resolved, its identifier and associated objects.
    /// Thread-compatible.
    struct ValueCompare
    {
        std::string objectType;
        std::string objectName;
        Orvane::Model::ObjectIdentifier identifier =
            std::numeric_limits<Orvane::Model::ObjectIdentifier>::max();
        std::set<Orvane::Model::ObjectIdentifier> associatedObjects;
        /// Set by the quality check when the model database knows the object.
        bool resolved = false;
    };
    using constant_type = ValueCompare;

    static bool Compare(equal_tag, const value_type& e, const constant_type& c)
    {
        if (!c.resolved)
            return false;
        const Orvane::Model::ObjectIdentifier id =
            e ? e->GetIdentifier() : std::numeric_limits<Orvane::Model::ObjectIdentifier>::max();
        if (id == c.identifier)
            return true;
        return !c.associatedObjects.empty() && c.associatedObjects.count(id) != 0;
    }
    static bool Compare(less_than_tag, const value_type&, const constant_type&) { return false; }
    static bool Compare(greater_than_tag, const value_type&, const constant_type&) { return false; }
    /// Type:"name", or the name alone without a type.
    ORVANE_API static std::string Text(const constant_type& c);
};

/// Code 64: activity codes. A constant without a direction bit (0xC0) matches its kind in every
/// direction; one with a direction matches only itself. Less and greater answer false.
template <>
struct ValueExtractor<64> : ValueExtractorBase<unsigned char>
{
    using ValueExtractorBase<unsigned char>::ValueExtractorBase;

    /// The activity as the filter wrote it and its code.
    /// Thread-compatible.
    struct ValueCompare
    {
        std::string text;
        unsigned char code = 0;
    };
    using constant_type = ValueCompare;

    static bool Compare(equal_tag, unsigned char e, const constant_type& c)
    {
        if ((c.code & 0xC0) == 0)
            return (e & 0x3F) == c.code;
        return e == c.code;
    }
    static bool Compare(less_than_tag, unsigned char, const constant_type&) { return false; }
    static bool Compare(greater_than_tag, unsigned char, const constant_type&) { return false; }
    static std::string Text(const constant_type& c) { return c.text; }
};

/// The comparison of an entity's value with a constant: fetches the value (always, also for the
/// comparisons that then answer false) and compares it by the rules of code N.
/// Thread-safe (when the value function is).
template <typename Tag, int N, typename ConstantT, typename Context, typename Result>
class DynamicBinaryOp<Tag, Terminal<ValueExtractor<N>>, Terminal<ConstantT>, Context, Result>
    : public DynamicExpressionImpl<Context, Result>
{
public:
    using extractor_type = ValueExtractor<N>;
    using constant_type = ConstantT;
    static_assert(std::is_same_v<ConstantT, typename ValueExtractor<N>::constant_type>,
                  "the constant type of code N");

    DynamicBinaryOp(Terminal<extractor_type> extractor, Terminal<constant_type> constant)
        : m_extractor(std::move(extractor)), m_constant(std::move(constant))
    {
    }

    Result Evaluate(const Context& context) const override
    {
        return Result(extractor_type::Compare(Tag(), m_extractor.value(context), m_constant.value));
    }
    std::string ToString() const override
    {
        return (boost::format("( %1% ) %2% ( %3% )") % "<data_from_entity(int)>" %
                OperatorWord<Tag>::Text() % extractor_type::Text(m_constant.value))
            .str();
    }

    const constant_type& Constant() const { return m_constant.value; }

private:
    Terminal<extractor_type> m_extractor;
    Terminal<constant_type> m_constant;
};

} // namespace Orvane::Utility
