// Tests of CString: conversions, clamping slices, searches, edits, comparisons, Format, Tokenize.
#include "orvane/platform/CString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

TEST(CStringTest, ConvertsFromAndToCharPointersAndStandardStrings)
{
    // A named pointer of type const char* makes the null reach the constructor, and later the
    // assignment, that takes C text. Both must treat it as an empty text.
    const char* const none = nullptr;
    EXPECT_TRUE(CString(none).IsEmpty());
    EXPECT_STREQ("", static_cast<const char*>(CString(none)));

    const CString fromPointer("abc");
    EXPECT_STREQ("abc", static_cast<const char*>(fromPointer));
    EXPECT_EQ(3, fromPointer.GetLength());

    // Every byte of a standard string survives, a NUL included; the C view stops at the NUL.
    const std::string withNul("a\0b", 3);
    // The standard string was built with an explicit length of 3. Without that length its
    // constructor would stop at the NUL and hold just "a", and the checks below would prove
    // nothing about embedded NULs.
    const CString fromStd(withNul);
    EXPECT_EQ(3, fromStd.GetLength());
    EXPECT_EQ(withNul, fromStd.ToStdString());
    EXPECT_STREQ("a", static_cast<const char*>(fromStd));

    CString assigned("old");
    assigned = "new";
    EXPECT_EQ("new", assigned.ToStdString());
    assigned = none;
    EXPECT_TRUE(assigned.IsEmpty());
    assigned = std::string("std");
    EXPECT_EQ("std", assigned.ToStdString());
    // Copying must leave the source as it was, so both texts are read afterwards.
    assigned = fromPointer;
    EXPECT_EQ("abc", assigned.ToStdString());
    EXPECT_EQ("abc", fromPointer.ToStdString());

    CString emptied("xyz");
    EXPECT_FALSE(emptied.IsEmpty());
    emptied.Empty();
    EXPECT_TRUE(emptied.IsEmpty());
    EXPECT_EQ(0, emptied.GetLength());

    // The implicit conversion is what C calls need.
    EXPECT_EQ(3u, std::strlen(fromPointer));
}

TEST(CStringTest, GetAtAndIndexRaiseOutOfRangeOutsideTheText)
{
    // One row per index. An expected character of 0 marks a failing row, which works because no
    // row here expects to read a NUL.
    struct Case
    {
        const char* name;
        const char* text;
        int index;
        char expected; // 0: out of range
        // Null in the rows that succeed, where it is not read.
        const char* message;
    };
    // Index 3 of "abc" is where the C view has its terminating NUL, yet it counts as out of range:
    // valid indexes run from 0 to length - 1. An empty text therefore has no valid index, not even
    // 0.
    const Case cases[] = {
        {"first", "abc", 0, 'a', nullptr},
        {"last", "abc", 2, 'c', nullptr},
        {"one past the end", "abc", 3, 0,
         "CString::GetAt: index 3 is out of range for a text of length 3"},
        {"negative", "abc", -1, 0,
         "CString::GetAt: index -1 is out of range for a text of length 3"},
        {"empty text", "", 0, 0, "CString::GetAt: index 0 is out of range for a text of length 0"},
    };
    for (const Case& c : cases)
    {
        // Every row runs through the same source lines, so the trace is what tells which row a
        // failure belongs to. EXPECT checks do not stop the loop, and later rows still run.
        SCOPED_TRACE(c.name);
        const CString text(c.text);
        if (c.expected != 0)
        {
            EXPECT_EQ(c.expected, text.GetAt(c.index));
            EXPECT_EQ(c.expected, text[c.index]);
            continue;
        }
        // EXPECT_THROW checks the type alone. The explicit try block also gives access to the
        // message, which must name the index and the length.
        try
        {
            text.GetAt(c.index);
            // Reached when no exception came. It records a failure without leaving the test, so
            // the operator check below still runs.
            ADD_FAILURE() << "GetAt did not throw";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(c.message, e.what());
        }
        EXPECT_THROW(text[c.index], std::out_of_range);
    }
}

