// Tests of the runtime nodes of compiled filters: comparisons per value code, logical nodes,
// evaluation order and renderings.
#include "orvane/entity_filters/DynamicExpression.h"

#include "orvane/entity_filters/ValueExtractor.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using Orvane::Model::ISimulationModelObject;
using Orvane::Model::ObjectIdentifier;
using Orvane::Simulator::IEntity;
using Orvane::Test::FakeEntity;
using Orvane::Test::FakeModelObject;
using Orvane::Utility::EntityFilter::EntityContext;

using Expr = DynamicExpression<EntityContext, bool>;
using True = TerminalExpression<BooleanConstant<1>, EntityContext, bool>;
using False = TerminalExpression<BooleanConstant<0>, EntityContext, bool>;

// Builds an operator node from two existing handles. Both operands are handles themselves, so
// calls nest into trees of any depth; the order of the arguments is kept, l being the left operand
// and r the right one.
template <typename Tag>
Expr Binary(Expr l, Expr r)
{
    return Expr(boost::make_shared<DynamicBinaryOp<Tag, Expr, Expr, EntityContext, bool>>(l, r));
}

// Wraps one handle in a negation node; the operand may be a leaf, a whole tree or an empty handle.
Expr Not(Expr e)
{
    return Expr(boost::make_shared<DynamicUnaryOp<not_tag, Expr, EntityContext, bool>>(e));
}

// Constant leaves: they need nothing from the entity, so the logical nodes can be tested without
// any extractor.
Expr MakeTrue()
{
    return Expr(boost::make_shared<True>());
}
Expr MakeFalse()
{
    return Expr(boost::make_shared<False>());
}

// Builds the leaf comparison of value code N. The code selects both the function type that reads
// the entity and the type of the constant. The extractor is the left operand and the constant the
// right one, so less_than_tag asks whether the entity's value is below the constant, not the
// reverse.
template <typename Tag, int N>
Expr Compare(typename ValueExtractor<N>::function_type function,
             typename ValueExtractor<N>::constant_type constant)
{
    using C = typename ValueExtractor<N>::constant_type;
    return Expr(
        boost::make_shared<
            DynamicBinaryOp<Tag, Terminal<ValueExtractor<N>>, Terminal<C>, EntityContext, bool>>(
            Terminal<ValueExtractor<N>>{ValueExtractor<N>(std::move(function))},
            Terminal<C>{constant}));
}

// Makes an extractor function that ignores the entity and gives back a captured copy of value. T
// also decides the function's return type, so callers name it where the literal would deduce
// another one, such as std::string for a character array.
template <typename T>
boost::function<T(const IEntity*)> Returning(T value)
{
    return [value](const IEntity*) { return value; };
}

// Builds a constant from its stored integer, which is the value times 100 to the power of
// precision. Thus 2.5 is (250, 1) or (25000, 2), and 5 is (5, 0).
DecimalConstant Decimal(std::int32_t mantissa, std::int32_t precision)
{
    // The precision has to be given at construction, because the mantissa set next is taken as
    // already scaled and has a meaning only together with it.
    DecimalConstant c{geometrix::generic_run_time_scale_policy<100>(precision)};
    c.set_scaled_value(mantissa);
    return c;
}

// Evaluates against a fresh default entity that lives just for this call. It suits expressions
// whose functions ignore the entity or capture their answer; a test that needs particular entity
// data has to build its own context.
bool Eval(const Expr& e)
{
    FakeEntity entity;
    return e.Evaluate(EntityContext{&entity});
}

struct DecimalCase
{
    const char* name;
    // The left operand, as the extractor returns it.
    double entityValue;
    // The constant's stored integer, that is its value times 100 to the power of precision.
    std::int32_t mantissa;
    std::int32_t precision;
    // Expected answers of the three comparisons. At most one is true in a row; NaN is the row
    // where none is.
    bool equal;
    bool less;
    bool greater;
};

