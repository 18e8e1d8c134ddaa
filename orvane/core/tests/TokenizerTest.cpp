// Tests of Orvane::Utility::CTokenizer: runs of delimiters, the tail, added and high-byte
// delimiters, copies.
#include "orvane/core/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvane::Utility::CTokenizer;

// Reads on until Next reports false. The tokenizer is taken by reference, so the caller gets it
// back used up and can test it at its end.
std::vector<std::string> AllTokens(CTokenizer& tokenizer)
{
    std::vector<std::string> tokens;
    // Starts non-empty so that the IsEmpty check after the loop shows the failing Next clears its
    // argument, even for a text without a single token.
    CString token("stale");
    while (tokenizer.Next(token))
        tokens.push_back(token.ToStdString());
    EXPECT_TRUE(token.IsEmpty());
    return tokens;
}

TEST(Tokenizer, TokenTable)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"runs of blanks", "  x  y ", " ", {"x", "y"}},
        {"empty text", "", " ", {}},
        {"only delimiters", " ,, ", " ,", {}},
        {"no delimiters", "abc", "", {"abc"}},
        {"smokeview line", "SLCF  1 ,&  2", " ,&", {"SLCF", "1", "2"}},
        {"high byte delimiter",
         "a\xe9\xe9"
         "b\xe9",
         "\xe9",
         {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTokenizer tokenizer(c.text, c.delimiters);
        EXPECT_EQ(AllTokens(tokenizer), c.tokens);
        // AllTokens has already seen one false; a second call must give false again and not
        // restart the text.
        CString token;
        EXPECT_FALSE(tokenizer.Next(token));
    }
}

TEST(Tokenizer, TailDoesNotMove)
{
    CTokenizer tokenizer("  x  y ", " ");
    // The leading blanks are gone before the first Next, while the blank at the end stays.
    EXPECT_EQ(tokenizer.Tail(), "x  y ");
    CString token;
    ASSERT_TRUE(tokenizer.Next(token));
    EXPECT_EQ(token, "x");
    EXPECT_EQ(tokenizer.Tail(), "y ");
    EXPECT_EQ(tokenizer.Tail(), "y ");
    ASSERT_TRUE(tokenizer.Next(token));
    EXPECT_EQ(token, "y");
    // Reading "y" also skips the blank behind it, so nothing is left.
    EXPECT_EQ(tokenizer.Tail(), "");
    EXPECT_FALSE(tokenizer.Next(token));
}

TEST(Tokenizer, SetDelimitersAddsToTheSet)
{
    CTokenizer tokenizer("a b,c d", " ");
    CString token;
    ASSERT_TRUE(tokenizer.Next(token));
    EXPECT_EQ(token, "a");
    tokenizer.SetDelimiters(",");
    // The blank still separates: had the comma replaced it, "c d" would come back as one token.
    EXPECT_EQ(AllTokens(tokenizer), (std::vector<std::string>{"b", "c", "d"}));
}

TEST(Tokenizer, CopyKeepsPosition)
{
    CTokenizer original("one two three", " ");
    CString token;
    ASSERT_TRUE(original.Next(token));
    CTokenizer copy(original);
    ASSERT_TRUE(copy.Next(token));
    EXPECT_EQ(token, "two");
    // Still "two": a position shared with the copy would give "three" here.
    ASSERT_TRUE(original.Next(token));
    EXPECT_EQ(token, "two");
}

} // namespace
