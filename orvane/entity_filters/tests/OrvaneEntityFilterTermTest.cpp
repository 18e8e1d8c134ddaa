// Tests of the term objects of the term-object filter model: priorities, output membership,
// constants and checks, and a filter put into evaluation order by their priorities.
#include "orvane/entity_filters/OrvaneEntityFilterTerm.h"

#include "orvane/entity_filters/OrvaneEntityFilterClause.h"
#include "orvane/entity_filters/OrvaneEntityFilterParameterFactory.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility::EntityFilter;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeEntity;
using Orvane::Test::MakeStandardDefinition;
using Term = std::shared_ptr<const COrvaneEntityFilterTerm>;

TEST(OrvaneEntityFilterTerm, PrioritiesAndOutputMembershipOfEveryClass)
{
    const struct
    {
        const char* name;
        Term term;
        int input, stack;
        bool output;
    } cases[] = {
        {"dummy", std::make_shared<COrvaneEntityFilterDummy>(), 0, 0, false},
        {"(", std::make_shared<COrvaneEntityFilterBracketOpen>(), 9, 1, false},
        {")", std::make_shared<COrvaneEntityFilterBracketClose>(), 2, 9, false},
        {"OR", std::make_shared<COrvaneEntityFilterOperatorOr>(), 4, 4, true},
        {"AND", std::make_shared<COrvaneEntityFilterOperatorAnd>(), 5, 5, true},
        {"NOT", std::make_shared<COrvaneEntityFilterOperatorNot>(), 6, 6, true},
        {"TRUE", std::make_shared<COrvaneEntityConstantTrue>(), 9, 9, true},
        {"FALSE", std::make_shared<COrvaneEntityConstantFalse>(), 9, 9, true},
        {"clause", std::make_shared<COrvaneEntityFilterClause>(nullptr), 9, 9, true},
        {"less", std::make_shared<COrvaneEntityFilterClauseLessThan>(nullptr), 9, 9, true},
        {"greater", std::make_shared<COrvaneEntityFilterClauseGreaterThan>(nullptr), 9, 9, true},
        {"equal", std::make_shared<COrvaneEntityFilterClauseEqualTo>(nullptr), 9, 9, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.term->GetInputPriority(), c.input);
        EXPECT_EQ(c.term->GetStackPriority(), c.stack);
        EXPECT_EQ(c.term->IsPartOfOutput(), c.output);
    }
}

TEST(OrvaneEntityFilterTerm, ConstantsHoldForAnyEntityAndOtherTermsAreFalse)
{
    const FakeEntity entity;
    for (const Orvane::Simulator::IEntity* e :
         {static_cast<const FakeEntity*>(&entity), static_cast<const FakeEntity*>(nullptr)})
    {
        EXPECT_TRUE(COrvaneEntityConstantTrue().Evaluate(e));
        EXPECT_FALSE(COrvaneEntityConstantFalse().Evaluate(e));
        EXPECT_FALSE(COrvaneEntityFilterOperatorOr().Evaluate(e));
        EXPECT_FALSE(COrvaneEntityFilterBracketOpen().Evaluate(e));
        EXPECT_FALSE(COrvaneEntityFilterDummy().Evaluate(e));
    }
}

TEST(OrvaneEntityFilterTerm, TermsOtherThanClausesPassTheirCheckWithoutInputs)
{
    const CapturedErrors errors;
    const Term terms[] = {
        std::make_shared<COrvaneEntityFilterDummy>(),
        std::make_shared<COrvaneEntityFilterBracketOpen>(),
        std::make_shared<COrvaneEntityFilterBracketClose>(),
        std::make_shared<COrvaneEntityFilterOperatorOr>(),
        std::make_shared<COrvaneEntityFilterOperatorAnd>(),
        std::make_shared<COrvaneEntityFilterOperatorNot>(),
        std::make_shared<COrvaneEntityConstantTrue>(),
        std::make_shared<COrvaneEntityConstantFalse>(),
    };
    for (const auto& term : terms)
        EXPECT_TRUE(term->QA(nullptr, nullptr, nullptr));
    EXPECT_TRUE(errors.Messages().empty());
}

// Puts an infix sequence into evaluation order by the terms' priorities: an arriving term first
// takes out the waiting terms whose stack priority is at least its input priority (those that
// are part of the output go to it), a closing bracket then drops the opening bracket it meets,
// and every other term waits. A trailing dummy takes out all that still waits.
std::vector<Term> ToEvaluationOrder(std::vector<Term> infix)
{
    infix.push_back(std::make_shared<COrvaneEntityFilterDummy>());
    std::vector<Term> output;
    std::vector<Term> waiting;
    for (const auto& term : infix)
    {
        while (!waiting.empty() && waiting.back()->GetStackPriority() >= term->GetInputPriority())
        {
            if (waiting.back()->IsPartOfOutput())
                output.push_back(waiting.back());
            waiting.pop_back();
        }
        if (dynamic_cast<const COrvaneEntityFilterBracketClose*>(term.get()))
        {
            if (waiting.empty() ||
                !dynamic_cast<const COrvaneEntityFilterBracketOpen*>(waiting.back().get()))
                throw std::logic_error("unbalanced brackets");
            waiting.pop_back();
            continue;
        }
        waiting.push_back(term);
    }
    return output;
}