// The entity value is scaled like the constant and rounded to an integer before comparing. At
// precision 1, 2.504 becomes 250.4 and then 250, which equals the constant 250; at precision 2 it
// becomes 25040, which is greater than 25000. The same entity value can therefore equal "2.5" and
// differ from "2.50".
TEST(DynamicExpressionTest, DecimalComparisonsRoundTheEntityValueToTheConstantsPrecision)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Ties go to the even neighbour: at precision 1, 0.125 gives 12.5 and then 12, while 0.375
    // gives 37.5 and then 38. The row with 21.48 at precision 4 scales to 2148000000, above the
    // largest 32-bit signed value 2147483647, and must still compare as greater instead of
    // throwing. Infinities order as expected at either end.
    const DecimalCase cases[] = {
        {"2.5 vs 2.504", 2.504, 250, 1, true, false, false},
        {"2.5 vs 2.51", 2.51, 250, 1, false, false, true},
        {"2.50 vs 2.504", 2.504, 25000, 2, false, false, true},
        {"2.50 vs 2.5", 2.5, 25000, 2, true, false, false},
        {"5 vs 4.9", 4.9, 5, 0, true, false, false},
        {"half to even down: 2 vs 2.5", 2.5, 2, 0, true, false, false},
        {"half to even up: 4 vs 3.5", 3.5, 4, 0, true, false, false},
        {"half to even at p=1: 0.125 gives 12", 0.125, 12, 1, true, false, false},
        {"half to even at p=1: 0.375 gives 38", 0.375, 38, 1, true, false, false},
        {"-1.5 vs -1.504", -1.504, -150, 1, true, false, false},
        {"-1.5 vs -1.6", -1.6, -150, 1, false, true, false},
        {"large value against p=4 does not throw", 21.48, 12345, 4, false, false, true},
        {"huge negative value", -1e300, 12345, 4, false, true, false},
        {"p=5 works: 0.00001", 0.00001, 100000, 5, true, false, false},
        {"NaN", nan, 250, 1, false, false, false},
        {"+inf", inf, 250, 1, false, false, true},
        {"-inf", -inf, 250, 1, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto constant = Decimal(c.mantissa, c.precision);
        // All three operators run on each row, so a value that wrongly satisfies two of them is
        // noticed.
        EXPECT_EQ(Eval(Compare<equal_tag, 1>(Returning(c.entityValue), constant)), c.equal);
        EXPECT_EQ(Eval(Compare<less_than_tag, 1>(Returning(c.entityValue), constant)), c.less);
        EXPECT_EQ(Eval(Compare<greater_than_tag, 1>(Returning(c.entityValue), constant)),
                  c.greater);
    }
}

// Codes 2 and 4 hold 32-bit integers that differ in signedness only, and code 8 holds a bool. A
// conversion to a common type would break the extreme values used here.
TEST(DynamicExpressionTest, IntegerAndBooleanCodesCompareByTheirOwnType)
{
    // A negative signed value is less; the same bits as unsigned are greater.
    EXPECT_TRUE(Eval(Compare<less_than_tag, 2>(Returning<std::int32_t>(-1), 5)));
    // 0x80000000 is 2147483648 as unsigned but negative as a signed 32-bit value, so it is greater
    // than 5 only if the comparison stays unsigned.
    EXPECT_TRUE(Eval(Compare<greater_than_tag, 4>(Returning<std::uint32_t>(0x80000000u), 5u)));
    EXPECT_TRUE(Eval(Compare<equal_tag, 4>(Returning<std::uint32_t>(4294967295u), 4294967295u)));
    EXPECT_FALSE(Eval(Compare<equal_tag, 2>(Returning<std::int32_t>(7), 8)));
    // Booleans are ordered with false below true, so less and greater have a meaning for them too.
    EXPECT_TRUE(Eval(Compare<less_than_tag, 8>(Returning(false), true)));
    EXPECT_FALSE(Eval(Compare<less_than_tag, 8>(Returning(true), false)));
    EXPECT_TRUE(Eval(Compare<greater_than_tag, 8>(Returning(true), false)));
    EXPECT_TRUE(Eval(Compare<equal_tag, 8>(Returning(true), true)));
}

// Equality folds case but nothing else: "Gate A" and "Gate A " differ by the trailing space. Less
// and greater give false even for "abc" against "abd", so an ordering clause on text matches no
// entity.
TEST(DynamicExpressionTest, TextEqualityIgnoresCaseAndOrderingIsAlwaysFalse)
{
    using VC = ValueExtractor<16>::ValueCompare;
    const struct
    {
        const char* entity;
        const char* constant;
        bool equal;
    } cases[] = {
        {"Gate A", "gATE a", true}, {"Gate A", "Gate A ", false}, {"", "", true},
        {"abc", "abd", false},      {"ABC", "abc", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.entity) + " / " + c.constant);
        const VC constant{c.constant};
        EXPECT_EQ(Eval(Compare<equal_tag, 16>(Returning<std::string>(c.entity), constant)),
                  c.equal);
        EXPECT_FALSE(Eval(Compare<less_than_tag, 16>(Returning<std::string>(c.entity), constant)));
        EXPECT_FALSE(
            Eval(Compare<greater_than_tag, 16>(Returning<std::string>(c.entity), constant)));
    }
}

