// Tests of the arithmetic comparison clause and its parser: texts, errors, names, sums, checks.
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/core/NotificationChannelMessageReport.h"
#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicClauseConditional.h"
#include "orvane/logic/OrvnLogicClauseParserConditional.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/support/CapturedErrors.h"
#include "tests/support/Process.h"

// glibc's newlocale never frees its copy of LOCPATH, which the locale test sets to reach its own
// locales; LeakSanitizer reads this hook (exported, so that its runtime finds it) in sanitizer
// builds and leaves those blocks out. One definition per test executable.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // LeakSanitizer matches the pattern against the functions on a leaked block's allocation
    // stack; each suppression ends with a newline.
    return "leak:__argz_add_sep\n";
}

namespace
{

using Orvane::Test::CapturedErrors;
using Orvane::Utility::Logic::CLogicParameter;
using Orvane::Utility::Logic::CLogicParameterAnalysisStatus;
using Orvane::Utility::Logic::COrvnLogicClauseConditional;
using Orvane::Utility::Logic::COrvnLogicClauseParserConditional;
using Orvane::Utility::Logic::COrvnLogicCommandReferrals;
using Orvane::Utility::Logic::COrvnLogicCommandUpdateAnaName;
using Orvane::Utility::Logic::COrvnLogicDataProvider;
using Orvane::Utility::Logic::COrvnLogicOperation;
using Orvane::Utility::Logic::COrvnLogicParameter;
using Orvane::Utility::Logic::COrvnLogicTerm;
using Orvane::Utility::Logic::COrvnLogicValue;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
using TermPtr = boost::shared_ptr<COrvnLogicTerm>;

// The objects the provider handed out that are still alive.
int g_alive = 0;

// Counts itself in g_alive while it exists. The clause destroys operands through a base class
// pointer, so the count also shows that the derived destructor is reached. It is bound to the
// caller's double by reference and shows later changes of it.
class HandedStatistic : public CLogicParameter<double>
{
public:
    HandedStatistic(const std::string& name, double& value)
        : CLogicParameter<double>(name, value, 0x600000)
    {
        ++g_alive;
    }
    ~HandedStatistic() override { --g_alive; }
};

// The same counting parameter over a 32-bit integer: a type the parser does not accept as an
// operand.
class HandedLongStatistic : public CLogicParameter<std::int32_t>
{
public:
    HandedLongStatistic(const std::string& name, std::int32_t& value)
        : CLogicParameter<std::int32_t>(name, value, 0x600000)
    {
        ++g_alive;
    }
    ~HandedLongStatistic() override { --g_alive; }
};

// Has no alternative set, since the parser uses the parameter and discards the value handed over
// beside it; counting shows that it is really freed.
class HandedValue : public COrvnLogicValue
{
public:
    HandedValue() { ++g_alive; }
    ~HandedValue() override { --g_alive; }
};

// Binds each name to a double it owns; one name may be bound to a 32-bit integer instead.
class TestProvider : public COrvnLogicDataProvider
{
public:
    // For a name that is already present this writes into the existing double, so clauses parsed
    // earlier see the new number.
    void Set(const std::string& name, double value) { m_values[name] = value; }
    // An empty name stands for no integer parameter.
    void SetLongName(const std::string& name) { m_longName = name; }

    // The names a parser is built with. The integer name is kept apart from the map and has to be
    // added here, or the parser would not recognise it in a text.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : m_values)
        {
            names.insert(entry.first);
        }
        if (!m_longName.empty())
        {
            names.insert(m_longName);
        }
        return names;
    }
    // The names in the order they were asked for, over all the clauses parsed with this provider.
    const std::vector<std::string>& Asked() const { return m_asked; }

