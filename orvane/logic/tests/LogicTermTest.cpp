// Tests of the logic terms: priorities, output flag, operation and text of every kind, copies,
// equality, the constants' truth and the quality check that posts nothing.
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/OrvnLogicBracket.h"
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicConstant.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicOperator.h"
#include "orvane/logic/OrvnLogicTerm.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "CapturedErrors.h"

namespace
{

using namespace Orvane::Utility::Logic;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
using Types = COrvnLogicOperationTypes;

// The smallest clause: what the clause base fixes is seen through it.
class TestClause : public COrvnLogicClause
{
public:
    // Appends instead of assigning, because the tests put text in front and expect to find it
    // again.
    void GetString(std::string& text) const override { text += "[clause]"; }
    // Copies through the class itself, so the clone has the same dynamic type as the term, which
    // the clone test compares with typeid.
    TestClause* Clone() const override { return new TestClause(*this); }
    // Leaves the entity unread, so an empty boost::any gets the same answer as a filled one.
    bool Evaluate(boost::any&) const override { return true; }
    // The reference comes in by value and the copy goes away with the call, which lets the quality
    // check test find a use count of 1 afterwards.
    int QA(boost::shared_ptr<CNotificationChannelMessageQARef>,
           std::vector<CLogicParameterAnalysisStatus>&) const override
    {
        return 0;
    }
};

// One row of expectations for one kind of term. Several tests run over the same rows, so a changed
// number here affects all of them.
struct TermCase
{
    const char* name;
    // Makes a new term on each call, and the caller owns it. The tests put the result straight
    // into a unique_ptr.
    std::function<COrvnLogicTerm*()> make;
    // In the table the input and stack priorities differ for brackets only: 9 and 1 for the
    // opening one, 2 and 9 for the closing one. Among the operators Not has 5, And 4 and Or 3.
    int inputPriority;
    int stackPriority;
    // False for the end marker and both brackets, true for every other row.
    bool output;
    // Kept as a plain number because one row expects 7, a value made by a cast. Terms that are not
    // operators report 3, the same number as Types::Operand.
    std::uint32_t operation;
    const char* text;
    // The answer of the term evaluated alone. Operators have no operands here and give false, as
    // do brackets and the end marker.
    bool truth;
};

// Builds the table anew for each caller, so tests share no terms and no state.
std::vector<TermCase> TermCases()
{
    // The lambda below captures this by value, so it stays usable after the function has returned.
    const auto seven = static_cast<Types::Type>(7);
    return {
        {"constant true", [] { return new COrvnLogicConstant(true); }, 9, 9, true, 3, "TRUE", true},
        {"constant false", [] { return new COrvnLogicConstant(false); }, 9, 9, true, 3, "FALSE",
         false},
        {"end marker", [] { return new COrvnLogicDummyTerm(); }, 0, 0, false, 3, "\n", false},
        {"and", [] { return new COrvnLogicOperator(Types::And); }, 4, 4, true, 0, " And \n", false},
        {"or", [] { return new COrvnLogicOperator(Types::Or); }, 3, 3, true, 1, " Or \n", false},
        {"not", [] { return new COrvnLogicOperator(Types::Not); }, 5, 5, true, 2, "Not ", false},
        {"operator of type 3", [] { return new COrvnLogicOperator(Types::Operand); }, 0, 0, true, 3,
         "", false},
        {"operator of type 7", [seven] { return new COrvnLogicOperator(seven); }, 0, 0, true, 7, "",
         false},
        {"opening bracket", [] { return new COrvnLogicBracket(true); }, 9, 1, false, 3, "(", false},
        {"closing bracket", [] { return new COrvnLogicBracket(false); }, 2, 9, false, 3, ")",
         false},
        {"clause", [] { return new TestClause(); }, 9, 9, true, 3, "[clause]", true},
    };
}

TEST(LogicTerm, PrioritiesOutputOperationTextAndTruth)
{
    for (const TermCase& c : TermCases())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<COrvnLogicTerm> term(c.make());
        EXPECT_EQ(term->GetInputPriority(), c.inputPriority);
        EXPECT_EQ(term->GetStackPriority(), c.stackPriority);
        EXPECT_EQ(term->IsPartOfOutput(), c.output);
        EXPECT_EQ(static_cast<std::uint32_t>(term->GetOperation()), c.operation);

        // Text placed in front shows that GetString appends; an implementation that assigned would
        // lose "before|".
        std::string text = "before|";
        term->GetString(text);
        EXPECT_EQ(text, std::string("before|") + c.text);

        // Evaluate takes a non-const reference, so the entity has to be a named variable. The
        // filled and the empty one must give the same truth.
        boost::any entity(42);
        EXPECT_EQ(term->Evaluate(entity), c.truth);
        boost::any empty;
        EXPECT_EQ(term->Evaluate(empty), c.truth);
    }
}