// An object clause is decided by identifiers, not by names. It holds when the constant is resolved
// and the entity's object has either the constant's identifier or one from its associated set.
TEST(DynamicExpressionTest, ObjectIdentityUsesTheResolvedIdentifierAndTheAssociatedSet)
{
    using VC = ValueExtractor<32>::ValueCompare;
    using Object = boost::shared_ptr<const ISimulationModelObject>;
    // A null pointer stands for an entity that has no object; it must equal no constant, resolved
    // or not.
    const Object none;
    const Object e1 = boost::make_shared<FakeModelObject>(11, "E1", "Exit");
    const Object e2 = boost::make_shared<FakeModelObject>(12, "E2", "Exit");
    const Object e3 = boost::make_shared<FakeModelObject>(13, "E3", "Exit");
    const Object zero = boost::make_shared<FakeModelObject>(0, "Z", "Exit");
    // This object really carries the value that unresolved constants hold as their identifier, to
    // prove that the resolved flag and not the number decides.
    const Object allOnes = boost::make_shared<FakeModelObject>(
        std::numeric_limits<ObjectIdentifier>::max(), "X", "Exit");

    const ObjectIdentifier unset = std::numeric_limits<ObjectIdentifier>::max();
    // The members are the type name, the object name, the identifier, the associated identifiers
    // and the resolved flag. E1 exists with identifier 11, yet this constant must not match it by
    // name.
    VC unresolved{"Exit", "E1", unset, {}, false};
    VC resolved{"Exit", "E1", 11, {}, true};
    // Matches object 11 through its own identifier and object 12 through the set; 13 is in
    // neither.
    VC withSet{"Exit", "E1", 11, {12}, true};
    // Zero is an ordinary identifier once the constant is resolved, so it must not be treated as a
    // sign for "no object".
    VC resolvedZero{"Exit", "Z", 0, {}, true};

    const struct
    {
        const char* name;
        VC constant;
        Object object;
        bool equal;
    } cases[] = {
        {"unresolved vs no object", unresolved, none, false},
        {"unresolved vs all-ones object", unresolved, allOnes, false},
        {"unresolved vs E1", unresolved, e1, false},
        {"resolved vs E1", resolved, e1, true},
        {"resolved vs E2", resolved, e2, false},
        {"resolved vs no object", resolved, none, false},
        {"set vs E1", withSet, e1, true},
        {"set vs associated E2", withSet, e2, true},
        {"set vs E3", withSet, e3, false},
        {"identifier 0 vs object 0", resolvedZero, zero, true},
        {"identifier 0 vs E1", resolvedZero, e1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Eval(Compare<equal_tag, 32>(Returning(c.object), c.constant)), c.equal);
        // Objects have no order: both ordering operators are false even in the rows where equality
        // holds.
        EXPECT_FALSE(Eval(Compare<less_than_tag, 32>(Returning(c.object), c.constant)));
        EXPECT_FALSE(Eval(Compare<greater_than_tag, 32>(Returning(c.object), c.constant)));
    }
}

// The two upper bits of a code carry the direction and the six lower bits the kind. A constant
// with both upper bits clear matches its kind in any direction: 0x01 accepts 0x01, 0x41 and 0x81.
// A constant with a direction needs the whole code to agree, so 0x41 refuses both 0x01 and 0x81.
TEST(DynamicExpressionTest, ActivityKindWithoutDirectionMatchesEveryDirection)
{
    using VC = ValueExtractor<64>::ValueCompare;
    const struct
    {
        // Kind 0 follows the same rule: constant 0x00 matches 0x40 but not 0x01, so it is no
        // wildcard for all kinds.
        unsigned char constant;
        unsigned char entity;
        bool equal;
    } cases[] = {
        {0x01, 0x01, true}, {0x01, 0x41, true},  {0x01, 0x81, true},  {0x01, 0x02, false},
        {0x41, 0x41, true}, {0x41, 0x01, false}, {0x41, 0x81, false}, {0x81, 0x81, true},
        {0x05, 0x45, true}, {0x00, 0x40, true},  {0x00, 0x01, false},
    };
    for (const auto& c : cases)
    {
        // std::to_string prints the codes as numbers, such as "1 / 65"; appended as characters
        // they would be unreadable.
        SCOPED_TRACE(std::to_string(c.constant) + " / " + std::to_string(c.entity));
        // The text is the same in each row, so the expected answers depend on the code alone.
        const VC constant{"x", c.constant};
        EXPECT_EQ(Eval(Compare<equal_tag, 64>(Returning(c.entity), constant)), c.equal);
        EXPECT_FALSE(Eval(Compare<less_than_tag, 64>(Returning(c.entity), constant)));
        EXPECT_FALSE(Eval(Compare<greater_than_tag, 64>(Returning(c.entity), constant)));
    }
}