    // On success the caller owns the two new objects. For an unknown name the outputs are left
    // untouched.
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        // Recorded before the lookup, so a request that fails is listed too.
        m_asked.push_back(name);
        // The parser needs a parameter but no comparison value, so it always passes this same
        // text.
        EXPECT_EQ("0", valueText);
        // The integer name is tested first and wins over a double of the same name.
        if (!m_longName.empty() && name == m_longName)
        {
            parameter = new HandedLongStatistic(name, m_long);
            value = new HandedValue();
            ordered = true;
            return true;
        }
        const auto found = m_values.find(name);
        if (found == m_values.end())
        {
            return false;
        }
        parameter = new HandedStatistic(name, found->second);
        value = new HandedValue();
        ordered = true;
        return true;
    }

private:
    // Map nodes stay where they are, so bound parameters follow later changes.
    mutable std::map<std::string, double> m_values;
    // Mutable like the map, because the const GetParameterAndValue has to bind parameters to these
    // variables through non-const references.
    mutable std::int32_t m_long = 0;
    std::string m_longName;
    mutable std::vector<std::string> m_asked;
};

std::string Text(const COrvnLogicTerm& term)
{
    std::string text;
    term.GetString(text);
    return text;
}

// An empty entity is enough, since the operands read their bound variables and constants.
bool Truth(const COrvnLogicTerm& term)
{
    boost::any entity;
    return term.Evaluate(entity);
}

// Shared ground of the clause tests: a provider with four doubles, helpers that parse a text, and
// a count of handed-over objects that is checked after each test.
class LogicClauseConditional : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter is global, so it is reset here; otherwise a leak in one test would make the
        // following ones fail too.
        g_alive = 0;
        // The numbers are chosen so that a + b - c equals d exactly (1 + 2 - 0.5 = 2.5), which
        // puts comparisons right on their bound.
        m_provider.Set("a", 1.0);
        m_provider.Set("b", 2.0);
        m_provider.Set("c", 0.5);
        m_provider.Set("d", 2.5);
    }

    // Runs after the locals of the test body are destroyed, so clauses held there must have
    // released their operands by now.
    void TearDown() override { EXPECT_EQ(0, g_alive) << "handed objects outlived the test"; }

    // The clause for `text`, with the provider's names unless others are given.
    TermPtr Parse(const std::string& text, CString& error)
    {
        // The parser ends with this call while the clause lives on. The clause's parameters are
        // bound to doubles inside m_provider, so it is the provider that has to outlive the
        // clause.
        const COrvnLogicClauseParserConditional parser(m_provider, m_provider.Names());
        return parser.ParseLogicClause(CString(text), error);
    }

    // Expects success and an untouched error text. A failure is recorded without ending the test,
    // and the null clause is returned, so callers assert on the result before they dereference it.
    TermPtr ParseOk(const std::string& text)
    {
        CString error("untouched");
        TermPtr clause = Parse(text, error);
        EXPECT_TRUE(clause) << text << ": " << error.ToStdString();
        EXPECT_EQ("untouched", error.ToStdString());
        return clause;
    }

    TestProvider m_provider;
};

TEST_F(LogicClauseConditional, AcceptedTextsRenderAndEvaluate)
{
    // a = 1, b = 2, c = 0.5, d = 2.5
    const struct
    {
        // A leading plus vanishes in the rendering while a leading minus stays. A dot needs digits
        // on neither side, and "." alone is 0. Tabs and line breaks separate operands as blanks
        // do.
        const char* text;
        // Numbers are shown with two decimals but compared unrounded: 2.24999 appears as 2.25, and
        // yet 1.25 + 1 > 2.24999 is true, which it would not be for 2.25.
        const char* rendering;
        bool truth;
    } cases[] = {
        {"a + b - c < d", "[a + b - c < d]", false},
        {"a + b - c = d", "[a + b - c = d]", true},
        {"a + b > d", "[a + b > d]", true},
        {"- a < - 2", "[- a < - 2.00]", false},
        {"- a > - 2", "[- a > - 2.00]", true},
        {"+ a = 1", "[a = 1.00]", true},
        {".5 = c", "[0.50 = c]", true},
        {"5. > d", "[5.00 > d]", true},
        {". < c", "[0.00 < c]", true},
        {"1.25 + a > 2.24999", "[1.25 + a > 2.25]", true},
        {"  a\t<\r\nb \n", "[a < b]", true},
        {"c + c - a = 0", "[c + c - a = 0.00]", true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.text);
        const TermPtr clause = ParseOk(testCase.text);
        ASSERT_TRUE(clause);
        // The parser returns the base type; the cast confirms that a comparison clause is behind
        // it.
        EXPECT_NE(nullptr, dynamic_cast<COrvnLogicClauseConditional*>(clause.get()));
        EXPECT_EQ(testCase.rendering, Text(*clause));
        EXPECT_EQ(testCase.truth, Truth(*clause));
    }
}

