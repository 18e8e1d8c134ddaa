// Tests of boolean expressions over a data registry: compiling, evaluating current values, errors,
// the registry's parameters, clearing and copies.
#include "orvane/logic/BooleanExpression.h"

#include "orvane/core/StandardException.h"
#include "orvane/host/IConditionalExpressionDataRegistry.h"
#include "orvane/host/ISubject.h"
#include "orvane/logic/DataRegistry.h"
#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/Observer.h"
#include "orvane/logic/OrvnLogicParameter.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{

using Orvane::Exception::StandardException;
using Orvane::Utility::Delegation::CAnalysisStatisticSubject;
using Orvane::Utility::Delegation::IObserver;
using Orvane::Utility::Delegation::ISubject;
using Orvane::Utility::Logic::CBooleanExpression;
using Orvane::Utility::Logic::CDataRegistry;
using Orvane::Utility::Logic::CLogicParameter;
using Orvane::Utility::Logic::COrvnLogicParameter;
using Orvane::Utility::Logic::COrvnLogicValue;
using Orvane::Utility::Logic::IConditionalExpressionDataRegistry;

// The host's registry: the library's data registry behind the host's interface, as one object.
class HostRegistry : public IConditionalExpressionDataRegistry, public CDataRegistry
{
public:
    // The call has to be qualified: a plain GetKeywords() would find this override again and
    // recurse without end.
    const std::set<std::string>& GetKeywords() const override
    {
        return CDataRegistry::GetKeywords();
    }

    // Sets a value the way the host does: through its statistic subject.
    void Set(const std::string& name, double value)
    {
        // The subject lives for this call alone, so the registry has to take over the name and the
        // number during Update.
        CAnalysisStatisticSubject subject(name, value);
        IObserver& observer = *this;
        observer.Update(&subject);
    }
};

// A registry that knows names but cannot turn them into parameters.
class NamesOnlyRegistry : public IConditionalExpressionDataRegistry
{
public:
    const std::set<std::string>& GetKeywords() const override { return m_names; }

private:
    // "a" is among the names, so an expression such as "[a > 1]" is not refused for an unknown
    // name; what this registry lacks is the parameter lookup.
    std::set<std::string> m_names{"a", "b"};
};

// A subject that is no CAnalysisStatisticSubject; the registry tests send it to Update and expect
// it to change nothing.
class OtherSubject : public ISubject
{
};

// Two clauses joined by AND. With a = 1, b = 2, c = 0.5, d = 3 and e = 6 the first compares 2.5 <
// 3 and the second 6 > 5, so the condition holds.
const char* const kCondition = "[a + b - c < d] AND [e > 5]";

// Gives each test a registry of its own in which a to e are known with the value 0.0. The names
// have to be set before an expression is built, because an unknown name makes the compilation
// fail.
class BooleanExpression : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_registry = boost::make_shared<HostRegistry>();
        for (const char* name : {"a", "b", "c", "d", "e"})
            m_registry->Set(name, 0.0);
    }

    // Held by a shared pointer because expressions take and keep one; the copy test drops this
    // pointer and relies on theirs.
    boost::shared_ptr<HostRegistry> m_registry;
};

// Runs `action` and returns the text of the StandardException it throws. When nothing is thrown
// the marker text comes back, so a comparison with the expected message fails readably. An
// exception of an unrelated type passes through to the test framework.
std::string WhatOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const StandardException& exception)
    {
        return exception.what();
    }
    return "<nothing thrown>";
}