// The comparison operators also work on truth values, with false below true: less holds for
// (false, true) only and greater for (true, false) only, while equality holds when both sides
// agree.
TEST(DynamicExpressionTest, LogicalNodesCombineTruthValues)
{
    const struct
    {
        bool l;
        bool r;
        bool andV, orV, eqV, ltV, gtV;
    } cases[] = {
        {false, false, false, false, true, false, false},
        {false, true, false, true, false, true, false},
        {true, false, false, true, false, false, true},
        {true, true, true, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.l) + std::to_string(c.r));
        const Expr l = c.l ? MakeTrue() : MakeFalse();
        const Expr r = c.r ? MakeTrue() : MakeFalse();
        EXPECT_EQ(Eval(Binary<and_tag>(l, r)), c.andV);
        EXPECT_EQ(Eval(Binary<or_tag>(l, r)), c.orV);
        EXPECT_EQ(Eval(Binary<equal_tag>(l, r)), c.eqV);
        EXPECT_EQ(Eval(Binary<less_than_tag>(l, r)), c.ltV);
        EXPECT_EQ(Eval(Binary<greater_than_tag>(l, r)), c.gtV);
        EXPECT_EQ(Eval(Not(l)), !c.l);
    }
}

// Fixes the evaluation order as part of the behaviour: extractors run for the right operand and
// then for the left one, even when one operand already settles the result. Code that relies on the
// sequence of calls or exceptions would notice a switch to the built-in && and ||.
TEST(DynamicExpressionTest, BothOperandsAreEvaluatedRightFirstWithoutShortCircuit)
{
    std::vector<std::string> calls;
    // Each leaf adds its name to calls when its extractor runs and then compares answer with true,
    // so the leaf's result is answer itself. The vector is captured by reference and has to
    // outlive the expressions.
    auto recording = [&calls](const char* name, bool answer)
    {
        return Compare<equal_tag, 8>(
            [&calls, name, answer](const IEntity*)
            {
                calls.push_back(name);
                return answer;
            },
            true);
    };
    // A left-first && would stop at the false left operand and record "left" alone.
    EXPECT_FALSE(Eval(Binary<and_tag>(recording("left", false), recording("right", true))));
    EXPECT_EQ(calls, (std::vector<std::string>{"right", "left"}));

    calls.clear();
    // The counterpart for OR: a left-first || would stop at the true left operand.
    EXPECT_TRUE(Eval(Binary<or_tag>(recording("left", true), recording("right", false))));
    EXPECT_EQ(calls, (std::vector<std::string>{"right", "left"}));

    calls.clear();
    // The return type must be spelled out, since a body that only throws would deduce void and
    // could not serve as a function returning bool.
    const Expr throwing = Compare<equal_tag, 8>(
        [](const IEntity*) -> bool { throw std::runtime_error("right failed"); }, true);
    EXPECT_THROW(Eval(Binary<and_tag>(recording("left", false), throwing)), std::runtime_error);
    // The right operand threw before the left one was reached, so nothing was recorded.
    EXPECT_TRUE(calls.empty());
}

// The extractor must receive the very pointer from the context, not a copy of the entity.
TEST(DynamicExpressionTest, ComparisonPassesTheContextsEntityAndAnEmptyFunctionRaises)
{
    FakeEntity entity;
    entity.speed = 3.0;
    const IEntity* seen = nullptr;
    const Expr e = Compare<greater_than_tag, 1>(
        [&seen](const IEntity* x)
        {
            // The cast on the next step is valid because the context below holds a FakeEntity.
            seen = x;
            return static_cast<const FakeEntity*>(x)->speed;
        },
        Decimal(2, 0));
    EXPECT_TRUE(e.Evaluate(EntityContext{&entity}));
    EXPECT_EQ(seen, &entity);

    // Braces make an empty boost::function, and calling it raises bad_function_call; the error is
    // passed on and not turned into false.
    EXPECT_THROW(Eval(Compare<equal_tag, 2>({}, 1)), boost::bad_function_call);
    // Ordering on text is false for all values, yet the extractor is still called, so the empty
    // function raises here too.
    EXPECT_THROW(Eval(Compare<less_than_tag, 16>({}, ValueExtractor<16>::ValueCompare("a"))),
                 boost::bad_function_call);
}