TEST_F(LogicClauseConditional, MalformedTextsGiveTheErrorText)
{
    // Signs and comparisons need white space on both sides, exactly one comparison with an operand
    // on each side is required, and two operands need a sign between them. "<=", "==" and "%" are
    // no operators, numbers have neither exponent nor hexadecimal form nor a second dot, and "ab",
    // "A" and "e" are not among the names.
    const char* const texts[] = {
        "a<b",      "a +b",      "-2 < a",          "a < b < c",       "< a",     "a <",
        "",         " \t\r\n",   "a + + b",         "a <= b",          "a == b",  "1..2",
        "1..2 < a", "a < 1.2.3", "a - < b",         "a < b +",         "a b < c", "a < b c",
        "ab < c",   "A < b",     "e < a",           "a < -",           "= a",     "a = b = c",
        "1e3 < a",  "0x1 < a",   "#####0##### < a", "a < #####0#####", "+",       "a % b < c",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        CString error("before");
        EXPECT_FALSE(Parse(text, error));
        // The error repeats the text as it was given, white space included, and replaces what was
        // in the output before.
        EXPECT_EQ(std::string("Error: ") + text, error.ToStdString());
        // A text such as "a < b +" fails although it contains valid names, so parameters that were
        // already handed over have to be released on this path.
        EXPECT_EQ(0, g_alive);
    }
}

TEST_F(LogicClauseConditional, ErrorTextKeepsFormatCharacters)
{
    CString error;
    // The user's text has to reach the message as data: used as a format, "%n" would write to
    // memory and "%s" would read an argument that does not exist.
    EXPECT_FALSE(Parse("a < %s%n%d", error));
    EXPECT_EQ("Error: a < %s%n%d", error.ToStdString());
}

TEST_F(LogicClauseConditional, NamesWithSpacesAndPrefixesAreOneOperandEach)
{
    m_provider.Set("Flow A::Count Inside", 4.0);
    m_provider.Set("Flow", 10.0);
    m_provider.Set("Flow A", 20.0);

    const TermPtr multiWord = ParseOk("Flow A::Count Inside > 3");
    ASSERT_TRUE(multiWord);
    EXPECT_EQ("[Flow A::Count Inside > 3.00]", Text(*multiWord));
    EXPECT_TRUE(Truth(*multiWord));

    // "Flow A" begins with "Flow" and a space: the longer name is replaced first.
    const TermPtr both = ParseOk("Flow A - Flow = 10");
    ASSERT_TRUE(both);
    EXPECT_EQ("[Flow A - Flow = 10.00]", Text(*both));
    EXPECT_TRUE(Truth(*both));

    // The first clause asks for its one long name and not for "Flow A" or "Flow", which are parts
    // of it. The second asks for the longer name before the shorter. Names that do not occur in a
    // text are never asked for.
    const std::vector<std::string> expected = {"Flow A::Count Inside", "Flow A", "Flow"};
    EXPECT_EQ(expected, m_provider.Asked());
}