// Mid corrects its two arguments separately. A negative first becomes 0 and the count is kept in
// full: Mid(-2, 3) gives "abc", whereas cutting the window from -2 to 1 at the text's start would
// give "a".
TEST(CStringTest, MidClampsFirstAndCount)
{
    struct Case
    {
        const char* name;
        int first;
        int count;
        const char* expected;
    };
    // The row with first 2 and count 2147483647 guards against adding the two as int, which would
    // overflow; the count has to be compared with the 4 bytes that remain. The smallest int is
    // written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    const Case cases[] = {
        {"inside", 1, 3, "bcd"},
        {"from the start", 0, 2, "ab"},
        {"whole", 0, 6, "abcdef"},
        {"count past the end is cut", 4, 10, "ef"},
        {"count far past the end", 2, 2147483647, "cdef"},
        {"zero count", 2, 0, ""},
        {"negative count is zero", 2, -3, ""},
        {"negative first is zero", -2, 3, "abc"},
        {"very negative first", -2147483647 - 1, 2, "ab"},
        {"first at the end", 6, 2, ""},
        {"first past the end", 9, 2, ""},
        {"first at the last byte", 5, 1, "f"},
    };
    const CString text("abcdef");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The expected side is a char pointer and the other a std::string, so the comparison is by
        // content. Two char pointers in EXPECT_EQ would be compared by address.
        EXPECT_EQ(c.expected, text.Mid(c.first, c.count).ToStdString());
    }
}

// The form without a count uses the same rules for first: negative means 0, and at or past the
// length the result is empty and nothing is thrown.
TEST(CStringTest, MidWithoutCountRunsToTheEnd)
{
    struct Case
    {
        const char* name;
        int first;
        const char* expected;
    };
    const Case cases[] = {
        {"inside", 2, "cdef"},       {"start", 0, "abcdef"},  {"negative first", -4, "abcdef"},
        {"at the end", 6, ""},       {"past the end", 7, ""}, {"last byte", 5, "f"},
        {"max int", 2147483647, ""},
    };
    const CString text("abcdef");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, text.Mid(c.first).ToStdString());
    }
    // In a default-constructed text, position 0 is already the end.
    EXPECT_EQ("", CString().Mid(0).ToStdString());
}

// Both calls share one count per row, since they limit it alike: below 0 counts as 0, above the
// length counts as the length. For Right the start is length minus count, so 7 on a text of 6
// would give -1 if the count were not limited first.
TEST(CStringTest, LeftAndRightClampTheCount)
{
    struct Case
    {
        const char* name;
        int count;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"zero", 0, "", ""},
        {"negative", -1, "", ""},
        {"most negative", -2147483647 - 1, "", ""},
        {"some", 2, "ab", "ef"},
        {"all but one", 5, "abcde", "bcdef"},
        {"exactly the length", 6, "abcdef", "abcdef"},
        {"past the length", 7, "abcdef", "abcdef"},
        {"max int", 2147483647, "abcdef", "abcdef"},
    };
    const CString text("abcdef");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left, text.Left(c.count).ToStdString());
        EXPECT_EQ(c.right, text.Right(c.count).ToStdString());
    }
}

// The start is inclusive: in "a,b,c" a search from 3 still finds the comma at 3, and one from 4
// finds none. Unlike Mid, Find does not move a negative start to 0; it reports -1 even though 'a'
// stands at position 0.
TEST(CStringTest, FindCharacter)
{
    struct Case
    {
        const char* name;
        const char* text;
        char ch;
        int start;
        int expected;
    };
    const Case cases[] = {
        {"first occurrence", "a,b,c", ',', 0, 1},
        {"from a start", "a,b,c", ',', 2, 3},
        {"start on the hit", "a,b,c", ',', 3, 3},
        {"absent after start", "a,b,c", ',', 4, -1},
        {"absent", "abc", 'x', 0, -1},
        {"start at the length", "abc", 'c', 3, -1},
        {"start past the length", "abc", 'c', 9, -1},
        {"negative start", "abc", 'a', -1, -1},
        {"empty text", "", 'a', 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, CString(c.text).Find(c.ch, c.start));
    }
    // Without a start the search runs from the beginning.
    EXPECT_EQ(1, CString("abc").Find('b'));
}

