// Tests of Orvane::Utility::StringTokenizer: token tables with empty tokens, kept and merged
// delimiters, skipping, copies, and the static replace and search helpers.
#include "orvane/core/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvane::Utility::StringTokenizer;

// Compares what a tokenizer hands out with expected lists, row by row and in short call sequences.
// AllTokens drains it through HasMoreTokens and NextToken, and checks that each call lowers
// NumTokens by exactly one, so a count that drifts from the tokens fails too. The tokenizer is
// taken by reference: the caller finds it exhausted afterwards, and the table test goes on to
// check that state. The static helpers need no tokenizer and are called directly.
std::vector<std::string> AllTokens(StringTokenizer& tokenizer)
{
    std::vector<std::string> tokens;
    while (tokenizer.HasMoreTokens())
    {
        const std::uint32_t before = tokenizer.NumTokens();
        tokens.push_back(tokenizer.NextToken());
        EXPECT_EQ(tokenizer.NumTokens(), before - 1);
    }
    return tokens;
}

TEST(StringTokenizer, TokenTable)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string delimiters;
        bool keep;
        bool merge;
        std::vector<std::string> tokens;
    };
    // Merging shrinks a run of delimiters to one but does not drop it at the ends: ",,a" still
    // starts with an empty token and "a,," still ends with one. With keep set, a delimiter stays
    // at the end of the token before it, so "a,,b" gives "a,", "," and "b".
    const Case cases[] = {
        {"empty text", "", ",", false, false, {}},
        {"empty text merged", "", ",", false, true, {}},
        {"no delimiter", "abc", ",", false, false, {"abc"}},
        {"two tokens", "a,b", ",", false, false, {"a", "b"}},
        {"empty middle token", "a,,b", ",", false, false, {"a", "", "b"}},
        {"merged run", "a,,b", ",", false, true, {"a", "b"}},
        {"leading delimiter", ",a", ",", false, false, {"", "a"}},
        {"trailing delimiter", "a,", ",", false, false, {"a", ""}},
        {"only a delimiter", ",", ",", false, false, {"", ""}},
        {"merged leading run", ",,a", ",", false, true, {"", "a"}},
        {"merged trailing run", "a,,", ",", false, true, {"a", ""}},
        {"two delimiter characters", "a;b,c", ",;", false, false, {"a", "b", "c"}},
        {"kept delimiters", "a,b", ",", true, false, {"a,", "b"}},
        {"kept delimiters, empty token", "a,,b", ",", true, false, {"a,", ",", "b"}},
        {"kept and merged run in text order", "a,;b", ",;", true, true, {"a,;", "b"}},
        {"kept trailing delimiter", "a,", ",", true, false, {"a,", ""}},
        {"blank delimiter merged", "Entity  type", " ", false, true, {"Entity", "type"}},
        {"high byte delimiter",
         "a\xff"
         "b",
         "\xff",
         false,
         false,
         {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StringTokenizer tokenizer(c.text, c.delimiters, c.keep, c.merge);
        // Compared before the drain, because reading tokens lowers the count.
        EXPECT_EQ(tokenizer.NumTokens(), c.tokens.size());
        EXPECT_EQ(AllTokens(tokenizer), c.tokens);
        EXPECT_FALSE(tokenizer.HasMoreTokens());
        // Reading past the end gives an empty string and must leave the count at 0. Since "a,,b"
        // also yields an empty token, the returned text alone cannot tell the end.
        EXPECT_EQ(tokenizer.NextToken(), "");
        EXPECT_EQ(tokenizer.NumTokens(), 0u);
    }
}

TEST(StringTokenizer, SkipTokens)
{
    StringTokenizer skipTwo("a,b,c", ",");
    skipTwo.SkipTokens(2);
    EXPECT_EQ(skipTwo.NumTokens(), 1u);
    EXPECT_EQ(skipTwo.NextToken(), "c");

    StringTokenizer skipTooMany("a,b,c", ",");
    // Asking for 4 of 3 tokens moves nothing, rather than running to the end, and neither does 0;
    // "a" is still next.
    skipTooMany.SkipTokens(4);
    skipTooMany.SkipTokens(0);
    EXPECT_EQ(skipTooMany.NumTokens(), 3u);
    EXPECT_EQ(skipTooMany.NextToken(), "a");

    StringTokenizer skipAll("a,b,c", ",");
    // Skipping exactly as many as are left is accepted and exhausts the tokenizer.
    skipAll.SkipTokens(3);
    EXPECT_FALSE(skipAll.HasMoreTokens());
}

TEST(StringTokenizer, CopyKeepsPositionAndCount)
{
    StringTokenizer original("x,y,z", ",");
    EXPECT_EQ(original.NextToken(), "x");
    // Copied after "x" was read, so two tokens remain. Both objects then return "y", which shows
    // that reading the copy does not move the original.
    StringTokenizer copy(original);
    EXPECT_EQ(copy.NumTokens(), 2u);
    EXPECT_EQ(copy.NextToken(), "y");
    EXPECT_EQ(original.NextToken(), "y");
}

TEST(StringTokenizer, ReplaceText)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* from;
        const char* to;
        std::string expected;
    };
    // The search resumes behind the inserted text: "aaaa" with "aa" to "a" makes two replacements
    // and stops at "aa", and "a" to "ab" ends although the replacement holds the search text. An
    // empty or null search text changes nothing.
    const Case cases[] = {
        {"resumes after each insertion", "aaaa", "aa", "a", "aa"},
        {"replacement holds the search text", "aaa", "a", "ab", "ababab"},
        {"deletion", "a-b-c", "-", "", "abc"},
        {"null replacement deletes", "a-b-c", "-", nullptr, "abc"},
        {"longer replacement", "x.y", ".", "::", "x::y"},
        {"no occurrence", "abc", "z", "y", "abc"},
        {"empty search text", "abc", "", "x", "abc"},
        {"empty search and replacement", "abc", "", "", "abc"},
        {"null search text", "abc", nullptr, "x", "abc"},
        {"empty text", "", "a", "b", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringTokenizer::Replace(c.text, c.from, c.to), c.expected);
    }
}

TEST(StringTokenizer, ReplaceCharacterAndContains)
{
    EXPECT_EQ(StringTokenizer::Replace(std::string("a_b_c"), '_', ' '), "a b c");
    EXPECT_EQ(StringTokenizer::Replace(std::string("abc"), 'z', 'y'), "abc");

    EXPECT_TRUE(StringTokenizer::Contains("Populated Zone", "Zone"));
    EXPECT_TRUE(StringTokenizer::Contains("Populated Zone", "P"));
    EXPECT_FALSE(StringTokenizer::Contains("Populated Zone", "zone"));
    EXPECT_FALSE(StringTokenizer::Contains("", "a"));
    // Empty or null search text counts as contained, whereas Replace finds nothing to replace for
    // it.
    EXPECT_TRUE(StringTokenizer::Contains("abc", ""));
    EXPECT_TRUE(StringTokenizer::Contains("abc", nullptr));
}

} // namespace
