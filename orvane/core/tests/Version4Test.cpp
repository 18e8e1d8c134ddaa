// Tests of Orvane::Utility::CVersion4: the texts it rejects, unsigned text output, the order,
// and the parse checked against Python's re module on generated texts.
#include "orvane/core/Version4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"

namespace
{

using Orvane::Utility::CVersion4;

// Each text is tried through all four ways in: SetVersion, assignment, construction and
// comparison.
TEST(Version4Text, RejectedTextsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    // The accepted form is four unsigned 32-bit numbers with the same single character between
    // them and nothing before or after. 4294967296 is 2^32, the first number too large.
    const Case cases[] = {
        {"three numbers", "20.21.22"},
        {"five numbers", "20.21.22.23.24"},
        {"mixed separators", "1.2-3.4"},
        {"blank before", " 1.2.3.4"},
        {"blank after", "1.2.3.4 "},
        {"trailing line break", "1.2.3.4\n"},
        {"number above 32 bits", "1.2.3.4294967296"},
        {"long number", "99999999999999999999.1.1.1"},
        {"sign", "1.-2.3.4"},
        {"plus sign", "+1.2.3.4"},
        {"empty", ""},
        {"two-character separator", "1..2..3..4"},
        {"empty number", "1..3.4"},
        {"letters", "a.b.c.d"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Numbers and separator differ from the defaults, so a partly applied or reset version
        // would show in the text.
        CVersion4 version(11, 12, 13, 14, ',');
        EXPECT_FALSE(version.SetVersion(c.text));
        EXPECT_EQ(version.AsString(), "11,12,13,14");
        // Assignment reports no failure; the version simply keeps its old content.
        version = c.text;
        EXPECT_EQ(version.AsString(), "11,12,13,14");
        // A new object has no old content to keep and ends up with zeros and the default
        // separator.
        EXPECT_EQ(CVersion4(c.text).AsString(), "0.0.0.0");
        // A comparison reads the text into a version first, so a rejected text compares equal to
        // 0.0.0.0.
        EXPECT_TRUE(CVersion4() == c.text);
    }
}

TEST(Version4Text, AcceptedTexts)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::uint32_t values[4];
        char separator;
    };
    // The separator may be any byte, even a digit: the seven characters of "1020304" leave only
    // one split into four numbers. The NUL text needs its length of 8, as the string would
    // otherwise end at the first NUL. Its literal and the one with \xB7 are cut into pieces so
    // that a digit that follows is not read as part of the escape. Leading zeros do not count
    // towards the 32-bit limit.
    const Case cases[] = {
        {"largest values", "4294967295.0.4294967295.1", {4294967295u, 0, 4294967295u, 1}, '.'},
        {"line break separator", "1\n2\n3\n4", {1, 2, 3, 4}, '\n'},
        {"digit separator", "1020304", {1, 2, 3, 4}, '0'},
        {"NUL separator",
         std::string("7\0"
                     "8\0"
                     "9\0"
                     "10",
                     8),
         {7, 8, 9, 10},
         '\0'},
        {"high byte separator",
         "1\xB7"
         "2\xB7"
         "3\xB7"
         "4",
         {1, 2, 3, 4},
         '\xB7'},
        {"leading zeros", "0000000004294967295.00.01.0", {4294967295u, 0, 1, 0}, '.'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVersion4 version;
        ASSERT_TRUE(version.SetVersion(c.text));
        for (std::uint64_t i = 0; i < 4; ++i)
            EXPECT_EQ(version[i], c.values[i]);
        // Where char is signed, '\xB7' is negative and would not equal the returned byte without
        // the cast.
        EXPECT_EQ(version.GetSeparator(), static_cast<unsigned char>(c.separator));
    }
}

TEST(Version4Text, UnsignedValuesPrintUnsigned)
{
    // 2147483648 is the first value that would print with a minus sign if it went through a signed
    // int.
    EXPECT_EQ(CVersion4(4294967295u, 2147483648u, 0, 1).AsString(), "4294967295.2147483648.0.1");
    EXPECT_EQ(CVersion4(1, 2, 3, 4, '\n').AsString(), "1\n2\n3\n4");
}

TEST(Version4Text, TextFormReadsBack)
{
    for (const unsigned char separator : {'.', ',', '$', ' ', '\n', '\xFF', '~'})
    {
        // Shown as a number, because a line break or the byte 0xFF would not be readable in the
        // trace.
        SCOPED_TRACE(static_cast<int>(separator));
        const CVersion4 source(4294967295u, 0, 77, 123456, separator);
        CVersion4 copy;
        ASSERT_TRUE(copy.SetVersion(source.AsString()));
        EXPECT_TRUE(copy == source);
        // The same comparison with the text on the right, which has to be parsed first.
        EXPECT_TRUE(source == source.AsString());
    }
}

TEST(Version4Access, IndexOutOfRangeMessage)
{
    const CVersion4 version(1, 2, 3, 4);
    // 4 is the first index past the end. 2^32 would become 0, a good index, if it were cut to 32
    // bits before the check.
    for (const std::uint64_t index : {std::uint64_t{4}, std::uint64_t{1} << 32, ~std::uint64_t{0}})
    {
        try
        {
            (void)version[index];
            ADD_FAILURE() << "no exception for index " << index;
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_STREQ(error.what(), "Version element index out of range");
        }
    }
}

TEST(Version4Access, EmptyIgnoresTheSeparator)
{
    // A single character sets the separator and leaves the four numbers at zero, which is what
    // empty() looks at.
    EXPECT_TRUE(CVersion4('x').empty());
    EXPECT_TRUE(CVersion4(0, 0, 0, 0, '-').empty());
    EXPECT_FALSE(CVersion4(0, 0, 0, 1).empty());
    EXPECT_FALSE(CVersion4(1, 0, 0, 0).empty());
}

TEST(Version4Order, LexicographicOverTheValues)
{
    struct Case
    {
        const char* name;
        CVersion4 lower;
        CVersion4 higher;
    };
    // In the first three cases the later numbers are larger on the lower side, so the comparison
    // must stop at the first difference. In the last one, 2147483648 would be negative and sort
    // first as a signed int.
    const Case cases[] = {
        {"first decides", CVersion4(1, 9, 9, 9), CVersion4(2, 0, 0, 0)},
        {"second decides", CVersion4(1, 1, 9, 9), CVersion4(1, 2, 0, 0)},
        {"third decides", CVersion4(1, 1, 1, 9), CVersion4(1, 1, 2, 0)},
        {"fourth decides", CVersion4(1, 1, 1, 1), CVersion4(1, 1, 1, 2)},
        {"unsigned", CVersion4(2147483647u, 0, 0, 0), CVersion4(2147483648u, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.lower < c.higher);
        EXPECT_FALSE(c.higher < c.lower);
    }
    // The separators take no part.
    EXPECT_FALSE(CVersion4(1, 2, 3, 4, '.') < CVersion4(1, 2, 3, 4, ','));
    // False in both directions, so the two count as equivalent in the order.
    EXPECT_FALSE(CVersion4(1, 2, 3, 4, ',') < CVersion4(1, 2, 3, 4, '.'));
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        // A byte above 127 may be negative as char, and its shifted value would then index before
        // the digit table.
        const auto b = static_cast<unsigned char>(c);
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0xF]);
    }
    return hex;
}

