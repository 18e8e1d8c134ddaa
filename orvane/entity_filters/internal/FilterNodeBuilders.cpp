// The walk, the value conversions and the node builders of the filter compilers.
#include "orvane/entity_filters/internal/FilterNodeBuilders.h"

#include "orvane/core/FixedPoint.h"
#include "orvane/entity_filters/KeywordTables.h"
#include "orvane/host/IEntityAttributeEx.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>

namespace Orvane::Utility::EntityFilter::FilterBuild
{

using Orvane::Model::ISimulationModelObject;
using Orvane::Simulator::IEntityAttribute;
using Orvane::Simulator::IEntityAttributeEx;

FilterExpression MakeTrue()
{
    // The node is built on the first call, under the language's thread-safe initialization of
    // local statics, and is reused by later calls.
    static const FilterExpression node(
        boost::make_shared<TerminalExpression<BooleanConstant<1>, EntityContext, bool>>());
    return node;
}

// Serves as the fallback where no comparison can be built: Node returns it for Comparison::None,
// and CompileClause for a type code or accessor it cannot use.
FilterExpression MakeFalse()
{
    static const FilterExpression node(
        boost::make_shared<TerminalExpression<BooleanConstant<0>, EntityContext, bool>>());
    return node;
}

FilterExpression MakeNot(FilterExpression operand)
{
    return FilterExpression(
        boost::make_shared<DynamicUnaryOp<not_tag, FilterExpression, EntityContext, bool>>(
            std::move(operand)));
}

// Copies the characters from the first quote up to the next unescaped one. Text around the quoted
// part is dropped, so x "ab" y gives ab, and an empty pair of quotes gives an empty text.
std::string ValueText(const std::string& value)
{
    const std::size_t open = value.find('"');
    if (open == std::string::npos)
        return value;
    std::string inside;
    for (std::size_t i = open + 1; i < value.size(); ++i)
    {
        const char c = value[i];
        if (c == '"')
            return inside;
        if (c == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\'))
        {
            // The extra increment consumes the escaped character, so an escaped quote does not end
            // the part and the second backslash of a pair does not start another escape. Inside
            // quotes, a\"b gives a"b, while a\nb keeps its backslash.
            inside += value[++i];
            continue;
        }
        inside += c;
    }
    return value; // no closing quote: no quoted part
}

DecimalConstant ToDecimalConstant(const std::string& text)
{
    using Policy = geometrix::generic_run_time_scale_policy<100>;
    const auto [number, digits] = Orvane::Math::FixedPointDetail::ExtractValueAndPrecision(text);
    // Beyond nine decimals the scale has no 32-bit-compatible form; the mantissa is refused as
    // not fitting rather than letting the scale's own range error escape.
    if (digits > static_cast<std::uint64_t>(Policy::max_exponent))
    {
        // Zero is not negative, so a zero with too many decimals reports the positive overflow.
        if (number < 0)
            Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
        Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
    }
    const Policy policy(static_cast<std::int32_t>(digits));
    // The scale is 100 to the power of digits: number 2.5 with one digit gives 2.5 × 100 = 250.
    // More decimals narrow the range: with two digits the scale is 10000, so 214748.37 becomes
    // 2147483700 and overflows.
    const double y = geometrix::round_half_to_even::round(number * policy.get_scale_as_double());
    // y is already whole, so the two limits are the first integers outside the signed 32-bit
    // range, and both are exact in double. The checks must stay ahead of the cast to std::int32_t,
    // which is undefined for a value out of range.
    if (y <= -2147483649.0)
        Orvane::Math::FixedPointSupport::ThrowNegativeOverflow();
    if (y >= 2147483648.0)
        Orvane::Math::FixedPointSupport::ThrowPositiveOverflow();
    DecimalConstant constant(policy);
    constant.set_scaled_value(static_cast<std::int32_t>(y));
    return constant;
}

std::int32_t ToSigned(const std::string& text)
{
    // The whole text must convert: an empty text, surrounding blanks or a value that does not fit,
    // such as 2147483648, raises bad_lexical_cast.
    return boost::lexical_cast<std::int32_t>(text);
}

std::uint32_t ToUnsigned(const std::string& text)
{
    return boost::lexical_cast<std::uint32_t>(text);
}

bool ToBool(const std::string& text)
{
    // Reads the digits 1 and 0. The words true and false raise bad_lexical_cast here, unlike in
    // BooleanLeaf, which reads the words.
    return boost::lexical_cast<bool>(text);
}

// Symbols must match exactly, words match regardless of case. Nothing is trimmed, so an equals
// sign followed by a blank gives None.
Comparison ComparisonOf(const std::string& text)
{
    if (text == "=" || text == "==" || boost::iequals(text, "EQUALS"))
        return Comparison::Equal;
    if (text == "<" || boost::iequals(text, "LESS_THAN") || boost::iequals(text, "LESSTHAN"))
        return Comparison::Less;
    if (text == ">" || boost::iequals(text, "GREATER_THAN") || boost::iequals(text, "GREATERTHAN"))
        return Comparison::Greater;
    return Comparison::None;
}

// The attribute name is case-sensitive, the value is not. The raw value is compared without
// ValueText, so one still in quotes is not recognized. On a false return `value` is left
// untouched.
bool BooleanLeaf(const EntityFilterTerm& leaf, bool& value)
{
    if (leaf.attribute != "BooleanConstant")
        return false;
    if (boost::iequals(leaf.value, "true"))
        value = true;
    else if (boost::iequals(leaf.value, "false"))
        value = false;
    else
        return false;
    return true;
}

namespace
{

// Turns the run-time comparison into a compile-time tag, one node type per case. Just one case
// runs, so moving the extractor and the constant in each of them is sound. For codes 16, 32 and
// 64, Less and Greater still build a node, whose Compare answers false.
template <int N>
FilterExpression Node(Comparison comparison, typename ValueExtractor<N>::function_type function,
                      typename ValueExtractor<N>::constant_type constant)
{
    using C = typename ValueExtractor<N>::constant_type;
    Terminal<ValueExtractor<N>> extractor{ValueExtractor<N>(std::move(function))};
    Terminal<C> value{std::move(constant)};
    switch (comparison)
    {
    case Comparison::Equal:
        return FilterExpression(
            boost::make_shared<DynamicBinaryOp<equal_tag, Terminal<ValueExtractor<N>>, Terminal<C>,
                                               EntityContext, bool>>(std::move(extractor),
                                                                     std::move(value)));
    case Comparison::Less:
        return FilterExpression(
            boost::make_shared<DynamicBinaryOp<less_than_tag, Terminal<ValueExtractor<N>>,
                                               Terminal<C>, EntityContext, bool>>(
                std::move(extractor), std::move(value)));
    case Comparison::Greater:
        return FilterExpression(
            boost::make_shared<DynamicBinaryOp<greater_than_tag, Terminal<ValueExtractor<N>>,
                                               Terminal<C>, EntityContext, bool>>(
                std::move(extractor), std::move(value)));
    case Comparison::None:
        break;
    }
    return MakeFalse();
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so an attribute
// whose type code disagrees with its real accessor type ends as FALSE in CompileClause.
template <typename T>
const IEntityAttributeEx<T>* Typed(const IEntityAttribute& attribute)
{
    return dynamic_cast<const IEntityAttributeEx<T>*>(&attribute);
}

} // namespace

// The constant is converted before Node looks at the comparison, so a malformed number raises its
// error even when the comparison is unknown and would have given FALSE. The accessor is checked
// earlier still: without a matching one the value text is never converted.
FilterExpression CompileClause(const EntityFilterTerm& leaf, const IEntityAttribute& attribute,
                               const LeafHooks& hooks)
{
    const std::string text = ValueText(leaf.value);
    switch (attribute.GetTypeCode())
    {
    case 1:
        if (const auto* typed = Typed<double>(attribute))
        {
            auto function = typed->GetValueFunction();
            auto constant = ToDecimalConstant(text);
            return Node<1>(ComparisonOf(leaf.comparison), std::move(function), constant);
        }
        break;
    case 2:
        if (const auto* typed = Typed<std::int32_t>(attribute))
        {
            auto function = typed->GetValueFunction();
            const auto constant = ToSigned(text);
            return Node<2>(ComparisonOf(leaf.comparison), std::move(function), constant);
        }
        break;
    case 4:
        if (const auto* typed = Typed<std::uint32_t>(attribute))
        {
            auto function = typed->GetValueFunction();
            const auto constant = ToUnsigned(text);
            return Node<4>(ComparisonOf(leaf.comparison), std::move(function), constant);
        }
        break;
    case 8:
        if (const auto* typed = Typed<bool>(attribute))
        {
            auto function = typed->GetValueFunction();
            const auto constant = ToBool(text);
            return Node<8>(ComparisonOf(leaf.comparison), std::move(function), constant);
        }
        break;
    case 16:
        if (const auto* typed = Typed<std::string>(attribute))
        {
            return Node<16>(ComparisonOf(leaf.comparison), typed->GetValueFunction(),
                            ValueExtractor<16>::ValueCompare(text));
        }
        break;
    case 32:
        if (const auto* typed = Typed<boost::shared_ptr<const ISimulationModelObject>>(attribute))
        {
            ValueExtractor<32>::ValueCompare constant;
            // A type written in the clause wins over the attribute's default type.
            constant.objectType =
                leaf.objectType.empty() ? typed->GetDefaultObjectType() : leaf.objectType;
            constant.objectName = boost::algorithm::trim_copy(text);
            // The hook must run before the constant is moved into the node, which then exposes it
            // as const only. It can fill in the identifier, the associated objects and `resolved`;
            // the default hook does nothing, so `resolved` stays false and the comparison matches
            // no entity.
            hooks.OnObject(constant);
            return Node<32>(ComparisonOf(leaf.comparison), typed->GetValueFunction(),
                            std::move(constant));
        }
        break;
    case 64:
        if (const auto* typed = Typed<unsigned char>(attribute))
        {
            ValueExtractor<64>::ValueCompare constant{text, ActivityCodeFromText(text)};
            // This hook gets the constant as const: it can inspect the code and the text, or
            // throw, but not alter what the node will hold.
            hooks.OnActivity(constant, text);
            return Node<64>(ComparisonOf(leaf.comparison), typed->GetValueFunction(),
                            std::move(constant));
        }
        break;
    default:
        break;
    }
    return MakeFalse();
}

} // namespace Orvane::Utility::EntityFilter::FilterBuild
