// Tests of the clause terms of the term-object filter model: evaluation through the parameter,
// the check, and ownership of the parameter across copies.
#include "orvane/entity_filters/OrvaneEntityFilterClause.h"

#include "orvane/entity_filters/OrvaneEntityFilterAttribute.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "CapturedErrors.h"
#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility;
using namespace Orvane::Utility::EntityFilter;
using Orvane::Test::CapturedErrors;
using Orvane::Test::FakeAttributeDefinition;
using Orvane::Test::FakeEntity;
using Orvane::Test::FakeObjectsDatabase;
using Orvane::Test::MakeStandardDefinition;
using QARef = Notification::CNotificationChannelMessageQARef;

// The standard definition's EntityId attribute with the constant `value`.
COrvaneEntityFilterParameter* EntityIdAgainst(const std::string& value)
{
    // Returns a raw pointer that the receiving clause takes over; calling this without handing on
    // the result leaks. The definition is a temporary, but the attribute lives on through the
    // shared pointer. If the attribute were not a long accessor the cast would give null, and the
    // comparisons would all be false.
    return new COrvaneEntityFilterAttribute<std::int32_t>(
        boost::dynamic_pointer_cast<Orvane::Simulator::IEntityAttributeEx<std::int32_t>>(
            MakeStandardDefinition()->GetAttribute("EntityId")),
        COrvaneEntityFilterValue<std::int32_t>(value));
}

// A parameter that counts its destructions and answers true to everything.
class CountingParameter : public COrvaneEntityFilterParameter
{
public:
    // Keeps a reference to the caller's counter, so the counter must be declared outside the scope
    // that holds the clauses. The base gets no accessor, as the overrides below do not need one.
    explicit CountingParameter(int& destroyed)
        : COrvaneEntityFilterParameter(nullptr), m_destroyed(destroyed)
    {
    }
    // Counts real destructions of the object, so sharing shows as one count however many clauses
    // held it.
    ~CountingParameter() override { ++m_destroyed; }
    // Answering true matters because a clause without a parameter evaluates to false. A true
    // result shows that the clause still reaches its parameter.
    bool EvaluateLessThan(const Orvane::Simulator::IEntity*) const override { return true; }
    bool EvaluateGreaterThan(const Orvane::Simulator::IEntity*) const override { return true; }
    bool EvaluateEqualTo(const Orvane::Simulator::IEntity*) const override { return true; }
    bool QA(boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider>,
            boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition>,
            boost::shared_ptr<QARef>) const override
    {
        return true;
    }

private:
    int& m_destroyed;
};

TEST(OrvaneEntityFilterClause, ComparisonClausesAskTheParameter)
{
    FakeEntity entity;
    entity.entityId = 3;
    // The plain clause holds the constant 3 and the entity is 3, yet the result is false, because
    // only the derived clauses choose a comparison. A derived clause without a parameter is false
    // too and must not dereference the null.
    const struct
    {
        const char* name;
        std::shared_ptr<const COrvaneEntityFilterTerm> clause;
        bool expected;
    } cases[] = {
        {"3 < 5", std::make_shared<COrvaneEntityFilterClauseLessThan>(EntityIdAgainst("5")), true},
        {"3 > 5", std::make_shared<COrvaneEntityFilterClauseGreaterThan>(EntityIdAgainst("5")),
         false},
        {"3 = 5", std::make_shared<COrvaneEntityFilterClauseEqualTo>(EntityIdAgainst("5")), false},
        {"3 < 3", std::make_shared<COrvaneEntityFilterClauseLessThan>(EntityIdAgainst("3")), false},
        {"3 > -1", std::make_shared<COrvaneEntityFilterClauseGreaterThan>(EntityIdAgainst("-1")),
         true},
        {"3 = 3", std::make_shared<COrvaneEntityFilterClauseEqualTo>(EntityIdAgainst("3")), true},
        {"plain clause", std::make_shared<COrvaneEntityFilterClause>(EntityIdAgainst("3")), false},
        {"less without parameter", std::make_shared<COrvaneEntityFilterClauseLessThan>(nullptr),
         false},
        {"greater without parameter",
         std::make_shared<COrvaneEntityFilterClauseGreaterThan>(nullptr), false},
        {"equal without parameter", std::make_shared<COrvaneEntityFilterClauseEqualTo>(nullptr),
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call goes through the term base class, so each row also depends on the override of
        // its own clause type.
        EXPECT_EQ(c.clause->Evaluate(&entity), c.expected);
    }
}

TEST(OrvaneEntityFilterClause, TheCheckIsTheParametersAndNeedsEveryInput)
{
    const CapturedErrors errors;
    const auto database = boost::make_shared<FakeObjectsDatabase>();
    const auto reference = boost::make_shared<QARef>(boost::any(), "Gate", QARef::Action(7));
    const COrvaneEntityFilterClauseEqualTo clause(EntityIdAgainst("3"));

    // Each call leaves out one input while the others are good. All must fail without a message
    // and without touching the action, which is verified once after the last of them.
    EXPECT_FALSE(clause.QA(nullptr, MakeStandardDefinition(), reference));
    EXPECT_FALSE(clause.QA(database, nullptr, reference));
    EXPECT_FALSE(clause.QA(database, MakeStandardDefinition(), nullptr));
    // A clause without a parameter has nothing to ask, so its check fails even though all inputs
    // are present.
    EXPECT_FALSE(
        COrvaneEntityFilterClause(nullptr).QA(database, MakeStandardDefinition(), reference));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(reference->GetAction(), QARef::Action(7));

    // The constant 3 belongs to an attribute that the standard definition offers, so the
    // parameter's check passes and the clause returns that result.
    EXPECT_TRUE(clause.QA(database, MakeStandardDefinition(), reference));
    EXPECT_TRUE(errors.Messages().empty());

    // A definition without the attribute: the parameter's own finding.
    EXPECT_FALSE(clause.QA(database, boost::make_shared<FakeAttributeDefinition>(), reference));
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(),
              "Gate has a filter that uses EntityId, which is not available");
    EXPECT_EQ(reference->GetAction(), QARef::ActionNone);
}