TEST(LogicTerm, CloneMakesAnEqualObjectOfTheSameClass)
{
    for (const TermCase& c : TermCases())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<COrvnLogicTerm> term(c.make());
        const std::unique_ptr<COrvnLogicTerm> clone(term->Clone());
        // Stops the test on a null clone, since the lines below dereference it.
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), term.get());
        // Given a dereferenced polymorphic object, typeid yields the dynamic type, so a clone cut
        // down to a base class would fail here.
        EXPECT_EQ(typeid(*clone), typeid(*term));
        EXPECT_EQ(clone->GetInputPriority(), c.inputPriority);
        EXPECT_EQ(clone->GetStackPriority(), c.stackPriority);
        EXPECT_EQ(static_cast<std::uint32_t>(clone->GetOperation()), c.operation);
        std::string text;
        clone->GetString(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(LogicTerm, EqualityComparesTheOneField)
{
    EXPECT_TRUE(COrvnLogicConstant(true) == COrvnLogicConstant(true));
    EXPECT_TRUE(COrvnLogicConstant(false) == COrvnLogicConstant(false));
    EXPECT_FALSE(COrvnLogicConstant(true) == COrvnLogicConstant(false));

    EXPECT_TRUE(COrvnLogicOperator(Types::And) == COrvnLogicOperator(Types::And));
    EXPECT_FALSE(COrvnLogicOperator(Types::And) == COrvnLogicOperator(Types::Or));
    // Both sides are operators and neither is And or Or, so the stored type itself has to be
    // compared, including a value from outside the named ones.
    EXPECT_FALSE(COrvnLogicOperator(Types::Not) == COrvnLogicOperator(static_cast<Types::Type>(7)));

    EXPECT_TRUE(COrvnLogicBracket(true) == COrvnLogicBracket(true));
    EXPECT_TRUE(COrvnLogicBracket(false) == COrvnLogicBracket(false));
    EXPECT_FALSE(COrvnLogicBracket(true) == COrvnLogicBracket(false));
    EXPECT_TRUE(COrvnLogicBracket(true).IsOpening());
    EXPECT_FALSE(COrvnLogicBracket(false).IsOpening());

    const COrvnLogicDummyTerm marker;
    // The end marker is unequal even to itself, so a search that relies on equality cannot find
    // one.
    EXPECT_FALSE(marker == marker);
    EXPECT_FALSE(COrvnLogicDummyTerm() == COrvnLogicDummyTerm());
}

TEST(LogicTerm, CopyAndAssignmentTakeTheField)
{
    COrvnLogicConstant constant(false);
    constant = COrvnLogicConstant(true);
    EXPECT_TRUE(constant == COrvnLogicConstant(true));

    COrvnLogicOperator op(Types::And);
    op = COrvnLogicOperator(Types::Not);
    EXPECT_EQ(op.GetOperation(), Types::Not);
    // The priority follows the assigned type: it was 4 while this was And and is 5 now that it is
    // Not.
    EXPECT_EQ(op.GetInputPriority(), 5);

    COrvnLogicBracket bracket(true);
    bracket = COrvnLogicBracket(false);
    EXPECT_FALSE(bracket.IsOpening());
    // An opening bracket would report 9, so 2 shows that the assignment and the copy construction
    // both carried the field over.
    EXPECT_EQ(COrvnLogicBracket(bracket).GetInputPriority(), 2);
}

TEST(LogicTerm, QualityCheckPostsNothingAndReleasesTheReference)
{
    for (const TermCase& c : TermCases())
    {
        SCOPED_TRACE(c.name);
        const Orvane::Test::CapturedErrors errors;
        const std::unique_ptr<COrvnLogicTerm> term(c.make());
        const auto reference = boost::make_shared<CNotificationChannelMessageQARef>(
            boost::any(1), "condition", static_cast<CNotificationChannelMessageQARef::Action>(5));
        // One named status goes in, so a check that cleared, renamed or added entries would show
        // up below.
        std::vector<CLogicParameterAnalysisStatus> statuses(1);
        statuses[0].m_analysisName = "Flow";

        EXPECT_EQ(term->QA(reference, statuses), 0);
        // Only the local pointer is left, so the term kept no copy of the reference after QA
        // returned.
        EXPECT_EQ(reference.use_count(), 1);
        EXPECT_EQ(static_cast<std::uint32_t>(reference->GetAction()), 5u);
        // The capture object was created before the check ran, so a message posted during it would
        // be listed here.
        EXPECT_TRUE(errors.Messages().empty());
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].m_analysisName, "Flow");
    }
}

TEST(LogicTerm, BaseAnswersToCommandsAndNames)
{
    for (const TermCase& c : TermCases())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<COrvnLogicTerm> term(c.make());
        const CString name("Flow");
        // The query starts out as not referring, and a term that does not use the name must leave
        // it that way.
        COrvnLogicCommandReferrals query(name, COrvnLogicCommandReferrals::ReferenceAnalysis);
        term->HandleCommand(query);
        EXPECT_FALSE(query.IsReferring());
        EXPECT_FALSE(term->IsUsingNamedParameterSource("Flow"));
        EXPECT_FALSE(term->IsUsingNamedMetric("Flow"));
        std::string text;
        // The text is read again after the command, to show that handling it left the term
        // unchanged.
        term->GetString(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(LogicTerm, ListTextIsTheTermsTextsInOrder)
{
    TermVector terms{boost::make_shared<COrvnLogicConstant>(true),
                     boost::make_shared<COrvnLogicOperator>(Types::And),
                     boost::make_shared<COrvnLogicOperator>(Types::Not),
                     boost::make_shared<COrvnLogicBracket>(true),
                     boost::make_shared<COrvnLogicConstant>(false),
                     boost::make_shared<COrvnLogicOperator>(Types::Or),
                     boost::make_shared<COrvnLogicConstant>(true),
                     boost::make_shared<COrvnLogicBracket>(false),
                     boost::make_shared<COrvnLogicDummyTerm>()};
    std::string text;
    for (const auto& term : terms)
    {
        term->GetString(text);
    }
    // The blanks and line breaks come from the terms themselves: " And \n" and " Or \n" bring
    // theirs, "Not " ends in a blank, brackets add none, and the last newline is the end marker's
    // text.
    EXPECT_EQ(text, "TRUE And \nNot (FALSE Or \nTRUE)\n");
}

} // namespace