TEST_F(LogicClauseConditional, NamesMatchCaseSensitively)
{
    m_provider.Set("Speed", 1.0);
    CString error;
    EXPECT_FALSE(Parse("speed > 1", error));
    EXPECT_EQ("Error: speed > 1", error.ToStdString());
    EXPECT_TRUE(ParseOk("Speed = 1"));
}

// An empty text is found at every position of a string, so an empty name has to be left out of the
// replacement; the clause then parses as usual and just "a" is asked for.
TEST_F(LogicClauseConditional, EmptyNameIsNeverReplacedNorOffered)
{
    m_provider.Set("", 7.0);
    const TermPtr clause = ParseOk("a + 2 = 3");
    ASSERT_TRUE(clause);
    EXPECT_EQ("[a + 2.00 = 3.00]", Text(*clause));
    EXPECT_TRUE(Truth(*clause));
    const std::vector<std::string> expected = {"a"};
    EXPECT_EQ(expected, m_provider.Asked());
}

// Even with parameters called "+" and "-" the signs stay operators; taken as names, they would
// leave operands side by side without a sign between them.
TEST_F(LogicClauseConditional, SignNamesStaySigns)
{
    m_provider.Set("+", 100.0);
    m_provider.Set("-", 100.0);
    const TermPtr clause = ParseOk("a - b < + c");
    ASSERT_TRUE(clause);
    EXPECT_EQ("[a - b < c]", Text(*clause));
}

TEST_F(LogicClauseConditional, MarkersWrittenAreNotReplacedAgain)
{
    // Twelve names of falling lengths: "1" is the last (index 11), and "bbbbbbbbbbb" and "kk"
    // get the indices 1 and 10, whose markers contain a "1".
    TestProvider provider;
    for (int i = 0; i < 11; ++i)
    {
        // Gives names of 12 down to 2 equal letters: i = 0 is twelve times "a" with the value 0, i
        // = 1 eleven times "b" with 1, and i = 10 is "kk" with 10.
        provider.Set(std::string(static_cast<std::size_t>(12 - i), static_cast<char>('a' + i)),
                     static_cast<double>(i));
    }
    provider.Set("1", 0.5);
    // This name is the very character the markers are built from, so a second pass over a text
    // that already holds markers would break them.
    provider.Set("#", 0.25);
    // Uses its own provider, so that the one-letter names of the fixture do not join the list and
    // shift the indices.
    const COrvnLogicClauseParserConditional parser(provider, provider.Names());

    const struct
    {
        // In the second row 0.5 + 0.25 is 0.75, which is above 0.7. In the third, twelve times "a"
        // is 0 and equals 0.25 - 0.25.
        const char* text;
        const char* rendering;
        bool truth;
    } cases[] = {
        // 1 + 10 - 0.5 = 10.5; a number with a "1" in it would hold the name "1".
        {"bbbbbbbbbbb + kk - 1 = 0.5 + 0.5 + 9.5", "[bbbbbbbbbbb + kk - 1 = 0.50 + 0.50 + 9.50]",
         true},
        {"1 + # > 0.7", "[1 + # > 0.70]", true},
        {"aaaaaaaaaaaa = # - #", "[aaaaaaaaaaaa = # - #]", true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.text);
        CString error;
        const TermPtr clause = parser.ParseLogicClause(CString(testCase.text), error);
        ASSERT_TRUE(clause) << error.ToStdString();
        EXPECT_EQ(testCase.rendering, Text(*clause));
        EXPECT_EQ(testCase.truth, Truth(*clause));
    }
}

TEST_F(LogicClauseConditional, TextHoldingAMarkerIsRefused)
{
    // Without the refusal "#####0#####" would stand for the longest name.
    CString error;
    EXPECT_FALSE(Parse("#####0##### < 1", error));
    EXPECT_EQ("Error: #####0##### < 1", error.ToStdString());
    // Five number signs in a row are enough for the refusal, even without an index and a closing
    // half.
    EXPECT_FALSE(Parse("a < x#####y", error));
    EXPECT_EQ("Error: a < x#####y", error.ToStdString());
    // The refusal comes before any name is looked up, although the second text contains the known
    // name "a".
    EXPECT_TRUE(m_provider.Asked().empty());
}