// Results are positions in the whole text, not distances from the start: "abc" searched from 1 in
// "abcabc" is found at 3. A match must lie wholly at or after the start, so "bc" from 5 fails,
// because its last occurrence begins at 4.
TEST(CStringTest, FindText)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* sub;
        int start;
        int expected;
    };
    // Null and empty search texts differ here: null is not found, while empty matches at the start
    // position as long as that is not past the length.
    const Case cases[] = {
        {"at the start", "abcabc", "abc", 0, 0},
        {"second occurrence", "abcabc", "abc", 1, 3},
        {"at the end", "abcabc", "bc", 5, -1},
        {"absent", "abcabc", "abd", 0, -1},
        {"longer than the text", "ab", "abc", 0, -1},
        {"null", "abc", nullptr, 0, -1},
        {"negative start", "abc", "a", -1, -1},
        {"start past the length", "abc", "c", 4, -1},
        // An empty text is found where the search starts, up to and including the length.
        {"empty at 0", "abc", "", 0, 0},
        {"empty inside", "abc", "", 2, 2},
        {"empty at the length", "abc", "", 3, 3},
        {"empty past the length", "abc", "", 4, -1},
        {"empty in empty", "", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, CString(c.text).Find(c.sub, c.start));
    }
    EXPECT_EQ(2, CString("a, b").Find(" b"));
}

// Each row drives two searches from opposite ends: ch goes to ReverseFind and chars to FindOneOf.
// In "file.txt" the set "xt" gives 5, the first 't', although 'x' is named first: the position in
// the text decides, not the order in the set.
TEST(CStringTest, ReverseFindAndFindOneOf)
{
    struct Case
    {
        const char* name;
        const char* text;
        char ch;
        const char* chars;
        int reverse;
        int oneOf;
    };
    const Case cases[] = {
        {"several", "a.b.c", '.', ".,", 3, 1},    {"one", "file.txt", '.', "xt", 4, 5},
        {"at the start", ".ab", '.', "a.", 0, 0}, {"absent", "abc", '.', ".,", -1, -1},
        {"empty set", "abc", 'c', "", 2, -1},     {"null set", "abc", 'a', nullptr, 0, -1},
        {"empty text", "", 'a', "a", -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CString text(c.text);
        EXPECT_EQ(c.reverse, text.ReverseFind(c.ch));
        EXPECT_EQ(c.oneOf, text.FindOneOf(c.chars));
    }
}

// The count is of characters that changed, not of matches. Replacing 'a' by 'a' in "aaa" therefore
// returns 0.
TEST(CStringTest, ReplaceCharacterCountsReplacements)
{
    struct Case
    {
        const char* name;
        const char* text;
        char from;
        char to;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"several", "a-b-c", '-', '+', 2, "a+b+c"},
        {"none", "abc", '-', '+', 0, "abc"},
        {"same character", "aaa", 'a', 'a', 0, "aaa"},
        {"all", "aaa", 'a', 'b', 3, "bbb"},
        {"empty", "", 'a', 'b', 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replace edits the object in place, so each row needs its own non-const text; the count
        // and the edited text are checked separately.
        CString text(c.text);
        EXPECT_EQ(c.count, text.Replace(c.from, c.to));
        EXPECT_EQ(c.expected, text.ToStdString());
    }
}

// The search goes on behind each match in the original text and does not look at what was
// inserted. In "xaab" the "ab" at 2 becomes "b", giving "xab"; that now holds "ab" at 1, but the
// count stays 1. With "a" replaced by "aa", rescanning would find new matches without end.
TEST(CStringTest, ReplaceTextCountsReplacementsAndDoesNotRescan)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* expected;
    };
    // Matches are taken from the left without overlap: "aaa" with "aa" to "b" uses bytes 0 and 1
    // and leaves the last 'a', giving "ba". A null replacement acts as an empty one and deletes,
    // whereas a null or empty search text matches nothing and returns 0.
    const Case cases[] = {
        {"longer", "a.b.c", ".", "::", 2, "a::b::c"},
        {"shorter", "a::b::c", "::", ".", 2, "a.b.c"},
        {"inserted text holds the search text", "aaa", "a", "aa", 3, "aaaaaa"},
        {"replacement recreates the search text", "xaab", "ab", "b", 1, "xab"},
        {"non-overlapping from the left", "aaaa", "aa", "a", 2, "aa"},
        {"odd overlap", "aaa", "aa", "b", 1, "ba"},
        {"delete", "a, b, c", ", ", "", 2, "abc"},
        {"null replacement deletes", "a, b", ", ", nullptr, 1, "ab"},
        {"absent", "abc", "x", "y", 0, "abc"},
        {"empty search", "abc", "", "y", 0, "abc"},
        {"null search", "abc", nullptr, "y", 0, "abc"},
        {"whole text", "abc", "abc", "", 1, ""},
        {"empty text", "", "a", "b", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString text(c.text);
        EXPECT_EQ(c.count, text.Replace(c.from, c.to));
        EXPECT_EQ(c.expected, text.ToStdString());
    }
}