bool EvaluateInOrder(const std::vector<Term>& order, const Orvane::Simulator::IEntity* entity)
{
    std::vector<bool> values;
    const auto pop = [&values]
    {
        if (values.empty())
            throw std::logic_error("missing operand");
        const bool value = values.back();
        values.pop_back();
        return value;
    };
    for (const auto& term : order)
    {
        if (dynamic_cast<const COrvaneEntityFilterOperatorNot*>(term.get()))
            values.push_back(!pop());
        else if (dynamic_cast<const COrvaneEntityFilterOperatorAnd*>(term.get()))
        {
            const bool right = pop();
            const bool left = pop();
            values.push_back(left && right);
        }
        else if (dynamic_cast<const COrvaneEntityFilterOperatorOr*>(term.get()))
        {
            const bool right = pop();
            const bool left = pop();
            values.push_back(left || right);
        }
        else
            values.push_back(term->Evaluate(entity));
    }
    if (values.size() != 1)
        throw std::logic_error("not one result");
    return values.back();
}

// A clause made as a host makes one: through the factory, over the standard definition.
template <typename Clause>
Term MakeClause(const std::string& attribute, const std::string& value)
{
    return std::make_shared<Clause>(
        COrvaneEntityFilterParameterFactory::CreateEntityFilterAttribute(
            MakeStandardDefinition()->GetAttribute(attribute), "", value));
}

TEST(OrvaneEntityFilterTerm, BracketsAndOperatorPrioritiesOrderAFilterForEvaluation)
{
    // ( A OR B ) AND NOT C, with A: Speed > 1, B: EntityId = 3, C: Flag = true.
    const Term a = MakeClause<COrvaneEntityFilterClauseGreaterThan>("Speed", "1");
    const Term b = MakeClause<COrvaneEntityFilterClauseEqualTo>("EntityId", "3");
    const Term c = MakeClause<COrvaneEntityFilterClauseEqualTo>("Flag", "true");
    const Term open = std::make_shared<COrvaneEntityFilterBracketOpen>();
    const Term close = std::make_shared<COrvaneEntityFilterBracketClose>();
    const Term orTerm = std::make_shared<COrvaneEntityFilterOperatorOr>();
    const Term andTerm = std::make_shared<COrvaneEntityFilterOperatorAnd>();
    const Term notTerm = std::make_shared<COrvaneEntityFilterOperatorNot>();

    const auto order = ToEvaluationOrder({open, a, orTerm, b, close, andTerm, notTerm, c});
    EXPECT_EQ(order, (std::vector<Term>{a, b, orTerm, c, notTerm, andTerm}));

    for (int bits = 0; bits < 8; ++bits)
    {
        const bool isA = bits & 1, isB = bits & 2, isC = bits & 4;
        SCOPED_TRACE(std::to_string(isA) + std::to_string(isB) + std::to_string(isC));
        FakeEntity entity;
        entity.speed = isA ? 1.5 : 1.0;
        entity.entityId = isB ? 3 : 4;
        entity.flag = isC;
        EXPECT_EQ(EvaluateInOrder(order, &entity), (isA || isB) && !isC);
    }
}

TEST(OrvaneEntityFilterTerm, AndBindsTighterThanOrAndOperatorsGroupFromTheLeft)
{
    const Term t = std::make_shared<COrvaneEntityConstantTrue>();
    const Term f = std::make_shared<COrvaneEntityConstantFalse>();
    const Term orTerm = std::make_shared<COrvaneEntityFilterOperatorOr>();
    const Term andTerm = std::make_shared<COrvaneEntityFilterOperatorAnd>();
    const Term notTerm = std::make_shared<COrvaneEntityFilterOperatorNot>();
    const Term open = std::make_shared<COrvaneEntityFilterBracketOpen>();
    const Term close = std::make_shared<COrvaneEntityFilterBracketClose>();

    // TRUE OR FALSE AND FALSE: true only when AND goes first.
    EXPECT_EQ(ToEvaluationOrder({t, orTerm, f, andTerm, f}),
              (std::vector<Term>{t, f, f, andTerm, orTerm}));
    // FALSE AND TRUE OR TRUE: true only when AND goes first.
    EXPECT_TRUE(EvaluateInOrder(ToEvaluationOrder({f, andTerm, t, orTerm, t}), nullptr));
    // NOT FALSE AND FALSE: NOT takes only its operand.
    EXPECT_FALSE(EvaluateInOrder(ToEvaluationOrder({notTerm, f, andTerm, f}), nullptr));
    // TRUE AND ( FALSE ) OR TRUE: the closed bracket does not hide the AND before it.
    EXPECT_EQ(ToEvaluationOrder({t, andTerm, open, f, close, orTerm, t}),
              (std::vector<Term>{t, f, andTerm, t, orTerm}));
}

} // namespace