// An integer parameter is treated as an error of the program and not of the text: the exception
// leaves the parser, the error output keeps its old content, and the objects handed over until
// then are freed during unwinding.
TEST_F(LogicClauseConditional, ParameterOfAnotherTypeRaisesBadCastAndLeaksNothing)
{
    m_provider.SetLongName("Flow::Count");
    CString error("before");
    EXPECT_THROW(Parse("a + Flow::Count < 3", error), std::bad_cast);
    EXPECT_EQ(0, g_alive);
    EXPECT_EQ("before", error.ToStdString());
}

TEST_F(LogicClauseConditional, HandedObjectsAreOwnedByTheClause)
{
    {
        const TermPtr clause = ParseOk("a + b < c - d");
        ASSERT_TRUE(clause);
        // The values handed over beside the parameters are gone; the four parameters are held.
        EXPECT_EQ(4, g_alive);
    }
    // The block above has destroyed the clause, and the parameters must have gone with it.
    EXPECT_EQ(0, g_alive);
}

// Makes de_DE (decimal comma) the C and the C++ global locale while it lives.
class ScopedCommaLocale
{
public:
    // With a null argument setlocale merely reports the current name. The name is copied into a
    // string because a later setlocale call may overwrite the returned buffer. m_oldGlobal is
    // default-constructed and so captures the global C++ locale before the body changes it.
    ScopedCommaLocale() : m_oldC(std::setlocale(LC_ALL, nullptr))
    {
        m_set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (m_set)
        {
            // Done just when the C library knows the locale, since constructing a std::locale from
            // an unknown name throws.
            std::locale::global(std::locale("de_DE.UTF-8"));
        }
    }
    ~ScopedCommaLocale()
    {
        // Setting a named global C++ locale also sets the C locale, so the C locale is restored
        // last and ends with the name saved at the start.
        std::locale::global(m_oldGlobal);
        std::setlocale(LC_ALL, m_oldC.c_str());
    }
    // A copy would restore the locales a second time, at the end of its own life.
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool IsSet() const { return m_set; }

private:
    std::string m_oldC;
    std::locale m_oldGlobal;
    bool m_set = false;
};