// Unlike the trims, Remove also takes characters from the middle: " a b c " loses four blanks, two
// of them between letters.
TEST(CStringTest, RemoveCountsRemovedCharacters)
{
    struct Case
    {
        const char* name;
        const char* text;
        char ch;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"several", " a b c ", ' ', 4, "abc"},
        {"none", "abc", 'x', 0, "abc"},
        {"all", "xxx", 'x', 3, ""},
        {"case-sensitive", "aAa", 'A', 1, "aa"},
        {"empty", "", 'x', 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString text(c.text);
        EXPECT_EQ(c.count, text.Remove(c.ch));
        EXPECT_EQ(c.expected, text.ToStdString());
    }
}

TEST(CStringTest, MakeUpperAndLowerChangeAsciiLettersOnly)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* upper;
        const char* lower;
    };
    // The characters '@', '[', '`' and '{' are the direct neighbours of A-Z and a-z in ASCII, so a
    // range that is off by one would change them. The non-ASCII literals are split before the last
    // letter because 'e' and 'E' are hex digits and would otherwise be read as part of the \x9F
    // escape.
    const Case cases[] = {
        {"letters", "Speed", "SPEED", "speed"},
        {"digits and signs", "a1_b-[z]@`{", "A1_B-[Z]@`{", "a1_b-[z]@`{"},
        // UTF-8 "Größe" keeps its multi-byte letters untouched.
        {"non-ASCII bytes",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "GR\xC3\xB6\xC3\x9F"
         "E",
         "gr\xC3\xB6\xC3\x9F"
         "e"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString upper(c.text);
        CString& upperResult = upper.MakeUpper();
        // Comparing addresses shows that the call returns the edited object itself and not a copy,
        // which is what makes chained calls act on one text.
        EXPECT_EQ(&upper, &upperResult);
        EXPECT_EQ(c.upper, upper.ToStdString());
        CString lower(c.text);
        CString& lowerResult = lower.MakeLower();
        EXPECT_EQ(&lower, &lowerResult);
        EXPECT_EQ(c.lower, lower.ToStdString());
    }
}

// The trims edit in place and return the same object, so each variant starts from a fresh copy of
// the row's text. White space inside the text stays: "  a b  " becomes "a b".
TEST(CStringTest, TrimWhiteSpace)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"blanks", "  a b  ", "a b", "a b  ", "  a b"},
        {"every C white space", " \t\n\v\f\ra\r\f\v\n\t ", "a", "a\r\f\v\n\t ", " \t\n\v\f\ra"},
        {"only white space", " \t\n ", "", "", ""},
        {"none", "ab", "ab", "ab", "ab"},
        {"empty", "", "", "", ""},
        // A non-breaking space in Latin-1 or UTF-8 is not C-locale white space.
        {"non-ASCII byte kept", "\xA0 x \xA0", "\xA0 x \xA0", "\xA0 x \xA0", "\xA0 x \xA0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString both(c.text);
        // The trim happens inside this check; the next line depends on it having run.
        EXPECT_EQ(&both, &both.Trim());
        EXPECT_EQ(c.both, both.ToStdString());
        CString left(c.text);
        EXPECT_EQ(&left, &left.TrimLeft());
        EXPECT_EQ(c.left, left.ToStdString());
        CString right(c.text);
        EXPECT_EQ(&right, &right.TrimRight());
        EXPECT_EQ(c.right, right.ToStdString());
    }
}

