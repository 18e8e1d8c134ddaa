// Tests of the parse driver: error positions, the time limit and very large texts.
#include "orvane/entity_filters/ParseFilterExpression.h"

#include "orvane/entity_filters/ExpressionParsingException.h"

#include <boost/make_shared.hpp>
#include <boost/xpressive/regex_error.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

#include "AstPrinter.h"
#include "EntityFilterHostFakes.h"

namespace
{

using Orvane::Exception::ExpressionParsingException;
using Orvane::Utility::EntityFilter::EntityFilterGrammar;
using Orvane::Utility::EntityFilter::NanosecondClock;
using Orvane::Utility::EntityFilter::ParseFilterExpression;

// Runs filter texts through ParseFilterExpression and checks the tree, the error position, the use
// of the clock and the behaviour on very large texts. Parse turns a thrown parsing exception into
// a plain Failure that the tests compare field by field. Script supplies a clock with fixed
// readings and counts its calls, so the time limit is tested without waiting. Nested and Flat
// build the large texts, and Outcome reduces each run to a word, on the main thread and on one
// with a small stack.
const std::string kParseError = "Error parsing expression string.";
const std::string kSkipped =
    "Error parsing expression string. Skipping location search due to large processing time.";

boost::shared_ptr<Orvane::Test::FakeAttributeDefinition> Definition()
{
    return boost::make_shared<Orvane::Test::FakeAttributeDefinition>();
}

struct Failure
{
    bool raised = false;
    std::string what;
    std::string message;
    std::string location;
    // Starts at 99 so that the expected level 0 can only come from the exception.
    std::uint32_t level = 99;
    std::uint32_t position = 0;
    bool skipped = false;
};

Failure Parse(const std::string& text, const NanosecondClock& clock = {})
{
    EntityFilterGrammar grammar(Definition());
    Failure failure;
    try
    {
        // An empty std::function tests as false, so without a clock the call leaves that argument
        // out and uses the default.
        if (clock)
            ParseFilterExpression(grammar, text, false, clock);
        else
            ParseFilterExpression(grammar, text, false);
    }
    catch (const ExpressionParsingException& e)
    {
        failure.raised = true;
        failure.what = e.what();
        failure.message = e.GetMessage();
        failure.location = e.GetLocation();
        failure.level = e.GetLevel();
        failure.position = e.m_errorPosition;
        failure.skipped = e.m_locationSearchSkipped;
    }
    return failure;
}

TEST(ParseFilterExpression, ErrorPositions)
{
    struct Case
    {
        // A std::string rather than a C string, because some texts contain a null character; those
        // are built with an explicit length so that they do not end there.
        std::string text;
        std::uint32_t position;
    };
    // Positions count from 1 in the text without its outer blanks, and a blank text gives 0. In
    // "TRUE OR xyz" the first eight characters can begin a filter and the ninth cannot, so the
    // position is 9. When every shorter beginning is accepted, the position is the full length, as
    // with "(TRUE" and 5.
    const Case cases[] = {
        {"", 0},
        {"   \t ", 0},
        {"x", 1},
        {"(", 1},
        {"Speed > 1x", 1},
        {"(TRUE", 5},
        {"  TRUE AND  ", 8},
        {"TRUE OR xyz", 9},
        {std::string("TRUE\0 AND", 9), 5},
        {std::string("\0", 1), 1},
        {std::string("  (TR\0E)", 8), 4},
        {"TRUE AND (FALSE OR", 18},
        {"NOT NOT TRUE", 5},
        {"Speed > 100 AND Speed > 100 AND x", 1},
        // A beginning that ends inside a keyword cannot begin a filter.
        {"(Speed > 1 AND Density >= 2)", 2},
        {"TRUE AND TRUE OR )", 18},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Failure failure = Parse(c.text);
        ASSERT_TRUE(failure.raised);
        EXPECT_EQ(failure.position, c.position);
        EXPECT_FALSE(failure.skipped);
        EXPECT_EQ(failure.what, kParseError);
        EXPECT_EQ(failure.message, kParseError);
        EXPECT_EQ(failure.location, "");
        EXPECT_EQ(failure.level, 0u);
    }
}

TEST(ParseFilterExpression, ReturnsTheTreeOfAFilter)
{
    EntityFilterGrammar grammar(Definition());
    const auto tree = ParseFilterExpression(grammar, "\t NOT (Speed > 1 OR TRUE) \n", true);
    // The brackets leave no node of their own; they show only in the NOT enclosing the whole OR.
    EXPECT_EQ(Orvane::Test::AstPrinter::Print(tree),
              "not(or(L(Entity|Speed|>||1|), L(|BooleanConstant|||TRUE|)))");
}

TEST(ParseFilterExpression, ExceptionCopiesKeepEverything)
{
    const ExpressionParsingException original("", kParseError, 7, true);
    const ExpressionParsingException copy(original);
    EXPECT_EQ(std::string(copy.what()), kParseError);
    EXPECT_EQ(copy.m_errorPosition, 7u);
    EXPECT_TRUE(copy.m_locationSearchSkipped);
    EXPECT_TRUE(copy.GetFlag());
    const Orvane::Exception::StandardException& base = copy;
    EXPECT_EQ(std::string(base.what()), kParseError);
}

// A clock that gives `times` (in seconds) one call after the other, then the last one forever.
NanosecondClock Script(std::vector<double> times, int& calls)
{
    // The times are captured by value, but the counter by reference, so the caller's variable must
    // outlive the clock.
    return [times, &calls]
    {
        // The index stops at the last entry: with two times, the third call reads the second
        // again. The list must not be empty, since size() - 1 would wrap around.
        const std::size_t i =
            std::min<std::size_t>(static_cast<std::size_t>(calls), times.size() - 1);
        ++calls;
        return static_cast<std::int64_t>(times[i] * 1e9);
    };
}

TEST(ParseFilterExpression, TimeLimitBeforeTheSearchSkipsIt)
{
    int calls = 0;
    // The second reading is 10.5 seconds after the first, over the limit before any prefix is
    // tried. The position is then the length without outer blanks, 10.
    const Failure failure = Parse("  TRUE AND x ", Script({100.0, 110.5}, calls));
    ASSERT_TRUE(failure.raised);
    EXPECT_EQ(failure.what, kSkipped);
    EXPECT_EQ(failure.position, 10u);
    EXPECT_TRUE(failure.skipped);
    EXPECT_EQ(calls, 2);
}

TEST(ParseFilterExpression, TimeLimitDuringTheSearchStopsAtThePrefixReached)
{
    // Start, the check before the search, then one check after each accepted prefix.
    int calls = 0;
    // The readings 1.0, 2.0 and 10.5 follow the prefixes "T", "TR" and "TRU". The third is over
    // the limit, so the search ends at position 3 after five calls.
    const Failure failure = Parse("TRUE AND x", Script({0.0, 0.0, 1.0, 2.0, 10.5}, calls));
    ASSERT_TRUE(failure.raised);
    EXPECT_EQ(failure.what, kSkipped);
    EXPECT_EQ(failure.position, 3u);
    EXPECT_TRUE(failure.skipped);
    EXPECT_EQ(calls, 5);
}

TEST(ParseFilterExpression, ExactlyTenSecondsIsNotOverTheLimit)
{
    int calls = 0;
    // Every reading after the first is 15.0, exactly ten seconds after the start, so the search
    // runs to its end.
    const Failure failure = Parse("TRUE AND x", Script({5.0, 15.0}, calls));
    ASSERT_TRUE(failure.raised);
    EXPECT_EQ(failure.what, kParseError);
    EXPECT_EQ(failure.position, 10u);
    EXPECT_FALSE(failure.skipped);
    // Start, before the search, and after each of the nine prefixes.
    EXPECT_EQ(calls, 11);
}

TEST(ParseFilterExpression, AFilterReadsTheClockOnlyAtTheStart)
{
    int calls = 0;
    EntityFilterGrammar grammar(Definition());
    // A second reading would be far over the limit, but a text that parses at once never asks for
    // it.
    ParseFilterExpression(grammar, "TRUE", false, Script({0.0, 1000.0}, calls));
    EXPECT_EQ(calls, 1);
}

std::string Nested(std::size_t depth)
{
    return std::string(depth, '(') + "TRUE" + std::string(depth, ')');
}

std::string Flat(std::size_t clauses)
{
    std::string text = "Speed > 1";
    // Starts at 1 because the first clause is already in the text; Flat(2) gives "Speed > 1 AND
    // Speed > 1".
    for (std::size_t i = 1; i < clauses; ++i)
        text += " AND Speed > 1";
    return text;
}

// "parsed", "stack" for the documented stack error, or what else happened.
std::string Outcome(const std::string& text)
{
    try
    {
        EntityFilterGrammar grammar(Definition());
        const auto tree = ParseFilterExpression(grammar, text, false);
        // which() is the index of the type the variant holds. Index 0 is reported as "nil", so a
        // parse that returns an empty tree does not count as parsed.
        return tree.expr.which() == 0 ? "nil" : "parsed";
    }
    catch (const boost::xpressive::regex_error& e)
    {
        // This handler stands before the one for std::exception, a base of regex_error, which
        // would otherwise catch the stack error too.
        return std::string(e.what()) == "Regex stack space exhausted" ? "stack" : e.what();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

// Both outcomes are accepted because the depth that can be parsed depends on the stack available;
// any other error text fails.
void ExpectParsedOrStackError(const std::string& outcome)
{
    EXPECT_TRUE(outcome == "parsed" || outcome == "stack") << outcome;
}

TEST(ParseFilterExpression, HugeTextsParseOrRaiseTheStackErrorOnTheMainThread)
{
    ExpectParsedOrStackError(Outcome(Nested(200000)));
    ExpectParsedOrStackError(Outcome(Flat(20000)));
    // Moderate sizes still parse.
    EXPECT_EQ(Outcome(Nested(200)), "parsed");
    EXPECT_EQ(Outcome(Flat(200)), "parsed");
}

struct ThreadJob
{
    std::vector<std::string> texts;
    std::vector<std::string> outcomes;
};

// Has the signature pthread_create requires. Outcome turns standard exceptions into text, which
// matters because an exception leaving a thread function would end the process.
void* RunJob(void* argument)
{
    auto* job = static_cast<ThreadJob*>(argument);
    for (const std::string& text : job->texts)
        job->outcomes.push_back(Outcome(text));
    return nullptr;
}

TEST(ParseFilterExpression, HugeTextsParseOrRaiseTheStackErrorOnASmallStack)
{
    ThreadJob job;
    // The small texts come last on the same thread, so they also show that parsing still works
    // after the huge ones.
    job.texts = {Nested(200000), Flat(20000), Nested(10), Flat(10)};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    // The job lives on this function's stack and the thread writes to it, so the results are read
    // only after the join.
    ASSERT_EQ(pthread_create(&thread, &attributes, &RunJob, &job), 0);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    // Stops the test before the indexing below if an outcome is lacking.
    ASSERT_EQ(job.outcomes.size(), 4u);
    ExpectParsedOrStackError(job.outcomes[0]);
    ExpectParsedOrStackError(job.outcomes[1]);
    EXPECT_EQ(job.outcomes[2], "parsed");
    EXPECT_EQ(job.outcomes[3], "parsed");
}

} // namespace