TEST_F(LogicClauseConditional, NumbersIgnoreTheLocale)
{
    const std::string folder = std::string(ORVANE_BINARY_DIR) + "/test-locales";
    // Prepares the locales in the build folder, so that the test does not depend on those
    // installed. LOCPATH is set before the first use of the locale, because the C library searches
    // there when it opens one.
    const Orvane::Test::ProcessResult prepared = Orvane::Test::RunProcess(
        {std::string(ORVANE_SOURCE_DIR) + "/scripts/setup-locales", folder});
    if (prepared.exitCode != 0)
    {
        GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are missing";
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    m_provider.Set("x", 2.5);
    CString error;
    TermPtr clause;
    TermPtr comma;
    {
        // The block limits the comma locale to the two parses; the clause is evaluated and
        // rendered after the old locales are back.
        const ScopedCommaLocale locale;
        ASSERT_TRUE(locale.IsSet());
        clause = Parse("x = 2.5", error);
        // "2,5" must be refused even where the comma is the decimal sign, so that a saved
        // condition means the same on every machine.
        comma = Parse("x = 2,5", error);
    }

    ASSERT_TRUE(clause);
    EXPECT_TRUE(Truth(*clause));
    EXPECT_EQ("[x = 2.50]", Text(*clause));
    EXPECT_FALSE(comma);
    EXPECT_EQ("Error: x = 2,5", error.ToStdString());
}

// A number too large for a double is accepted and still compares greater than 1. One too small,
// here 1e-401 against a smallest positive double of about 5e-324, becomes 0 and equals 0. Neither
// is a syntax error.
TEST_F(LogicClauseConditional, NumbersBeyondTheRangeOfADouble)
{
    const std::string huge(400, '9');
    const TermPtr big = ParseOk(huge + " > a");
    ASSERT_TRUE(big);
    EXPECT_TRUE(Truth(*big));
    const TermPtr tiny = ParseOk("0." + std::string(400, '0') + "1 = 0");
    ASSERT_TRUE(tiny);
    EXPECT_TRUE(Truth(*tiny));
}

TEST_F(LogicClauseConditional, EvaluateComparesTheSums)
{
    // a + b = 3 on both sides.
    const struct
    {
        const char* text;
        // 1 + 2 gives exactly 3, so equality alone holds, and the order of operands and sides does
        // not matter.
        bool truth;
    } cases[] = {
        {"a + b = 3", true},
        {"a + b < 3", false},
        {"a + b > 3", false},
        {"3 = b + a", true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.text);
        const TermPtr clause = ParseOk(testCase.text);
        ASSERT_TRUE(clause);
        EXPECT_EQ(testCase.truth, Truth(*clause));
    }
}

// Follows the IEEE rules: a NaN makes a sum NaN, and no comparison with it holds, not even "n =
// n".
TEST_F(LogicClauseConditional, NotANumberIsFalseForEveryComparison)
{
    m_provider.Set("n", std::numeric_limits<double>::quiet_NaN());
    for (const char* text : {"n < 1", "n > 1", "n = 1", "a < n", "a + n > 0", "n = n"})
    {
        SCOPED_TRACE(text);
        const TermPtr clause = ParseOk(text);
        ASSERT_TRUE(clause);
        EXPECT_FALSE(Truth(*clause));
    }
}

TEST_F(LogicClauseConditional, BoundVariableChangeShows)
{
    const TermPtr clause = ParseOk("a < 2");
    ASSERT_TRUE(clause);
    EXPECT_TRUE(Truth(*clause));
    // Writes into the double the clause is bound to: 1 < 2 was true, and 3 < 2 is false without
    // parsing again.
    m_provider.Set("a", 3.0);
    EXPECT_FALSE(Truth(*clause));
}

TEST_F(LogicClauseConditional, ClauseWithoutComparisonComparesForEquality)
{
    COrvnLogicClauseConditional clause;
    EXPECT_EQ("[]", Text(clause));
    // A side without operands sums to 0, and a missing comparison counts as equality, so the empty
    // clause compares 0 = 0.
    EXPECT_TRUE(Truth(clause));
    // A null operand is ignored; the rendering further down shows just the number. The flag true
    // selects the left side.
    clause.PushOperand(nullptr, true);
    auto* value = new COrvnLogicValue();
    value->SetValue(new double(1.0));
    clause.PushOperand(value, true);
    EXPECT_EQ("[1.00]", Text(clause));
    // Now 1 = 0 is compared, which is false; with Greater set below, 1 > 0 is true.
    EXPECT_FALSE(Truth(clause));
    clause.SetOperation(boost::make_shared<COrvnLogicOperation>(COrvnLogicOperation::Greater));
    EXPECT_EQ("[1.00 > ]", Text(clause));
    EXPECT_TRUE(Truth(clause));
}

// The one analysis the quality check can find. "Gone" and "Lost" have no status of their own, so
// parameters that name them are reported.
CLogicParameterAnalysisStatus EnabledFlow()
{
    CLogicParameterAnalysisStatus status;
    status.m_analysisName = "Flow";
    status.m_enabled = true;
    status.m_standardStatistics = 0x1; // Count Inside
    return status;
}

TEST_F(LogicClauseConditional, QualityCheckForwardsToEveryOperand)
{
    m_provider.Set("Flow::Count Inside", 1.0);
    m_provider.Set("Gone::Count Inside", 1.0);
    m_provider.Set("Lost::Egress", 1.0);
    const TermPtr clause = ParseOk("Gone::Count Inside + 2 - Flow::Count Inside < Lost::Egress");
    ASSERT_TRUE(clause);

    // The action starts at a value other than 0, so that the last expectation proves that
    // reporting has reset it.
    const auto reference = boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(std::string("condition")), "Gate 3",
        static_cast<CNotificationChannelMessageQARef::Action>(7));
    std::vector<CLogicParameterAnalysisStatus> statuses = {EnabledFlow()};

    // Has to exist before the check runs, to catch the messages it posts.
    const CapturedErrors errors;
    // The result stays 0 although two operands have findings; those travel through the error
    // channel.
    EXPECT_EQ(0, clause->QA(reference, statuses));
    const auto messages = errors.Messages();
    // One message per missing analysis, in the order of the operands from left to right. The
    // constant 2 and the parameter of the enabled analysis cause none.
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Gate 3 has a condition that uses missing analysis Gone", messages[0].GetText());
    EXPECT_EQ("Gate 3 has a condition that uses missing analysis Lost", messages[1].GetText());
    for (const auto& message : messages)
    {
        // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
        // source shows up as a failed assertion.
        const auto* source = boost::any_cast<boost::shared_ptr<CNotificationChannelMessageQARef>>(
            &message.GetSource());
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(reference.get(), source->get());
    }
    EXPECT_EQ(0u, static_cast<std::uint32_t>(reference->GetAction()));
}