// One expression is compiled before the loop and evaluated once per row, so a result can change
// just through the values the registry holds at that moment.
TEST_F(BooleanExpression, UpdateChangesTheNextEvaluationWithoutRecompiling)
{
    CBooleanExpression expression(m_registry, kCondition);
    const struct
    {
        const char* name;
        // In "sum equals d", 1 + 2 - 0.5 is 2.5, which is not less than 2.5. In "negative values",
        // -4 + 1 - (-1) is -2, which is less than -1.5, and 5.5 > 5. The numbers are exact in
        // binary, so the bounds are hit without rounding. The last row repeats the first, to show
        // that a false result does not stick.
        double a, b, c, d, e;
        bool expected;
    } cases[] = {
        {"both clauses hold", 1.0, 2.0, 0.5, 3.0, 6.0, true},
        {"sum equals d", 1.0, 2.0, 0.5, 2.5, 6.0, false},
        {"e at the bound", 1.0, 2.0, 0.5, 3.0, 5.0, false},
        {"negative values", -4.0, 1.0, -1.0, -1.5, 5.5, true},
        {"first clause fails", 10.0, 2.0, 0.0, 3.0, 9.0, false},
        {"back to true", 1.0, 2.0, 0.5, 3.0, 6.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_registry->Set("a", c.a);
        m_registry->Set("b", c.b);
        m_registry->Set("c", c.c);
        m_registry->Set("d", c.d);
        m_registry->Set("e", c.e);
        EXPECT_EQ(c.expected, expression.Evaluate());
    }
}

// With walk time = 12 and a = 1, "[walk time - a > 11]" compares 11 > 11 and is false, so the NOT
// around it and FALSE gives true. The blank inside "walk time" must not split the name into two
// operands.
TEST_F(BooleanExpression, OperatorsNamesWithBlanksAndConstants)
{
    m_registry->Set("walk time", 12.0);
    m_registry->Set("a", 1.0);
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        {"[walk time > 10]", true},
        {"[walk time > 10] AND NOT [a = 1]", false},
        {"[walk time < 10] OR ( [a = 1] AND TRUE )", true},
        {"NOT ( [walk time - a > 11] OR FALSE )", true},
        {"FALSE", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CBooleanExpression expression(m_registry, c.text);
        EXPECT_EQ(c.expected, expression.Evaluate());
        // The second evaluation must agree with the first, so Reset may drop neither the compiled
        // condition nor its bound parameters.
        expression.Reset();
        EXPECT_EQ(c.expected, expression.Evaluate());
    }
}

// The rows lack an operand, lack the right side of AND, use an unknown name, leave a parenthesis
// open and use XOR, which is no operator here. The last one holds format characters, which must
// appear in the message as written and not be interpreted.
TEST_F(BooleanExpression, TextThatDoesNotCompileGivesTheExactMessage)
{
    for (const char* text : {"[a + b < ]", "[a > 1] AND", "[unknown > 1]", "[a > 1] AND (",
                             "[a > 1] XOR [b > 1]", "[a > %s%n%d]"})
    {
        SCOPED_TRACE(text);
        // The message quotes the complete condition, not the clause at fault.
        EXPECT_EQ(std::string("Exception in CBooleanExpression Construction\n\rMessage: Unable to "
                              "compile conditional expression: '") +
                      text + "'",
                  WhatOf([&] { CBooleanExpression expression(m_registry, text); }));
    }
}

TEST_F(BooleanExpression, RegistryThatIsNullOrNoProviderIsReported)
{
    // Both registries are typed as the host's interface, so that it is the expression that has to
    // find out, at run time, whether there is a data provider behind it.
    const boost::shared_ptr<IConditionalExpressionDataRegistry> names =
        boost::make_shared<NamesOnlyRegistry>();
    const boost::shared_ptr<IConditionalExpressionDataRegistry> none;
    const std::string notProvider = "Message: the registry of a conditional expression is not a "
                                    "COrvnLogicDataProvider";
    const std::string null = "Message: the registry of a conditional expression is null";

    EXPECT_EQ("Exception in CBooleanExpression Construction\n\r" + notProvider,
              WhatOf([&] { CBooleanExpression expression(names, "[a > 1]"); }));
    EXPECT_EQ("Exception in CBooleanExpression Construction\n\r" + null,
              WhatOf([&] { CBooleanExpression expression(none, "[a > 1]"); }));

    // A marker text: the later comparison shows that both SyntaxCheck calls threw without writing
    // to their output.
    std::string error = "untouched";
    EXPECT_EQ("Exception in CBooleanExpression SyntaxCheck\n\r" + notProvider,
              WhatOf([&] { CBooleanExpression::SyntaxCheck(names, "[a > 1]", error); }));
    EXPECT_EQ("Exception in CBooleanExpression SyntaxCheck\n\r" + null,
              WhatOf([&] { CBooleanExpression::SyntaxCheck(none, "[a > 1]", error); }));
    EXPECT_EQ("untouched", error);
}

// Unlike the constructor, SyntaxCheck answers false for a bad condition and puts the reason into
// `error`. On success the output keeps its old content, so callers have to go by the return value
// and not by an empty text.
TEST_F(BooleanExpression, SyntaxCheckKeepsNothingAndSetsTheErrorOnlyOnFailure)
{
    std::string error = "untouched";
    EXPECT_TRUE(CBooleanExpression::SyntaxCheck(m_registry, kCondition, error));
    EXPECT_EQ("untouched", error);
    EXPECT_TRUE(CBooleanExpression::SyntaxCheck(m_registry, "[a > 1] OR NOT [b = 2]", error));
    EXPECT_EQ("untouched", error);

    EXPECT_FALSE(CBooleanExpression::SyntaxCheck(m_registry, "[a > 1] AND [zz > 1]", error));
    // rfind with position 0 can match at the very start alone, so a result of 0 means that the
    // text begins with the prefix.
    EXPECT_EQ(0u, error.rfind("Error: ", 0)) << error;
    // The wording after the prefix is left open, but it has to name the unknown parameter.
    EXPECT_NE(std::string::npos, error.find("zz")) << error;

    error = "untouched";
    EXPECT_FALSE(CBooleanExpression::SyntaxCheck(m_registry, "[a >", error));
    EXPECT_EQ(0u, error.rfind("Error: ", 0)) << error;
}

TEST_F(BooleanExpression, CopiesShareTheRegistryAndTheBindings)
{
    auto original = std::make_unique<CBooleanExpression>(m_registry, "[a > 1]");
    CBooleanExpression copy(*original);
    // Starts as the constant FALSE, so a later true result proves that the assignment replaced the
    // condition.
    CBooleanExpression assigned(m_registry, "FALSE");
    assigned = *original;

    const boost::weak_ptr<HostRegistry> watch = m_registry;
    // A raw pointer for changing values after the shared one is dropped. It is valid for as long
    // as the expression copies own the registry, which the assertion on `watch` confirms before
    // its first use.
    HostRegistry* registry = m_registry.get();
    m_registry.reset();
    original.reset();
    // The copies keep the registry, and with it every bound value, alive.
    ASSERT_FALSE(watch.expired());

    registry->Set("a", 2.0);
    EXPECT_TRUE(copy.Evaluate());
    EXPECT_TRUE(assigned.Evaluate());
    registry->Set("a", 0.5);
    EXPECT_FALSE(copy.Evaluate());
    EXPECT_FALSE(assigned.Evaluate());
}

TEST_F(BooleanExpression, ClearWhileExpressionsLiveResetsTheirValues)
{
    m_registry->Set("a", 3.0);
    CBooleanExpression expression(m_registry, "[a > 1]");
    // The opposite clause is true for 0.0, so it tells a value that was reset to 0.0 from an
    // expression that merely stopped holding.
    CBooleanExpression negated(m_registry, "[a < 1]");
    ASSERT_TRUE(expression.Evaluate());

    // Clear forgets the names but not the numbers that live parameters are bound to. Afterwards a
    // reads 0.0: 0 > 1 is false and 0 < 1 is true.
    m_registry->Clear();
    EXPECT_TRUE(m_registry->GetKeywords().empty());
    // The bound values still exist (sanitizer builds check the reads) and read 0.0.
    EXPECT_FALSE(expression.Evaluate());
    EXPECT_TRUE(negated.Evaluate());
    std::string error;
    // A new compilation fails for the same text that the older expression still evaluates, because
    // it needs the name and the name is gone.
    EXPECT_FALSE(CBooleanExpression::SyntaxCheck(m_registry, "[a > 1]", error));

    // A statistic seen again is a name again, and the old parameters follow it.
    m_registry->Set("a", 4.0);
    // With a = 4 the name is known again, and both old expressions follow it without being
    // rebuilt: 4 > 1 is true and 4 < 1 is false.
    EXPECT_EQ(std::set<std::string>{"a"}, m_registry->GetKeywords());
    EXPECT_TRUE(expression.Evaluate());
    EXPECT_FALSE(negated.Evaluate());
}

// Tests the registry directly, without expressions or the host's interface around it.
class DataRegistry : public ::testing::Test
{
protected:
    void Set(const std::string& name, double value)
    {
        CAnalysisStatisticSubject subject(name, value);
        m_registry.Update(&subject);
    }

    // The parameter the registry hands over for `name`, owning both outputs.
    std::unique_ptr<COrvnLogicParameter> ParameterOf(const CDataRegistry& registry,
                                                     const std::string& name)
    {
        COrvnLogicParameter* parameter = nullptr;
        COrvnLogicValue* value = nullptr;
        bool ordered = false;
        // The value text merely has to be a number for the lookup to succeed; the value made from
        // it is deleted unused.
        EXPECT_TRUE(registry.GetParameterAndValue(name, "0", parameter, value, ordered));
        delete value;
        return std::unique_ptr<COrvnLogicParameter>(parameter);
    }

    static double Bound(const COrvnLogicParameter& parameter)
    {
        // A cast to a reference throws std::bad_cast for a parameter of another type, so a wrong
        // type cannot pass as a number.
        return dynamic_cast<const CLogicParameter<double>&>(parameter).GetValue();
    }

    CDataRegistry m_registry;
};

TEST_F(DataRegistry, UnknownNameAnswersFalseAndSetsNothing)
{
    COrvnLogicParameter* parameter = nullptr;
    COrvnLogicValue* value = nullptr;
    bool ordered = false;
    EXPECT_FALSE(m_registry.GetParameterAndValue("a", "0", parameter, value, ordered));
    // "A" is known from here on, yet neither "a" nor "A " finds it: names are compared exactly,
    // with letter case and trailing blanks.
    Set("A", 1.0);
    EXPECT_FALSE(m_registry.GetParameterAndValue("a", "0", parameter, value, ordered));
    EXPECT_FALSE(m_registry.GetParameterAndValue("A ", "0", parameter, value, ordered));
    EXPECT_EQ(nullptr, parameter);
    EXPECT_EQ(nullptr, value);
    EXPECT_FALSE(ordered);
}

// The flag is set although the call fails, so `ordered` alone does not tell that there is a
// parameter. The whole text has to be a number: "1x" has a rest, and the comma in "1,5" is no
// decimal point.
TEST_F(DataRegistry, ValueTextThatIsNoNumberAnswersFalseWithTheOrderFlag)
{
    Set("a", 1.0);
    for (const char* text : {"x", "", "1x", "1,5"})
    {
        SCOPED_TRACE(text);
        COrvnLogicParameter* parameter = nullptr;
        COrvnLogicValue* value = nullptr;
        bool ordered = false;
        EXPECT_FALSE(m_registry.GetParameterAndValue("a", text, parameter, value, ordered));
        EXPECT_TRUE(ordered);
        EXPECT_EQ(nullptr, parameter);
        EXPECT_EQ(nullptr, value);
    }
}

TEST_F(DataRegistry, KnownNameGivesAParameterBoundToTheValue)
{
    Set("walk time", 1.5);
    COrvnLogicParameter* rawParameter = nullptr;
    COrvnLogicValue* rawValue = nullptr;
    bool ordered = false;
    ASSERT_TRUE(
        m_registry.GetParameterAndValue("walk time", "2.25", rawParameter, rawValue, ordered));
    // Both outputs belong to the caller and go into owners at once, so that a failing assertion
    // further down does not leak them.
    const std::unique_ptr<COrvnLogicParameter> parameter(rawParameter);
    const std::unique_ptr<COrvnLogicValue> value(rawValue);
    EXPECT_TRUE(ordered);

    const auto* typed = dynamic_cast<const CLogicParameter<double>*>(parameter.get());
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ("walk time", typed->GetName());
    EXPECT_EQ(0x600000, typed->GetDataIdentifier());
    EXPECT_EQ(1.5, typed->GetValue());

    double* number = nullptr;
    value->GetValue(number);
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(2.25, *number);

    // The parameter was handed out before this change and reads -7.0 after it, so it is bound to
    // the registry's number and holds no copy. The comparison then tests -7.0 < 2.25.
    Set("walk time", -7.0);
    EXPECT_EQ(-7.0, typed->GetValue());
    EXPECT_TRUE(*typed < value.get());
}

TEST_F(DataRegistry, OnlyStatisticSubjectsChangeTheRegistry)
{
    Set("a", 1.0);
    OtherSubject other;
    // A subject of a foreign type and a null subject are both ignored: the names and the value of
    // a stay as they were.
    m_registry.Update(&other);
    m_registry.Update(nullptr);
    EXPECT_EQ(std::set<std::string>{"a"}, m_registry.GetKeywords());
    EXPECT_EQ(1.0, Bound(*ParameterOf(m_registry, "a")));
    EXPECT_EQ("", m_registry.GetObserverName());

    Set("b", 2.0);
    // Setting a known name changes its number and adds no second entry.
    Set("a", 3.0);
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ((std::set<std::string>{"a", "b"}), m_registry.GetKeywords());
    EXPECT_EQ(3.0, Bound(*ParameterOf(m_registry, "a")));
}

TEST_F(DataRegistry, CopiesCopyTheTableAndParametersStayWithTheirRegistry)
{
    Set("a", 1.0);
    Set("b", 2.0);
    const auto fromSource = ParameterOf(m_registry, "a");

    CDataRegistry copy(m_registry);
    EXPECT_EQ(m_registry.GetKeywords(), copy.GetKeywords());
    CAnalysisStatisticSubject subject("a", 5.0);
    // Source and copy have separate tables: a becomes 5.0 in the copy, while the parameter taken
    // from the source still reads 1.0.
    copy.Update(&subject);
    EXPECT_EQ(1.0, Bound(*fromSource));
    EXPECT_EQ(5.0, Bound(*ParameterOf(copy, "a")));

    // Assigning over a registry whose parameters are alive keeps them bound: they read the new
    // table's value, or 0.0 for a name it lacks.
    CDataRegistry other;
    CAnalysisStatisticSubject onlyB("b", 9.0);
    other.Update(&onlyB);
    // Both parameters are taken before the assignment, since the test is about what parameters
    // already handed out read afterwards.
    const auto fromCopyA = ParameterOf(copy, "a");
    const auto fromCopyB = ParameterOf(copy, "b");
    copy = other;
    EXPECT_EQ(std::set<std::string>{"b"}, copy.GetKeywords());
    EXPECT_EQ(0.0, Bound(*fromCopyA));
    EXPECT_EQ(9.0, Bound(*fromCopyB));
    // `subject` still carries a = 5.0. It brings the name back, and the parameter that read 0.0
    // follows it again.
    copy.Update(&subject);
    EXPECT_EQ((std::set<std::string>{"a", "b"}), copy.GetKeywords());
    EXPECT_EQ(5.0, Bound(*fromCopyA));

    const CDataRegistry& self = copy;
    // Self-assignment must not empty the table or cut a binding, so b still reads 9.0.
    copy = self;
    EXPECT_EQ(9.0, Bound(*fromCopyB));
}

} // namespace