TEST(OrvaneEntityFilterClause, CopiesShareTheParameterWhichIsDestroyedOnce)
{
    // Declared outside both blocks, because the parameters write to it while the clauses are being
    // destroyed.
    int destroyed = 0;
    {
        auto original =
            std::make_unique<COrvaneEntityFilterClauseEqualTo>(new CountingParameter(destroyed));
        // Copying shares the parameter instead of cloning it, so the clause and its copy refer to
        // one counting object.
        COrvaneEntityFilterClauseEqualTo copy(*original);
        COrvaneEntityFilterClauseEqualTo assigned(new CountingParameter(destroyed));
        assigned = copy; // drops its own parameter
        EXPECT_EQ(destroyed, 1);
        COrvaneEntityFilterClauseEqualTo moved(std::move(copy));
        // The first owner goes away while `assigned` and `moved` still hold the parameter, so the
        // count must stay at one.
        original.reset();
        EXPECT_EQ(destroyed, 1);
        // A null entity is fine here because CountingParameter ignores it; a typed parameter may
        // not allow this.
        EXPECT_TRUE(assigned.Evaluate(nullptr));
        EXPECT_TRUE(moved.Evaluate(nullptr));
    }
    // One destruction for the parameter that `assigned` dropped and one for the shared parameter,
    // released by its last owner at the end of the block.
    EXPECT_EQ(destroyed, 2);

    {
        // The plain clause follows the same rule: three clauses share one parameter, also after
        // assignment over a null one, so the count rises only from two to three.
        const COrvaneEntityFilterClause plain(new CountingParameter(destroyed));
        const COrvaneEntityFilterClause copy(plain);
        COrvaneEntityFilterClause assigned(nullptr);
        assigned = plain;
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(OrvaneEntityFilterClause, CopiesOfARealTypedParameterAreDestroyedCleanly)
{
    // Under the address sanitizer this shows a double or partial destruction of the typed object.
    FakeEntity entity;
    entity.entityId = 2;
    // Held by the term base class, so the reset below destroys the clause through a base pointer.
    std::unique_ptr<COrvaneEntityFilterTerm> first =
        std::make_unique<COrvaneEntityFilterClauseLessThan>(EntityIdAgainst("5"));
    // The cast back to the clause type is needed to select its copy constructor. The cast is valid
    // because the object was created as that type just above.
    const auto second = std::make_unique<COrvaneEntityFilterClauseLessThan>(
        static_cast<const COrvaneEntityFilterClauseLessThan&>(*first));
    first.reset();
    // The first clause is gone, so the answer 2 < 5 depends on the copy keeping the typed
    // parameter alive.
    EXPECT_TRUE(second->Evaluate(&entity));
}

} // namespace