TEST_F(LogicClauseConditional, CommandsReachOnlyStatisticsOfDoubles)
{
    m_provider.Set("Flow::Count Inside", 1.0);
    const TermPtr parsed = ParseOk("Flow::Count Inside + 2 < a");
    ASSERT_TRUE(parsed);
    auto& clause = dynamic_cast<COrvnLogicClauseConditional&>(*parsed);
    std::int32_t bound = 5;
    // The integer operand is pushed by hand, because the parser would raise bad_cast for it. The
    // flag false puts it on the right side.
    clause.PushOperand(new CLogicParameter<std::int32_t>("Flow::Egress", bound, 0), false);
    EXPECT_EQ("[Flow::Count Inside + 2.00 < a + Flow::Egress]", Text(clause));

    const CString oldName("Flow");
    const CString newName("Pipe");
    COrvnLogicCommandUpdateAnaName rename(oldName, newName,
                                          COrvnLogicCommandUpdateAnaName::UpdateAnalysis);
    // Of the two "Flow" parameters the one over a double is renamed, while the integer one keeps
    // its name.
    clause.HandleCommand(rename);
    EXPECT_EQ("[Pipe::Count Inside + 2.00 < a + Flow::Egress]", Text(clause));

    const CString egress("Egress");
    COrvnLogicCommandReferrals toEgress(egress, COrvnLogicCommandReferrals::ReferenceStatistic);
    clause.HandleCommand(toEgress);
    // "Egress" occurs just in the integer operand, so the negative answer shows that the command
    // did not reach it.
    EXPECT_FALSE(toEgress.IsReferring());

    // Written in lower case, to show that the lookup finds the renamed "Pipe" without regard to
    // letter case.
    const CString pipe("pipe");
    COrvnLogicCommandReferrals toPipe(pipe, COrvnLogicCommandReferrals::ReferenceAnalysis);
    clause.HandleCommand(toPipe);
    EXPECT_TRUE(toPipe.IsReferring());
}