// Generated texts near the accepted form: numbers of 1 to 11 digits and separators that are
// mostly, but not always, the same character; plus short random strings.
std::vector<std::string> CandidateTexts()
{
    // A fixed seed gives the same texts in each run, so a failure can be repeated. Plain
    // remainders are used because the results of the standard distributions differ between
    // libraries.
    std::mt19937 random(20240611u);
    const std::string separators = ".,$ \n-x0";
    const std::string alphabet = "0123456789..-$ \n";
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i)
    {
        std::string text;
        if (i % 3 == 2)
        {
            // 0 to 15 characters, so the empty text can occur as well.
            const int length = static_cast<int>(random() % 16);
            for (int k = 0; k < length; ++k)
                text.push_back(alphabet[random() % alphabet.size()]);
        }
        else
        {
            const char separator = separators[random() % separators.size()];
            // Two times out of three this is four numbers, otherwise three, four or five with
            // equal chance.
            const int numbers = 3 + static_cast<int>(random() % 3 == 0 ? random() % 3 : 1);
            for (int n = 0; n < numbers; ++n)
            {
                // No separator before the first number. One in ten of the others is drawn anew,
                // which mostly breaks the rule of equal separators.
                if (n != 0)
                    text.push_back(random() % 10 == 0 ? separators[random() % separators.size()]
                                                      : separator);
                // The largest accepted number has ten digits, so lengths of ten and eleven reach
                // values on the far side of the limit.
                const int digits = 1 + static_cast<int>(random() % 11);
                for (int d = 0; d < digits; ++d)
                    text.push_back(static_cast<char>('0' + random() % 10));
            }
        }
        texts.push_back(text);
    }
    return texts;
}