// A set trims any of its characters in any order, so "yx" empties "xyxy", while the single
// character 'x' stops at the final 'y' and leaves "yxy".
TEST(CStringTest, TrimGivenCharacters)
{
    struct Case
    {
        const char* name;
        const char* text;
        char ch;
        const char* chars;
        const char* bothChar;
        const char* bothSet;
        const char* leftSet;
        const char* rightSet;
    };
    // An empty or null set trims nothing. In particular it does not fall back to white space: " a
    // " keeps its blanks.
    const Case cases[] = {
        {"quotes", "\"'x'\"", '"', "\"'", "'x'", "x", "x'\"", "\"'x"},
        {"blank is not trimmed unless named", " xx ", 'x', "x", " xx ", " xx ", " xx ", " xx "},
        {"all trimmed", "xyxy", 'x', "yx", "yxy", "", "", ""},
        {"empty set", " a ", 'a', "", " a ", " a ", " a ", " a "},
        {"null set", "xax", 'x', nullptr, "a", "xax", "xax", "xax"},
        {"empty text", "", 'x', "x", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The trimmed object is a temporary, and the reference that Trim returns is valid until
        // the end of the full expression. Keeping that reference in a variable would leave it
        // dangling.
        EXPECT_EQ(c.bothChar, CString(c.text).Trim(c.ch).ToStdString());
        EXPECT_EQ(c.bothSet, CString(c.text).Trim(c.chars).ToStdString());
        EXPECT_EQ(c.leftSet, CString(c.text).TrimLeft(c.chars).ToStdString());
        EXPECT_EQ(c.rightSet, CString(c.text).TrimRight(c.chars).ToStdString());
    }
    // The one-sided trims with a single character are not covered by the table; the other end must
    // keep its dashes.
    EXPECT_EQ("x--", CString("--x--").TrimLeft('-').ToStdString());
    EXPECT_EQ("--x", CString("--x--").TrimRight('-').ToStdString());
}

// Reduces a comparison result to -1, 0 or 1: for 7 it is 1 - 0, for -3 it is 0 - 1. The tests thus
// rely on the sign alone and leave the size of a Compare result open.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(CStringTest, CompareAndCompareNoCase)
{
    struct Case
    {
        const char* name;
        const char* left;
        const char* right;
        int compare;
        int noCase;
    };
    // "_" against "A" shows why there are two columns: 0x5F is above 0x41, so Compare gives 1, but
    // against the folded 'a' (0x61) it is below and CompareNoCase gives -1. Folding stops at
    // ASCII: the bytes 0xA4 and 0x84 stay different in both columns.
    const Case cases[] = {
        {"equal", "abc", "abc", 0, 0},
        {"case differs", "abc", "ABC", 1, 0},
        {"capital first", "ABC", "abd", -1, -1},
        {"prefix is smaller", "ab", "abc", -1, -1},
        {"longer is greater", "abc", "ab", 1, 1},
        {"empty", "", "", 0, 0},
        {"empty against text", "", "a", -1, -1},
        // Bytes compare as unsigned: a UTF-8 lead byte sorts after every ASCII byte.
        {"high byte above ASCII", "\xC3\xA4", "z", 1, 1},
        {"high bytes keep case", "\xC3\xA4", "\xC3\x84", 1, 1},
        // Case-insensitive comparison folds to small letters, so '_' (0x5F) sorts before 'a'.
        {"underscore before a letter", "_", "A", 1, -1},
        {"bracket before a small letter", "[", "z", -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CString left(c.left);
        // The pointer and the CString argument must lead to the same order, so each expectation is
        // checked through both.
        EXPECT_EQ(c.compare, Sign(left.Compare(c.right)));
        EXPECT_EQ(c.compare, Sign(left.Compare(CString(c.right))));
        EXPECT_EQ(c.noCase, Sign(left.CompareNoCase(c.right)));
        EXPECT_EQ(c.noCase, Sign(left.CompareNoCase(CString(c.right))));
    }
    // Null compares as an empty text: equal to an empty one and smaller than "a".
    const char* const none = nullptr;
    EXPECT_EQ(0, CString().Compare(none));
    EXPECT_EQ(1, Sign(CString("a").CompareNoCase(none)));
}

// One order value per row yields the expected result of six operators, each tried with a CString
// on both sides, with a pointer on the right and with a pointer on the left.
TEST(CStringTest, ComparisonOperatorsOnBothSides)
{
    struct Case
    {
        const char* name;
        const char* left;
        const char* right;
        int order;
    };
    const Case cases[] = {
        {"equal", "abc", "abc", 0},     {"less", "abc", "abd", -1}, {"greater", "b", "abc", 1},
        {"case matters", "B", "a", -1}, {"empty", "", "a", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CString left(c.left);
        const CString right(c.right);
        // Exactly one of these three is true in a row, so "less or equal" can be expected as not
        // greater and "greater or equal" as not less.
        const bool eq = c.order == 0;
        const bool lt = c.order < 0;
        const bool gt = c.order > 0;
        EXPECT_EQ(eq, left == right);
        // CString converts implicitly to const char*, so without an operator for this pairing the
        // expression could compile as a comparison of two addresses. Equal texts in different
        // memory would then be unequal.
        EXPECT_EQ(eq, left == c.right);
        EXPECT_EQ(eq, c.left == right);
        EXPECT_EQ(!eq, left != right);
        EXPECT_EQ(!eq, left != c.right);
        EXPECT_EQ(!eq, c.left != right);
        EXPECT_EQ(lt, left < right);
        EXPECT_EQ(lt, left < c.right);
        EXPECT_EQ(lt, c.left < right);
        EXPECT_EQ(gt, left > right);
        EXPECT_EQ(gt, left > c.right);
        EXPECT_EQ(gt, c.left > right);
        EXPECT_EQ(!gt, left <= right);
        EXPECT_EQ(!gt, left <= c.right);
        EXPECT_EQ(!gt, c.left <= right);
        EXPECT_EQ(!lt, left >= right);
        EXPECT_EQ(!lt, left >= c.right);
        EXPECT_EQ(!lt, c.left >= right);
    }
    // A std::string is accepted on either side as well.
    EXPECT_TRUE(CString("abc") == std::string("abc"));
    EXPECT_TRUE(std::string("abc") == CString("abc"));
}

TEST(CStringTest, ConcatenationOnEitherSide)
{
    const CString ab("ab");
    const std::string std("cd");
    const char* const none = nullptr;
    EXPECT_EQ("abab", (ab + ab).ToStdString());
    EXPECT_EQ("abxy", (ab + "xy").ToStdString());
    EXPECT_EQ("xyab", ("xy" + ab).ToStdString());
    // A char operand needs its own operator. Through the implicit conversion to const char*,
    // adding '!' could otherwise become pointer arithmetic.
    EXPECT_EQ("ab!", (ab + '!').ToStdString());
    EXPECT_EQ("!ab", ('!' + ab).ToStdString());
    EXPECT_EQ("abcd", (ab + std).ToStdString());
    EXPECT_EQ("cdab", (std + ab).ToStdString());
    // A null pointer adds nothing on either side.
    EXPECT_EQ("ab", (ab + none).ToStdString());
    EXPECT_EQ("ab", (none + ab).ToStdString());
    // The operators build new texts; the operand used throughout is unchanged.
    EXPECT_EQ("ab", ab.ToStdString());

    CString grown("a");
    grown += CString("b");
    grown += "c";
    grown += std::string("d");
    grown += 'e';
    grown += none;
    EXPECT_EQ("abcde", grown.ToStdString());
    // Source and target are the same object. The append must take the five original bytes even if
    // growing moves the buffer, and must end after them.
    grown += grown;
    EXPECT_EQ("abcdeabcde", grown.ToStdString());
}

// Each block renders into its own CString and stores a copy, and the loop at the end compares
// them. The expected text is a std::string because several rows are computed from the long text.
TEST(CStringTest, FormatRendersPrintfWithoutLengthLimit)
{
    struct Case
    {
        const char* name;
        std::string expected;
        CString actual;
    };
    // Long enough that a fixed buffer of 4096 bytes could not hold the results built from it.
    const std::string longText(5000, 'x');
    std::vector<Case> cases;
    {
        CString s;
        s.Format("%02d:%02d:%02d.%02d", 1, 2, 3, 4);
        cases.push_back({"numbers", "01:02:03.04", s});
    }
    {
        CString s;
        s.Format("[%s > %1.2f]", "Speed", 1.5);
        cases.push_back({"text and double", "[Speed > 1.50]", s});
    }
    {
        // User text goes in as an argument; its '%' are printed, not interpreted.
        CString s;
        s.Format("Error: %s", "100% of %d %s");
        cases.push_back({"user text holding percent signs", "Error: 100% of %d %s", s});
    }
    {
        CString s("old");
        s.Format("%s|%d", longText.c_str(), 42);
        cases.push_back({"longer than 4 KiB", longText + "|42", s});
    }
    {
        CString s;
        // The length comes from the field width, not from an argument: '7' and 8999 blanks fill
        // 9000 columns, and the bar makes 9001 bytes.
        s.Format("%-9000d|", 7);
        cases.push_back({"long padding", "7" + std::string(8999, ' ') + "|", s});
    }
    {
        CString s("keep");
        // A result of length 0 is a valid rendering and must replace the old text, not be taken
        // for a failure.
        s.Format("%s", "");
        cases.push_back({"empty rendering", "", s});
    }
    {
        CString s("a=");
        // Appending keeps the "a=" that is already there.
        s.AppendFormat("%d, %s", 5, longText.c_str());
        cases.push_back({"append long", "a=5, " + longText, s});
    }
    {
        // The argument points into the text being replaced.
        CString s("self");
        // The cast is needed because a variadic call does not convert a class object to the
        // pointer that %s expects. Since that pointer refers to the text's own buffer, rendering
        // has to finish before the buffer is changed.
        s.Format("<%s>", static_cast<const char*>(s));
        cases.push_back({"argument is the text itself", "<self>", s});
    }
    {
        CString s(longText);
        // The same overlap while growing: the result has 5000 + 1 + 5000 bytes, and the argument
        // must stay readable until it has been rendered.
        s.AppendFormat("+%s", static_cast<const char*>(s));
        cases.push_back({"append the text to itself", longText + "+" + longText, s});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.actual.ToStdString());
    }
}

// Lets the compiler check the arguments against the format: parameter 3 is the format and the
// variadic ones begin at 4. The attribute sits on a separate declaration because GCC does not
// accept it in this place on a definition.
void FormatThroughList(CString& target, bool append, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Turns a variadic call into a va_list so that the tests can reach FormatV and AppendFormatV. One
// call takes one branch, which matters because a va_list handed to a formatting function cannot be
// used again without va_copy.
void FormatThroughList(CString& target, bool append, const char* format, ...)
{
    va_list args;
    // Must name the last parameter before the ellipsis.
    va_start(args, format);
    if (append)
    {
        target.AppendFormatV(format, args);
    }
    else
    {
        target.FormatV(format, args);
    }
    va_end(args);
}

TEST(CStringTest, FormatVAndAppendFormatVTakeAnArgumentList)
{
    CString s("x");
    // Replaces the "x"; the second call then extends "3-y", so the order of the two calls matters.
    FormatThroughList(s, false, "%d-%s", 3, "y");
    EXPECT_EQ("3-y", s.ToStdString());
    // 2.25 is exact in binary, and the tie rounds to the even digit, giving 2.2; the width of 5
    // then pads it with zeros to "002.2".
    FormatThroughList(s, true, "%c%05.1f", '/', 2.25);
    EXPECT_EQ("3-y/002.2", s.ToStdString());
}

// A failed rendering must leave the text as it was, both for replacing and for appending. That is
// why "kept" is checked after each exception.
TEST(CStringTest, FormatRejectsWhatPrintfCannotRenderAndKeepsTheText)
{
    CString s("kept");
    // A typed null, so that the call passes a null format pointer.
    const char* const noFormat = nullptr;
    try
    {
        s.Format(noFormat);
        ADD_FAILURE() << "Format did not throw";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ("CString::Format: the format is null", e.what());
    }
    EXPECT_EQ("kept", s.ToStdString());

    // The C locale cannot encode this wide character, so printf fails on it.
    const wchar_t wide[] = {static_cast<wchar_t>(0x20AC), 0};
    try
    {
        // Relies on the test program still being in the C locale, which is in force at program
        // start until setlocale changes it. The expected message begins with CString::Format
        // although AppendFormat was called.
        s.AppendFormat("%ls", wide);
        ADD_FAILURE() << "AppendFormat did not throw";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ("CString::Format: the format could not be rendered", e.what());
    }
    EXPECT_EQ("kept", s.ToStdString());
}

TEST(CStringTest, TokenizeWalksTokensAndPositions)
{
    // What one call must return, and the position it must leave for the next.
    struct Step
    {
        const char* token;
        int pos;
    };
    struct Case
    {
        const char* name;
        const char* text;
        const char* delims;
        int start;
        std::vector<Step> steps;
    };
    // A token that ends with the text leaves length + 1: in "ab,cd" the second token ends at 5 and
    // the position becomes 6. This tells "last token delivered" apart from "nothing left", which
    // is an empty token with position -1. With empty or null delimiters nothing separates, so the
    // rest comes back as one token.
    const Case cases[] = {
        // "  a,b,,c  ": 'a' at 2, 'b' at 4, 'c' at 7; each position is one past the delimiter
        // that ended the token, so the run ",," leaves the second ',' to be skipped next time.
        {"leading, inner and trailing delimiters",
         "  a,b,,c  ",
         " ,",
         0,
         {{"a", 4}, {"b", 6}, {"c", 9}, {"", -1}}},
        {"token ending the text", "ab,cd", ",", 0, {{"ab", 3}, {"cd", 6}, {"", -1}}},
        {"single token", "abc", ",", 0, {{"abc", 4}, {"", -1}}},
        {"empty text", "", ",", 0, {{"", -1}}},
        {"only delimiters", " ,, ", " ,", 0, {{"", -1}}},
        {"start inside a token", "abc,de", ",", 1, {{"bc", 4}, {"de", 7}, {"", -1}}},
        {"start at the length", "abc", ",", 3, {{"", -1}}},
        {"start past the length", "abc", ",", 10, {{"", -1}}},
        {"empty delimiters give the rest", "a b", "", 1, {{" b", 4}, {"", -1}}},
        {"null delimiters give the rest", "a b", nullptr, 0, {{"a b", 4}, {"", -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CString text(c.text);
        // Tokenize reads and updates this variable, so the steps of a row depend on each other and
        // must run in order. Each row stops at the step that yields -1, because a further call
        // with that position would be rejected.
        int pos = c.start;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            const CString token = text.Tokenize(c.delims, pos);
            EXPECT_EQ(c.steps[i].token, token.ToStdString());
            EXPECT_EQ(c.steps[i].pos, pos);
        }
    }
}

// The value -1 is also what a finished walk leaves behind, so calling once more without resetting
// the position throws instead of starting over.
TEST(CStringTest, TokenizeRejectsANegativeStart)
{
    const CString text("a,b");
    for (const int start : {-1, -2147483647 - 1})
    {
        SCOPED_TRACE(start);
        // Tokenize takes the position by reference, so it gets a copy; the constant start is kept
        // for the comparison at the end.
        int pos = start;
        try
        {
            text.Tokenize(",", pos);
            ADD_FAILURE() << "Tokenize did not throw";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ("CString::Tokenize: the start position is negative", e.what());
        }
        // The exception must come before the position is touched.
        EXPECT_EQ(start, pos);
    }
}

} // namespace