TEST_F(LogicClauseConditional, NamedSourceAndMetricMatchWholeParts)
{
    m_provider.Set("Flow A::Count Inside", 1.0);
    m_provider.Set("Smoke B::Heat::Area", 1.0);
    m_provider.Set("Plain", 1.0);
    const TermPtr parsed = ParseOk("Flow A::Count Inside + 2 > Smoke B::Heat::Area - Plain");
    ASSERT_TRUE(parsed);
    auto& clause = dynamic_cast<COrvnLogicClauseConditional&>(*parsed);
    std::int32_t bound = 0;
    // An integer operand again: neither its source "Other" nor its metric "Egress" may be found
    // below.
    clause.PushOperand(new CLogicParameter<std::int32_t>("Other::Egress", bound, 0), true);

    const struct
    {
        // A name is divided at its first "::". "Smoke B::Heat::Area" therefore has the source
        // "Smoke B", and its metric is found as "Heat::Area" or by its first part "Heat", but not
        // as "Area". "Plain" has no separator and so yields neither. Letter case is ignored, but
        // parts of words such as "Flow" or "Count" do not match.
        const char* text;
        bool source;
        bool metric;
    } cases[] = {
        {"Flow A", true, false},       {"flow a", true, false},       {"FLOW A", true, false},
        {"Flow", false, false},        {"Flow A::", false, false},    {"Smoke B", true, false},
        {"Plain", false, false},       {"Other", false, false},       {"", false, false},
        {"Count Inside", false, true}, {"count inside", false, true}, {"Count", false, false},
        {"Inside", false, false},      {"Heat", false, true},         {"HEAT", false, true},
        {"Heat::Area", false, true},   {"heat::area", false, true},   {"Heat::", false, false},
        {"Area", false, false},        {"Egress", false, false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(testCase.source, clause.IsUsingNamedParameterSource(testCase.text));
        EXPECT_EQ(testCase.metric, clause.IsUsingNamedMetric(testCase.text));
    }
}

TEST_F(LogicClauseConditional, CopiesAreDeep)
{
    m_provider.Set("Flow::Count Inside", 1.0);
    const TermPtr parsed = ParseOk("- Flow::Count Inside + 2 < a");
    ASSERT_TRUE(parsed);
    const auto& original = dynamic_cast<const COrvnLogicClauseConditional&>(*parsed);
    const std::string text = Text(original);

    // Clone hands over a new object that the caller owns.
    const std::unique_ptr<COrvnLogicClauseConditional> clone(original.Clone());
    COrvnLogicClauseConditional copy(original);
    COrvnLogicClauseConditional assigned;
    assigned = original;
    const COrvnLogicClauseConditional& self = assigned;
    // Self-assignment through a reference; the operands must survive it, which the loop checks by
    // the text of `assigned`.
    assigned = self;

    const CString oldName("Flow");
    const CString newName("Pipe");
    COrvnLogicCommandUpdateAnaName rename(oldName, newName,
                                          COrvnLogicCommandUpdateAnaName::UpdateAnalysis);
    // Each target must show the old text before its own rename, so the copies share operands
    // neither with the original nor with one another. Sharing would let the rename of the first
    // one show in the next.
    for (COrvnLogicClauseConditional* target : {clone.get(), &copy, &assigned})
    {
        EXPECT_EQ(text, Text(*target));
        EXPECT_EQ(Truth(original), Truth(*target));
        target->HandleCommand(rename);
        EXPECT_EQ("[- Pipe::Count Inside + 2.00 < a]", Text(*target));
        EXPECT_EQ(text, Text(original));
    }
}

TEST_F(LogicClauseConditional, ParserCopyKeepsProviderAndNames)
{
    const COrvnLogicClauseParserConditional parser(m_provider, m_provider.Names());
    // The copy has to carry both the provider and the names: without the names the text would not
    // parse, and without the provider there would be nothing to bind a and b to.
    const COrvnLogicClauseParserConditional copy(parser);
    CString error;
    const TermPtr clause = copy.ParseLogicClause(CString("a + b = 3"), error);
    ASSERT_TRUE(clause);
    EXPECT_TRUE(Truth(*clause));
    // The same parser serves many clauses.
    EXPECT_TRUE(copy.ParseLogicClause(CString("c < d"), error));
}

} // namespace
