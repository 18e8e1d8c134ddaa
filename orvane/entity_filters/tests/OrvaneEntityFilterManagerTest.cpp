// Tests of the entity-filter manager and the process-wide access to one manager.
#include "orvane/entity_filters/OrvaneEntityFilterManager.h"

#include "orvane/entity_filters/ExpressionParsingException.h"

#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EntityFilterHostFakes.h"

namespace
{

using namespace Orvane::Utility::EntityFilter;
using Orvane::Exception::ExpressionParsingException;
using Orvane::Test::FakeEntity;
using Orvane::Test::MakeStandardDefinition;

TEST(OrvaneEntityFilterManagerTest, CreateExpressionCompilesAgainstTheDefinition)
{
    const auto definition = MakeStandardDefinition();
    COrvaneEntityFilterManager manager(definition);
    // Compares shared pointers, so the manager has to hand back the same definition object and not
    // a copy of it.
    EXPECT_EQ(manager.GetEntityDataDefinition(), definition);
    // With speed 1.5 and identifier 4 both sides of the AND hold. Changing the identifier to 5
    // breaks the right side alone and turns the result false.
    const auto filter = manager.CreateExpression("Speed > 1 AND EntityId = 4");
    FakeEntity entity;
    entity.speed = 1.5;
    entity.entityId = 4;
    EXPECT_TRUE(filter.Evaluate(&entity));
    entity.entityId = 5;
    EXPECT_FALSE(filter.Evaluate(&entity));
    // The identifiers 1 and 3 belong to Speed and EntityId. They come from the expression, so the
    // set does not depend on which entity was evaluated before.
    EXPECT_EQ(filter.GetUtilizedAttributes(), (std::set<std::uint32_t>{1, 3}));
}

TEST(OrvaneEntityFilterManagerTest, CheckExpressionSyntaxChecksOnlyTheSyntax)
{
    COrvaneEntityFilterManager manager(MakeStandardDefinition());
    for (const char* text : {"", "   "})
    {
        SCOPED_TRACE(std::string("'") + text + "'");
        try
        {
            manager.CheckExpressionSyntax(text);
            // Reached only if nothing was thrown. FAIL records a failure and returns from the
            // test, so the handler below does not mistake it for the expected exception.
            FAIL() << "no exception";
        }
        catch (const ExpressionParsingException& e)
        {
            EXPECT_STREQ(e.what(), "Error parsing expression string.");
            // The position stays 0 for the three blanks as well, so it does not point behind
            // skipped white space.
            EXPECT_EQ(e.m_errorPosition, 0u);
        }
    }
    // Valid syntax naming an object the model may lack, a value that does not convert and a
    // fixed numeric name the definition lacks: only CreateExpression fails on the latter two.
    EXPECT_NO_THROW(manager.CheckExpressionSyntax("Target = Exit:\"Nowhere\""));
    EXPECT_NO_THROW(manager.CheckExpressionSyntax("Flag = 7"));
    EXPECT_NO_THROW(manager.CheckExpressionSyntax("Discomfort > 1"));
    // An object that may not exist is no error when the filter is created, as the manager was
    // built from an attribute definition only. That question is left to the filter's check against
    // a database.
    EXPECT_NO_THROW(manager.CreateExpression("Target = Exit:\"Nowhere\""));
    // The conversion error comes out as boost::bad_lexical_cast. Callers that handle only
    // ExpressionParsingException would miss it.
    EXPECT_THROW(manager.CreateExpression("Flag = 7"), boost::bad_lexical_cast);
    try
    {
        manager.CreateExpression("Discomfort > 1");
        FAIL() << "no exception";
    }
    catch (const ExpressionParsingException& e)
    {
        EXPECT_STREQ(e.what(), "filter refers to attribute 'Discomfort' which does not exist.");
        EXPECT_EQ(e.m_errorPosition, 0u);
    }
}

TEST(OrvaneEntityFilterManagerTest, NullOrMovedFromDefinitionIsRefused)
{
    EXPECT_THROW(COrvaneEntityFilterManager(nullptr), std::invalid_argument);
    COrvaneEntityFilterManager manager(MakeStandardDefinition());
    // Copied before the move, so the copy shares the definition and keeps working after the
    // original has lost it.
    const COrvaneEntityFilterManager copy = manager;
    COrvaneEntityFilterManager moved(std::move(manager));
    EXPECT_FALSE(manager.GetEntityDataDefinition()); // NOLINT(bugprone-use-after-move)
    // The manager tests for the definition on each call, not just in its constructor, since a move
    // can leave it null later. "TRUE" names no attribute, yet it is refused as well.
    EXPECT_THROW(manager.CreateExpression("TRUE"), std::invalid_argument);
    EXPECT_THROW(manager.CheckExpressionSyntax("TRUE"), std::invalid_argument);
    EXPECT_NO_THROW(moved.CreateExpression("TRUE"));
    EXPECT_NO_THROW(copy.CheckExpressionSyntax("TRUE"));
}

// The instance is shared by the whole process. The test expects none at its start and must release
// its own before it ends, or tests that run later in the same process would see it.
TEST(OrvaneEntityFilterManagerTest, AccessLifecycle)
{
    COrvaneEntityFilterManager a(MakeStandardDefinition());
    COrvaneEntityFilterManager b(MakeStandardDefinition());
    EXPECT_EQ(COrvaneSimEntityFilterManagerAccess::GetInstance(), nullptr);
    // Releasing without an instance is allowed and changes nothing.
    COrvaneSimEntityFilterManagerAccess::ReleaseInstance();
    EXPECT_EQ(COrvaneSimEntityFilterManagerAccess::GetInstance(), nullptr);

    auto* first = COrvaneSimEntityFilterManagerAccess::CreateInstance(&a);
    // A second creation returns the existing instance and ignores its argument, so the manager
    // stays &a until a release.
    auto* second = COrvaneSimEntityFilterManagerAccess::CreateInstance(&b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(COrvaneSimEntityFilterManagerAccess::GetInstance(), first);
    EXPECT_EQ(second->GetEntityFilterManager(), &a);

    COrvaneSimEntityFilterManagerAccess::ReleaseInstance();
    EXPECT_EQ(COrvaneSimEntityFilterManagerAccess::GetInstance(), nullptr);
    // After the release a creation takes its argument again, which is how the manager gets changed
    // from &a to &b.
    auto* third = COrvaneSimEntityFilterManagerAccess::CreateInstance(&b);
    EXPECT_EQ(third->GetEntityFilterManager(), &b);
    // Both managers live on the stack of this test, so releasing the access object must not
    // destroy the manager it pointed to.
    EXPECT_NO_THROW(a.CreateExpression("TRUE"));
    COrvaneSimEntityFilterManagerAccess::ReleaseInstance();

    // A null manager is accepted: the access object itself exists and reports null. Users
    // therefore have to test both pointers.
    auto* null = COrvaneSimEntityFilterManagerAccess::CreateInstance(nullptr);
    EXPECT_EQ(null->GetEntityFilterManager(), nullptr);
    COrvaneSimEntityFilterManagerAccess::ReleaseInstance();
}

TEST(OrvaneEntityFilterManagerTest, EightThreadsCreateAndEvaluateOnOneManager)
{
    const COrvaneEntityFilterManager manager(MakeStandardDefinition());
    // Failures are counted in an atomic and judged after the join, so the worker threads make no
    // test assertions themselves.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 20; ++i)
                {
                    // Each thread compiles its own constant, so state mixed up between threads
                    // would show as a wrong result. For thread 3 the filter is "EntityId = 3 OR
                    // FALSE", true for identifier 3 and false for 4.
                    const auto filter =
                        manager.CreateExpression("EntityId = " + std::to_string(t) + " OR FALSE");
                    FakeEntity entity;
                    entity.entityId = t;
                    if (!filter.Evaluate(&entity))
                        ++failures;
                    entity.entityId = t + 1;
                    if (filter.Evaluate(&entity))
                        ++failures;
                }
            });
    // All threads must be joined before the count is read, and before the vector is destroyed,
    // since destroying a joinable thread ends the program.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