// An empty handle acts as a filter that lets everything through: it is true on its own, neutral in
// an AND and false under NOT.
TEST(DynamicExpressionTest, EmptyHandleEvaluatesTrueAndRendersEmpty)
{
    const Expr empty;
    EXPECT_TRUE(Eval(empty));
    EXPECT_EQ(empty.ToString(), "");
    EXPECT_FALSE(Eval(Binary<and_tag>(empty, MakeFalse())));
    // The empty operand renders as nothing, which leaves the two padding spaces between its
    // parentheses.
    EXPECT_EQ(Binary<and_tag>(empty, MakeFalse()).ToString(), "(  ) AND ( FALSE )");
    EXPECT_FALSE(Eval(Not(empty)));
}

// Operators put each operand in "( " and " )" whether or not precedence requires it, so nested
// trees stay unambiguous. Every extractor renders as the same placeholder, whatever its value
// code.
TEST(DynamicExpressionTest, ToStringRendersEachNodeKind)
{
    using O = ValueExtractor<32>::ValueCompare;
    const auto speed = Returning(0.0);
    // Decimals print with nine significant digits and without trailing zeros: 25000 at precision 2
    // is 2.5, and 1234567891 at precision 2 is 123456.7891, shown as 123456.789. An object with a
    // type prints as type and quoted name, one without a type as the bare name. Activity text
    // keeps its surrounding spaces.
    const struct
    {
        const char* name;
        Expr expression;
        const char* text;
    } cases[] = {
        {"and", Binary<and_tag>(MakeTrue(), MakeFalse()), "( TRUE ) AND ( FALSE )"},
        {"or", Binary<or_tag>(MakeFalse(), MakeTrue()), "( FALSE ) OR ( TRUE )"},
        {"eq", Binary<equal_tag>(MakeTrue(), MakeTrue()), "( TRUE ) == ( TRUE )"},
        {"lt", Binary<less_than_tag>(MakeTrue(), MakeTrue()), "( TRUE ) < ( TRUE )"},
        {"gt", Binary<greater_than_tag>(MakeTrue(), MakeTrue()), "( TRUE ) > ( TRUE )"},
        {"not", Not(MakeFalse()), "NOT ( FALSE )"},
        {"nested", Not(Binary<or_tag>(MakeTrue(), Not(MakeFalse()))),
         "NOT ( ( TRUE ) OR ( NOT ( FALSE ) ) )"},
        {"decimal", Compare<equal_tag, 1>(speed, Decimal(250, 1)),
         "( <data_from_entity(int)> ) == ( 2.5 )"},
        {"decimal p=2", Compare<less_than_tag, 1>(speed, Decimal(25000, 2)),
         "( <data_from_entity(int)> ) < ( 2.5 )"},
        {"decimal 9 digits", Compare<greater_than_tag, 1>(speed, Decimal(1234567891, 2)),
         "( <data_from_entity(int)> ) > ( 123456.789 )"},
        {"decimal negative", Compare<equal_tag, 1>(speed, Decimal(-150, 1)),
         "( <data_from_entity(int)> ) == ( -1.5 )"},
        {"long", Compare<equal_tag, 2>(Returning<std::int32_t>(0), -7),
         "( <data_from_entity(int)> ) == ( -7 )"},
        {"unsigned", Compare<equal_tag, 4>(Returning<std::uint32_t>(0), 4294967295u),
         "( <data_from_entity(int)> ) == ( 4294967295 )"},
        {"bool", Compare<equal_tag, 8>(Returning(false), true),
         "( <data_from_entity(int)> ) == ( true )"},
        {"text",
         Compare<equal_tag, 16>(Returning<std::string>(""),
                                ValueExtractor<16>::ValueCompare("Gate A")),
         "( <data_from_entity(int)> ) == ( Gate A )"},
        {"object",
         Compare<equal_tag, 32>(Returning(boost::shared_ptr<const ISimulationModelObject>()),
                                O{"Exit", "E1", 0, {}, false}),
         "( <data_from_entity(int)> ) == ( Exit:\"E1\" )"},
        {"object without type",
         Compare<equal_tag, 32>(Returning(boost::shared_ptr<const ISimulationModelObject>()),
                                O{"", "E1", 0, {}, false}),
         "( <data_from_entity(int)> ) == ( E1 )"},
        {"activity",
         Compare<equal_tag, 64>(Returning<unsigned char>(0),
                                ValueExtractor<64>::ValueCompare{" walking ", 1}),
         "( <data_from_entity(int)> ) == (  walking  )"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expression.ToString(), c.text);
    }
    EXPECT_FALSE(Eval(Binary<and_tag>(MakeTrue(), MakeFalse())));
    EXPECT_TRUE(Eval(Not(MakeFalse())));
}

} // namespace