// Writes the texts to a file, lets the script judge them and compares its lines, one per text and
// in the same order, with what SetVersion does.
TEST(Version4Text, ParseAgreesWithPythonRe)
{
    const std::vector<std::string> texts = CandidateTexts();
    Orvane::Test::TempDir dir;
    std::ostringstream input;
    // Hex keeps each text on one line, even when it contains line breaks; an empty text becomes an
    // empty line.
    for (const std::string& text : texts)
        input << Hex(text) << '\n';
    Orvane::Test::WriteFile(dir.File("texts.hex"), input.str());

    // On bytes, \d takes only ASCII digits, re.S lets the separator be a line break, and fullmatch
    // refuses a trailing one. Separators are compared after the match, so only the first split
    // found counts: "10203040" is split with 2, 3 and 4 as separators and rejected, although zeros
    // would also divide it.
    const std::string script = R"(
import re, sys
pattern = re.compile(rb'(\d+)(.)(\d+)(.)(\d+)(.)(\d+)', re.S)
for line in open(sys.argv[1]):
    text = bytes.fromhex(line.strip())
    m = pattern.fullmatch(text)
    if m and m.group(2) == m.group(4) == m.group(6) and \
            all(int(m.group(g)) <= 4294967295 for g in (1, 3, 5, 7)):
        print('1', *(int(m.group(g)) for g in (1, 3, 5, 7)), m.group(2)[0])
    else:
        print('0')
)";
    const auto result =
        Orvane::Test::RunProcess({"/usr/bin/python3", "-c", script, dir.File("texts.hex")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    std::istringstream verdicts(result.out);
    int accepted = 0;
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(Hex(text));
        std::string line;
        // Stops if the script gave fewer lines than there are texts.
        ASSERT_TRUE(std::getline(verdicts, line));
        // '#' does not occur in the generated texts, so an unchanged version cannot be mistaken
        // for a parsed one.
        CVersion4 version(1, 1, 1, 1, '#');
        const bool ok = version.SetVersion(text);
        // Rebuilds the line the script prints: flag, four numbers and the separator as a byte
        // value.
        std::ostringstream expected;
        if (ok)
        {
            ++accepted;
            expected << "1 " << version.v1() << ' ' << version.v2() << ' ' << version.v3() << ' '
                     << version.v4() << ' ' << static_cast<int>(version.GetSeparator());
        }
        else
        {
            expected << "0";
            EXPECT_EQ(version.AsString(), "1#1#1#1");
        }
        EXPECT_EQ(line, expected.str());
    }
    // The generator must reach both outcomes for the comparison to mean something.
    EXPECT_GT(accepted, 300);
    // With 3000 texts, between 301 and 2699 have to be accepted.
    EXPECT_LT(accepted, static_cast<int>(texts.size()) - 300);
}

} // namespace
