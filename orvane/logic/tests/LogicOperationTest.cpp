// Tests of the comparison of logic clauses: numbers under IEEE rules, texts, copies, and the
// parameter form with null pointers and with a real parameter kind.
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicParameterDouble.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace
{

using namespace Orvane::Utility::Logic;
using Id = COrvnLogicOperation::_operationId;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// An id beyond the four used by name, for checking what the operation does with a value it has no
// comparison for.
const Id kSeven = static_cast<Id>(7);

// A double parameter whose datum the test sets.
class FixedDouble : public COrvnLogicParameterDouble
{
public:
    // The datum belongs to the base class, so it is assigned in the body; a derived constructor
    // cannot name it in its initializer list.
    explicit FixedDouble(double datum) { m_doubleValue = datum; }
};

// Builds a value holding only a double. The number is passed as a heap pointer that the helper
// neither keeps nor deletes.
COrvnLogicValue DoubleValue(double number)
{
    COrvnLogicValue value;
    value.SetValue(new double(number));
    return value;
}

TEST(LogicOperation, DefaultIdIsNoComparison)
{
    const COrvnLogicOperation operation;
    EXPECT_EQ(operation.GetOperationId(), COrvnLogicOperation::None);
    EXPECT_EQ(static_cast<std::uint32_t>(operation.GetOperationId()), 3u);
    std::string text = "a";
    operation.GetString(text);
    // With no comparison to show, the text must stay exactly as it was, without even a blank
    // added.
    EXPECT_EQ(text, "a");
    EXPECT_TRUE(operation.Evaluate(2.5, 2.5));
    EXPECT_FALSE(operation.Evaluate(2.5, 3.5));

    const FixedDouble parameter(2.5);
    const COrvnLogicValue value = DoubleValue(2.5);
    EXPECT_FALSE(operation.Evaluate(&parameter, &value));
}

// Less and Greater are strict, so 2 against 2 is false for both. Ids 3 and 7 behave like Equal in
// this form: 2 with 2 is true, 1 with 2 and 3 with 2 are false.
TEST(LogicOperation, NumbersTable)
{
    struct Case
    {
        const char* name;
        Id id;
        double left;
        double right;
        bool result;
    };
    const Case cases[] = {
        {"1 < 2", COrvnLogicOperation::Less, 1, 2, true},
        {"2 < 1", COrvnLogicOperation::Less, 2, 1, false},
        {"2 < 2", COrvnLogicOperation::Less, 2, 2, false},
        {"-inf < 0", COrvnLogicOperation::Less, -kInf, 0, true},
        {"2 > 1", COrvnLogicOperation::Greater, 2, 1, true},
        {"1 > 2", COrvnLogicOperation::Greater, 1, 2, false},
        {"2 > 2", COrvnLogicOperation::Greater, 2, 2, false},
        {"2 = 2", COrvnLogicOperation::Equal, 2, 2, true},
        {"2 = 1", COrvnLogicOperation::Equal, 2, 1, false},
        {"0 = -0", COrvnLogicOperation::Equal, 0.0, -0.0, true},
        {"id 3 with equal numbers", COrvnLogicOperation::None, 2, 2, true},
        {"id 3 with a smaller left", COrvnLogicOperation::None, 1, 2, false},
        {"id 7 with equal numbers", kSeven, 2, 2, true},
        {"id 7 with a greater left", kSeven, 3, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(COrvnLogicOperation(c.id).Evaluate(c.left, c.right), c.result);
    }
}

// Runs four NaN placements against five ids, 20 pairs, through both forms of Evaluate. Writing a
// comparison as the negation of its opposite would break this: !(left <= right) is true when a
// side is NaN, although left > right is false.
TEST(LogicOperation, EveryComparisonWithNaNIsFalse)
{
    struct Side
    {
        const char* name;
        double left;
        double right;
    };
    const Side sides[] = {{"NaN left", kNaN, 1.0},
                          {"NaN right", 1.0, kNaN},
                          {"both NaN", kNaN, kNaN},
                          {"NaN and infinity", kNaN, kInf}};
    const Id ids[] = {COrvnLogicOperation::Less, COrvnLogicOperation::Greater,
                      COrvnLogicOperation::Equal, COrvnLogicOperation::None, kSeven};
    for (const Side& side : sides)
    {
        for (const Id id : ids)
        {
            // Both the placement and the id go into the trace, because the nested loops would
            // otherwise leave a failure ambiguous.
            SCOPED_TRACE(std::string(side.name) + ", id " + std::to_string(id));
            EXPECT_FALSE(COrvnLogicOperation(id).Evaluate(side.left, side.right));
            const FixedDouble parameter(side.left);
            const COrvnLogicValue value = DoubleValue(side.right);
            EXPECT_FALSE(COrvnLogicOperation(id).Evaluate(&parameter, &value));
        }
    }
}

// The three comparisons add their sign with a blank on each side, ready for the value to follow.
// Ids 3 and 7 add nothing.
TEST(LogicOperation, TextIsAppended)
{
    struct Case
    {
        Id id;
        const char* text;
    };
    const Case cases[] = {{COrvnLogicOperation::Less, "Speed < "},
                          {COrvnLogicOperation::Greater, "Speed > "},
                          {COrvnLogicOperation::Equal, "Speed = "},
                          {COrvnLogicOperation::None, "Speed"},
                          {kSeven, "Speed"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Set afresh for each row, since GetString appends and earlier signs would pile up.
        std::string text = "Speed";
        COrvnLogicOperation(c.id).GetString(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(LogicOperation, CopiesCloneAndEquality)
{
    const COrvnLogicOperation greater(COrvnLogicOperation::Greater);
    // Clone returns a raw pointer that the caller must delete, so it goes straight into a
    // unique_ptr.
    const std::unique_ptr<COrvnLogicOperation> clone(greater.Clone());
    ASSERT_NE(clone, nullptr);
    // The comparison further down looks at content, so only the address shows that a new object
    // was made.
    EXPECT_NE(clone.get(), &greater);
    EXPECT_EQ(clone->GetOperationId(), COrvnLogicOperation::Greater);
    EXPECT_TRUE(*clone == greater);

    COrvnLogicOperation operation;
    EXPECT_FALSE(operation == greater);
    operation = greater;
    EXPECT_TRUE(operation == greater);
    // Changing the assigned copy must make it differ from its source again, which it would not if
    // the two shared their id.
    operation.SetOperationId(COrvnLogicOperation::Less);
    EXPECT_EQ(operation.GetOperationId(), COrvnLogicOperation::Less);
    EXPECT_FALSE(operation == greater);
    EXPECT_EQ(COrvnLogicOperation(operation).GetOperationId(), COrvnLogicOperation::Less);
    EXPECT_TRUE(COrvnLogicOperation() == COrvnLogicOperation(COrvnLogicOperation::None));
    // Fixes the numeric ids and their four-byte size at compile time; renumbering the enumerators
    // stops the build instead of failing a test.
    static_assert(COrvnLogicOperation::Less == 0 && COrvnLogicOperation::Greater == 1 &&
                  COrvnLogicOperation::Equal == 2 && sizeof(Id) == 4);
}

// A null on either side, or on both, gives false for each id listed. Parameter and value both hold
// 2.5, so Equal would be true if both pointers were given.
TEST(LogicOperation, ParameterFormWithNullPointers)
{
    const FixedDouble parameter(2.5);
    const COrvnLogicValue value = DoubleValue(2.5);
    const Id ids[] = {COrvnLogicOperation::Less, COrvnLogicOperation::Greater,
                      COrvnLogicOperation::Equal, COrvnLogicOperation::None};
    for (const Id id : ids)
    {
        SCOPED_TRACE(id);
        const COrvnLogicOperation operation(id);
        EXPECT_FALSE(operation.Evaluate(nullptr, &value));
        EXPECT_FALSE(operation.Evaluate(&parameter, nullptr));
        // The cast gives the first argument its pointer type, so the choice of overload does not
        // depend on two bare nullptr arguments.
        EXPECT_FALSE(operation.Evaluate(static_cast<const COrvnLogicParameter*>(nullptr), nullptr));
    }
}

// The order of the operands shows in the unequal rows: with datum 1 and written number 2, Less is
// true, and swapping the sides would make it false. Ids 3 and 7 give false even for equal numbers,
// unlike in the number form.
TEST(LogicOperation, ParameterFormPutsTheDatumOnTheLeft)
{
    struct Case
    {
        const char* name;
        Id id;
        double datum;
        // The number stored in the value, which stands on the right of the comparison.
        double written;
        bool result;
    };
    const Case cases[] = {
        {"1 < 2", COrvnLogicOperation::Less, 1, 2, true},
        {"2 < 1", COrvnLogicOperation::Less, 2, 1, false},
        {"2 < 2", COrvnLogicOperation::Less, 2, 2, false},
        {"2 > 1", COrvnLogicOperation::Greater, 2, 1, true},
        {"1 > 2", COrvnLogicOperation::Greater, 1, 2, false},
        {"2.5 = 2.5", COrvnLogicOperation::Equal, 2.5, 2.5, true},
        {"2.5 = 2.25", COrvnLogicOperation::Equal, 2.5, 2.25, false},
        {"id 3 with equal numbers", COrvnLogicOperation::None, 2.5, 2.5, false},
        {"id 7 with equal numbers", kSeven, 2.5, 2.5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FixedDouble parameter(c.datum);
        const COrvnLogicValue value = DoubleValue(c.written);
        EXPECT_EQ(COrvnLogicOperation(c.id).Evaluate(&parameter, &value), c.result);
    }
}

// The value holds 7 as two integer types but has no double. Equal must still be false against 7.0,
// so the integers are not converted. Greater being false also rules out reading the missing double
// as 0, because 7 > 0 would be true.
TEST(LogicOperation, ParameterFormWithAValueLackingTheDouble)
{
    const FixedDouble parameter(7.0);
    COrvnLogicValue value;
    value.SetValue(new std::uint32_t(7));
    value.SetValue(new std::int32_t(7));
    const Id ids[] = {COrvnLogicOperation::Less, COrvnLogicOperation::Greater,
                      COrvnLogicOperation::Equal};
    for (const Id id : ids)
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(COrvnLogicOperation(id).Evaluate(&parameter, &value));
    }
}

} // namespace
