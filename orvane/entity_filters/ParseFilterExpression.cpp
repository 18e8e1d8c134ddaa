// ParseFilterExpression: the match of a filter text, and the search for the place of an error.
#include "orvane/entity_filters/ParseFilterExpression.h"

#include "orvane/entity_filters/ExpressionParsingException.h"
#include "orvane/entity_filters/internal/EntityFilterRules.h"
#include "orvane/entity_filters/internal/StackGuard.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/xpressive/regex_error.hpp>

#include <chrono>

namespace Orvane::Utility::EntityFilter
{

namespace
{

const char* const kParseError = "Error parsing expression string.";
const char* const kSkipped =
    "Error parsing expression string. Skipping location search due to large processing time.";
constexpr double kTimeLimitSeconds = 10.0;

std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool OverTime(const NanosecondClock& clock, std::int64_t start)
{
    return static_cast<double>(clock() - start) / 1e9 > kTimeLimitSeconds;
}

// Runs one match and raises the stack error when the guard cut it short: its answer would then
// say nothing about the text.
template <typename Match>
bool GuardedMatch(Match&& match)
{
    bool& exhausted = Internal::StackExhaustedFlag();
    exhausted = false;
    const bool matched = match();
    if (exhausted)
    {
        exhausted = false;
        throw boost::xpressive::regex_error(boost::xpressive::regex_constants::error_stack,
                                            "Regex stack space exhausted");
    }
    return matched;
}

} // namespace

ExpressionAST<EntityFilterTerm> ParseFilterExpression(EntityFilterGrammar& grammar,
                                                      const std::string& text, bool syntaxCheck)
{
    return ParseFilterExpression(grammar, text, syntaxCheck, &SteadyNanoseconds);
}

ExpressionAST<EntityFilterTerm> ParseFilterExpression(EntityFilterGrammar& grammar,
                                                      const std::string& text, bool syntaxCheck,
                                                      const NanosecondClock& clock)
{
    // The syntax check matches the plain top rule too: wrapped in an atomic group it would commit
    // to the first, shorter match of a beginning (TRUE before a clause on an attribute whose name
    // begins with TRUE) and reject filters that creation accepts.
    static_cast<void>(syntaxCheck);
    using Orvane::Exception::ExpressionParsingException;
    namespace xp = boost::xpressive;

    EntityFilterNodeStack& stack = grammar.NodeStack();
    stack.clear();
    const std::string trimmed = boost::algorithm::trim_copy(text);
    const std::int64_t start = clock();
    const std::uint32_t length = static_cast<std::uint32_t>(trimmed.size());

    // The symbol matchers take a NUL for the end of a key, so a text holding one never reaches
    // them.
    const std::size_t nul = trimmed.find('\0');
    if (nul != std::string::npos)
        throw ExpressionParsingException("", kParseError, static_cast<std::uint32_t>(nul + 1),
                                         false);

    const xp::sregex& top = grammar.Rules().top;
    if (GuardedMatch([&] { return xp::regex_match(trimmed, top); }))
    {
        if (stack.empty())
            return {};
        return stack.back();
    }

    if (OverTime(clock, start))
        throw ExpressionParsingException("", kSkipped, length, true);
    for (std::uint32_t n = 1; n < length; ++n)
    {
        const auto begin = trimmed.cbegin();
        const auto end = begin + n;
        // A beginning that is a whole filter runs its actions; its nodes are not kept.
        stack.clear();
        xp::smatch what;
        const bool accepted = GuardedMatch(
            [&]
            { return xp::regex_match(begin, end, what, top, xp::regex_constants::match_partial); });
        if (!accepted)
        {
            stack.clear();
            throw ExpressionParsingException("", kParseError, n, false);
        }
        if (OverTime(clock, start))
        {
            stack.clear();
            throw ExpressionParsingException("", kSkipped, n, true);
        }
    }
    stack.clear();
    throw ExpressionParsingException("", kParseError, length, false);
}

} // namespace Orvane::Utility::EntityFilter
