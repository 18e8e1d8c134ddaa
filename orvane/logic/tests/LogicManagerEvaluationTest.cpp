// Tests of the logic manager's reverse-Polish order, evaluation, quality check and commands,
// including the repair of a condition after a delete command.
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/LogicFilterTypeInfoEx.h"
#include "orvane/logic/OrvnLogicBracket.h"
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicClauseParser.h"
#include "orvane/logic/OrvnLogicClauseParserEntityFilter.h"
#include "orvane/logic/OrvnLogicCommandDeleteAnaName.h"
#include "orvane/logic/OrvnLogicCommandReferrals.h"
#include "orvane/logic/OrvnLogicCommandUpdateAnaName.h"
#include "orvane/logic/OrvnLogicConstant.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicOperator.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/platform/CString.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CapturedErrors.h"
#include "Process.h"
#include "TempDir.h"

namespace
{

using namespace Orvane::Utility::Logic;
using Orvane::Test::CapturedErrors;
using Orvane::Utility::Notification::CNotificationChannelManager;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;
using Orvane::Utility::Notification::NotificationChannelErrorLevels;
using TermPtr = boost::shared_ptr<COrvnLogicTerm>;

// What the test clauses saw, in order.
std::vector<std::string> s_calls;
// Goes up by one at each TestClause::Evaluate call and is never lowered, so a test that reads it
// must set it to 0 just before evaluating.
int s_evaluations = 0;

// A clause named by its text. It uses its name as parameter source and "<name>.m" as metric;
// a name "p<k>" is true when bit k of the entity (a std::uint32_t) is set, any other is false.
// Its check posts as many error reports as it was given findings, and answers 7.
class TestClause : public COrvnLogicClause
{
public:
    explicit TestClause(const std::string& name, int findings = 0)
        : m_name(name), m_findings(findings)
    {
    }

    const std::string& Name() const { return m_name; }

    void GetString(std::string& text) const override { text += "[ " + m_name + " ]"; }
    TestClause* Clone() const override { return new TestClause(*this); }
    bool Evaluate(boost::any& entity) const override
    {
        // Counted before the name and the entity are looked at, so a clause that can only be false
        // counts as well.
        ++s_evaluations;
        // any_cast through a pointer gives null instead of throwing when the entity holds another
        // type. The type must match exactly: a plain int would not do.
        const auto* mask = boost::any_cast<std::uint32_t>(&entity);
        if (mask == nullptr || m_name.size() != 2 || m_name[0] != 'p')
            return false;
        // The digit of the name is the bit number. With mask 4, "p2" gives (4 >> 2) & 1 = 1, so
        // true, while "p1" gives (4 >> 1) & 1 = 0.
        return ((*mask >> (m_name[1] - '0')) & 1u) != 0;
    }
    int QA(boost::shared_ptr<CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override
    {
        std::ostringstream call;
        // Writes down the addresses of both arguments, so that a test can tell whether the manager
        // passed its own objects on and not copies.
        call << "QA " << m_name << " " << reference.get() << " " << &statuses;
        s_calls.push_back(call.str());
        for (int i = 0; i < m_findings; ++i)
            CNotificationChannelManager::ProcessMessage(
                reference->GetObjectName(), m_name + " finding " + std::to_string(i),
                NotificationChannelErrorLevels::Error,
                Orvane::Utility::Notification::MessageFormatText, boost::any(reference), __LINE__,
                __FILE__, "TestClause::QA");
        // Differs from 0 on purpose of the check: a manager that passed on or added up the answers
        // of its clauses could not return the 0 the test expects.
        return 7;
    }
    void HandleCommand(COrvnLogicCommand& command) override
    {
        // Tells the kinds apart by their dynamic type. A plain command, and a delete too if one
        // ever came here, would be logged as "other".
        const char* kind = dynamic_cast<COrvnLogicCommandUpdateAnaName*>(&command) ? "rename"
                           : dynamic_cast<COrvnLogicCommandReferrals*>(&command)   ? "query"
                                                                                   : "other";
        s_calls.push_back(std::string(kind) + " " + m_name);
    }
    // An exact comparison, letter case included, so deleting "x" leaves a clause named "X" alone.
    bool IsUsingNamedParameterSource(const std::string& name) override { return name == m_name; }
    bool IsUsingNamedMetric(const std::string& name) override { return name == m_name + ".m"; }

private:
    std::string m_name;
    int m_findings;
};

// Builds a test clause from the clause text without its blanks; a trailing "!<n>" gives it n
// findings.
class TestClauseParser : public COrvnLogicClauseParser
{
public:
    TermPtr ParseLogicClause(const CString& text, CString&) const override
    {
        std::string name;
        // Extraction skips leading blanks and stops at the next one, so " A!2 " yields "A!2". Only
        // the first word of the clause text counts.
        std::istringstream(text.ToStdString()) >> name;
        int findings = 0;
        const std::size_t bang = name.find('!');
        if (bang != std::string::npos)
        {
            // Read before the name is cut, because the cut drops the digits: "A!2" gives 2
            // findings and then the name "A". stoi throws when no number follows the mark.
            findings = std::stoi(name.substr(bang + 1));
            name.resize(bang);
        }
        return boost::make_shared<TestClause>(name, findings);
    }
};

COrvnLogicManager& Manager()
{
    return *COrvnLogicManager::GetInstance();
}

TermVector Parse(const std::string& text)
{
    const TestClauseParser parser;
    TermVector terms;
    CString error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failed parse the caller goes on with whatever terms there are.
    EXPECT_TRUE(COrvnLogicManager::String2Filter(parser, terms, CString(text), error))
        << "\"" << text << "\": " << error.ToStdString();
    return terms;
}

TermVector Rpn(const TermVector& infix)
{
    TermVector rpn;
    Manager().Convert2RPN(infix, rpn);
    return rpn;
}

bool Evaluate(const TermVector& rpn, std::uint32_t mask = 0)
{
    // The entity must hold exactly a std::uint32_t, as TestClause casts to that type. The default
    // mask 0 makes the clauses "p0" to "p9" false.
    boost::any entity(mask);
    return Manager().Evaluate(rpn, entity);
}

// The terms as words: clause names, TRUE, FALSE, AND, OR, NOT, "(", ")" and END.
std::string Words(const TermVector& terms)
{
    std::string words;
    for (const TermPtr& term : terms)
    {
        std::string word;
        // Clauses are asked first, for their bare name; their GetString would add the square
        // brackets, which the expected word lists leave out.
        if (const auto* clause = dynamic_cast<const TestClause*>(term.get()))
            word = clause->Name();
        else if (dynamic_cast<const COrvnLogicDummyTerm*>(term.get()))
            word = "END";
        else
        {
            std::string text;
            term->GetString(text);
            // Dropping white space and letter case keeps the expected lists independent of how
            // operators and constants are laid out when written, such as "Not" against "NOT".
            for (char c : text)
                if (!std::isspace(static_cast<unsigned char>(c)))
                    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

// Whether the reverse-Polish list leaves exactly one value without an operator going short.
bool IsBalanced(TermVector& rpn)
{
    // The height the value stack would have. For "A B NOT AND" it runs 1, 2, 2, 1, so the list is
    // balanced; for "A AND" the operator finds only one value and the answer is false.
    int depth = 0;
    for (const TermPtr& term : rpn)
    {
        switch (term->GetOperation())
        {
        case COrvnLogicOperationTypes::And:
        case COrvnLogicOperationTypes::Or:
            if (depth < 2)
                return false;
            // Two values are taken and one is put back, hence one less. A NOT takes one and puts
            // one back, so it leaves the height alone.
            --depth;
            break;
        case COrvnLogicOperationTypes::Not:
            if (depth < 1)
                return false;
            break;
        default:
            // Whatever is not one of the three operators counts as a value. A bracket or end
            // marker left in the list would therefore push the final height off 1.
            ++depth;
        }
    }
    // An empty list ends at 0 and is not balanced, so callers have to deal with it beforehand.
    return depth == 1;
}

// Reverse-Polish order -------------------------------------------------------------------------

struct RpnCase
{
    const char* text;
    const char* rpn;
    bool value;
};

TEST(LogicManagerEvaluation, ConvertsToReversePolishOrderAndEvaluates)
{
    // The cases pin that NOT binds tighter than AND, and AND tighter than OR. "TRUE OR FALSE AND
    // FALSE" puts the AND out first: FALSE AND FALSE is false, then TRUE OR false is true. The
    // other grouping would give false. Equal operators go from left to right. Clauses such as "c"
    // or "A" have no "p<k>" name and are false.
    const RpnCase cases[] = {
        {"TRUE AND FALSE OR TRUE", "TRUE FALSE AND TRUE OR", true},
        {"TRUE AND ( FALSE OR TRUE )", "TRUE FALSE TRUE OR AND", true},
        {"NOT TRUE AND FALSE", "TRUE NOT FALSE AND", false},
        {"NOT NOT TRUE", "TRUE NOT NOT", true},
        {"NOT NOT NOT TRUE", "TRUE NOT NOT NOT", false},
        {"TRUE AND FALSE AND TRUE", "TRUE FALSE AND TRUE AND", false},
        {"FALSE OR TRUE OR FALSE", "FALSE TRUE OR FALSE OR", true},
        {"NOT ( NOT [ c ] )", "c NOT NOT", false},
        {"[ A ] AND NOT NOT [ B ]", "A B NOT NOT AND", false},
        {"FALSE AND ( ( FALSE ) ) OR TRUE", "FALSE FALSE AND TRUE OR", true},
        {"( ( TRUE OR FALSE ) ) AND FALSE", "TRUE FALSE OR FALSE AND", false},
        {"NOT ( ( FALSE ) ) AND ( TRUE )", "FALSE NOT TRUE AND", true},
        {"TRUE OR FALSE AND FALSE", "TRUE FALSE FALSE AND OR", true},
    };
    for (const RpnCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const TermVector infix = Parse(c.text);
        const TermVector rpn = Rpn(infix);
        // Order and value are checked apart, since a wrong order can still give the right value,
        // as with "TRUE AND FALSE AND TRUE".
        EXPECT_EQ(Words(rpn), c.rpn);
        EXPECT_EQ(Evaluate(rpn), c.value);
        // The reverse-Polish list shares its terms with the written one.
        for (const TermPtr& term : rpn)
            EXPECT_NE(std::find(infix.begin(), infix.end(), term), infix.end());
    }
}

TEST(LogicManagerEvaluation, WithoutItsEndMarkerAListLosesWhatStillWaits)
{
    TermVector infix = Parse("TRUE AND FALSE");
    ASSERT_EQ(Words(infix), "TRUE AND FALSE END");
    // With the marker gone, the last operand FALSE and the AND are both still held back when the
    // list ends, and only TRUE has been put out. A list must keep its marker until it is
    // converted.
    infix.pop_back();
    EXPECT_EQ(Words(Rpn(infix)), "TRUE");
}

TEST(LogicManagerEvaluation, ConversionReplacesWhatTheOutputHeld)
{
    // The output starts out holding FALSE and an end marker. Had the conversion appended to it,
    // the words would be "FALSE END TRUE".
    TermVector rpn = Parse("FALSE");
    Manager().Convert2RPN(Parse("TRUE"), rpn);
    EXPECT_EQ(Words(rpn), "TRUE");
}

// A random condition over TRUE, FALSE and clauses p0..p3, written with random letter case, random
// delimiters and random (also doubled) brackets, with the reference value of its words.
class RandomCondition
{
public:
    // Keeps a reference to the caller's generator, which must outlive this object and moves on
    // with each pick.
    explicit RandomCondition(std::mt19937& random) : m_random(random) {}

    std::string Text(int depth)
    {
        // Only the words are cleared; the clause count keeps adding up over calls. For a count
        // that fits one text, use a new object for each text, as the test does.
        m_words.clear();
        Expression(depth);
        std::string text;
        // At least one delimiter follows each word, so the reference evaluator can split the text
        // at white space without knowing any syntax.
        for (const std::string& word : m_words)
            text += word + Delimiters();
        return text;
    }
    int ClauseCount() const { return m_clauses; }

private:
    // Gives 0 to n - 1, both included, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::string Delimiters()
    {
        static const char kDelimiters[] = " \t\r\n";
        // Pick(4) reaches the blank, tab, return and line feed, but not the null that ends the
        // array.
        std::string text(1, kDelimiters[Pick(4)]);
        if (Pick(4) == 0)
            text += kDelimiters[Pick(4)];
        return text;
    }
    std::string Keyword(std::string word)
    {
        for (char& c : word)
            if (Pick(2) == 0)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return word;
    }
    void Expression(int depth)
    {
        Factor(depth);
        // At depth 0 there is just one factor, and that factor opens no brackets. Only a bracket
        // lowers the depth, so the recursion ends after at most the given number of levels.
        const int more = depth > 0 ? Pick(3) : 0;
        for (int i = 0; i < more; ++i)
        {
            m_words.push_back(Keyword(Pick(2) == 0 ? "AND" : "OR"));
            Factor(depth);
        }
    }
    void Factor(int depth)
    {
        // One factor in four gets one or two NOTs, so double negation turns up as well.
        const int nots = Pick(4) == 0 ? 1 + Pick(2) : 0;
        for (int i = 0; i < nots; ++i)
            m_words.push_back(Keyword("NOT"));
        if (depth > 0 && Pick(3) == 0)
        {
            // One or two pairs around the same expression. The closing loop uses the same number,
            // which keeps the brackets paired.
            const int brackets = 1 + Pick(2);
            for (int i = 0; i < brackets; ++i)
                m_words.push_back("(");
            Expression(depth - 1);
            for (int i = 0; i < brackets; ++i)
                m_words.push_back(")");
        }
        else if (Pick(2) == 0)
            m_words.push_back(Keyword(Pick(2) == 0 ? "TRUE" : "FALSE"));
        else
        {
            // One entry here, but three words for the reference evaluator: "[", "p2" and "]". The
            // numbers 0 to 3 match the four bits of the mask the test draws.
            m_words.push_back("[ p" + std::to_string(Pick(4)) + " ]");
            ++m_clauses;
        }
    }

    std::mt19937& m_random;
    std::vector<std::string> m_words;
    int m_clauses = 0;
};

// Recursive descent over the words of a condition: or over and over not over primaries.
class ReferenceEvaluator
{
public:
    ReferenceEvaluator(const std::string& text, std::uint32_t mask) : m_mask(mask)
    {
        std::istringstream in(text);
        std::string word;
        while (in >> word)
        {
            // Keywords come in random letter case and are compared in capitals. This turns "p2"
            // into "P2" too, which does no harm because only the digit is read.
            for (char& c : word)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            m_words.push_back(word);
        }
    }

    bool Value()
    {
        const bool value = Or();
        // All words must be used up; otherwise the evaluator stopped early and its value covers
        // just a part of the text. The position is not reset, so Value is good for one call per
        // object.
        EXPECT_EQ(m_next, m_words.size());
        return value;
    }

private:
    bool Accept(const char* word)
    {
        // Moves on only when the word matches, so the grammar methods can try one word after
        // another without losing their place.
        if (m_next < m_words.size() && m_words[m_next] == word)
        {
            ++m_next;
            return true;
        }
        return false;
    }
    bool Or()
    {
        bool value = And();
        while (Accept("OR"))
            value = And() || value;
        return value;
    }
    bool And()
    {
        bool value = Not();
        while (Accept("AND"))
            value = Not() && value;
        return value;
    }
    bool Not()
    {
        // Calls itself, so "NOT NOT TRUE" takes both words and inverts twice, and the NOTs apply
        // to the one primary behind them, not to a whole AND.
        if (Accept("NOT"))
            return !Not();
        if (Accept("("))
        {
            const bool value = Or();
            EXPECT_TRUE(Accept(")"));
            return value;
        }
        if (Accept("TRUE"))
            return true;
        if (Accept("FALSE"))
            return false;
        EXPECT_TRUE(Accept("["));
        // at() throws when the words run out, where plain indexing would read past the end.
        const std::string name = m_words.at(m_next++);
        EXPECT_TRUE(Accept("]"));
        return ((m_mask >> (name.at(1) - '0')) & 1u) != 0;
    }

    std::vector<std::string> m_words;
    std::size_t m_next = 0;
    std::uint32_t m_mask;
};

TEST(LogicManagerEvaluation, RandomConditionsEvaluateAsTheReferenceDoes)
{
    // A fixed seed makes a failing condition come up again on the next run.
    std::mt19937 random(20240537);
    for (int i = 0; i < 10000; ++i)
    {
        RandomCondition condition(random);
        const std::string text = condition.Text(4);
        // Four bits, one for each of the clauses p0 to p3.
        const auto mask = static_cast<std::uint32_t>(random() & 0xFu);
        // The text and the mask are all it takes to rebuild a failing case by hand.
        SCOPED_TRACE(text + " with entity " + std::to_string(mask));
        const TermVector rpn = Rpn(Parse(text));
        // Set after parsing and conversion and right before evaluation, so that the count covers
        // this one run only.
        s_evaluations = 0;
        const bool value = Evaluate(rpn, mask);
        ASSERT_EQ(value, ReferenceEvaluator(text, mask).Value());
        // No short cut: every clause reads its datum.
        ASSERT_EQ(s_evaluations, condition.ClauseCount());
    }
}

// Evaluation of lists that are not well-formed
// -----------------------------------------------------

TermPtr Constant(bool value)
{
    return boost::make_shared<COrvnLogicConstant>(value);
}
TermPtr Operator(COrvnLogicOperationTypes::Type type)
{
    return boost::make_shared<COrvnLogicOperator>(type);
}

TEST(LogicManagerEvaluation, EmptyAndShortListsTakeFalseForWhatIsMissing)
{
    const auto And = Operator(COrvnLogicOperationTypes::And);
    const auto Or = Operator(COrvnLogicOperationTypes::Or);
    const auto Not = Operator(COrvnLogicOperationTypes::Not);
    struct Case
    {
        const char* name;
        TermVector rpn;
        bool value;
    };
    // A missing operand counts as false. TRUE with a lone OR is therefore true, TRUE with a lone
    // AND is false, and a NOT with nothing to invert gives true. An operator of unknown type
    // leaves the stack as it is, so the TRUE below it remains the result. The three operator
    // objects are shared between the lists.
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"and alone", {And}, false},
        {"or alone", {Or}, false},
        {"and short of one", {Constant(true), And}, false},
        {"or short of one takes false for it", {Constant(true), Or}, true},
        {"not alone inverts the missing false", {Not}, true},
        {"operators only", {And, Or, And, And}, false},
        {"an operator of another type is skipped",
         {Constant(true), Operator(static_cast<COrvnLogicOperationTypes::Type>(7))},
         true},
        {"end marker and bracket are operands", {boost::make_shared<COrvnLogicDummyTerm>()}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Evaluate(c.rpn), c.value);
    }
}

TEST(LogicManagerEvaluation, LongListsBeyondTheInlineStack)
{
    // 200 operands and then their 199 ands: the stack is 200 deep.
    TermVector rpn;
    // Only operand 150 is false, so the result is false only if a value from deep inside the stack
    // survives until its AND is reached.
    for (int i = 0; i < 200; ++i)
        rpn.push_back(Constant(i != 150));
    for (int i = 0; i < 199; ++i)
        rpn.push_back(Operator(COrvnLogicOperationTypes::And));
    EXPECT_FALSE(Evaluate(rpn));
    // With that operand turned, the same list is true, which shows that the false came from it
    // alone and not from a lost value, as a missing one would count as false.
    rpn[150] = Constant(true);
    EXPECT_TRUE(Evaluate(rpn));
    // 300 operators with nothing to work on.
    EXPECT_FALSE(Evaluate(TermVector(300, Operator(COrvnLogicOperationTypes::Or))));
}

// Quality check ----------------------------------------------------------------------------------

TEST(LogicManagerEvaluation, QualityCheckRunsEveryTermAndReturnsZero)
{
    // A posts two findings, C one and B none, which makes the three expected below. The operators,
    // the brackets and TRUE post nothing.
    const TermVector terms = Parse("[ A!2 ] AND NOT ( [ B ] OR [ C!1 ] ) OR TRUE");
    // The object name given here is what the clause puts into its reports, and it comes back in
    // quotes at the start of each message text.
    auto reference = boost::make_shared<CNotificationChannelMessageQARef>(
        boost::any(0), "Filter A", CNotificationChannelMessageQARef::ActionNone);
    std::vector<CLogicParameterAnalysisStatus> statuses;
    CapturedErrors captured;
    // The list is shared by the tests in this file, so entries of an earlier test must go first.
    s_calls.clear();
    // The counter belongs to the whole process and may already have been raised, so the test
    // compares the difference and not the total.
    const std::uint32_t before = CNotificationChannelManager::GetInstance().GetErrorCount();

    EXPECT_EQ(Manager().QA(terms, reference, statuses), 0);

    EXPECT_EQ(CNotificationChannelManager::GetInstance().GetErrorCount() - before, 3u);
    std::ostringstream shared;
    // The same two addresses that TestClause::QA writes, built in the same form, so the comparison
    // proves that the three clauses got these very objects.
    shared << reference.get() << " " << &statuses;
    EXPECT_EQ(s_calls, (std::vector<std::string>{"QA A " + shared.str(), "QA B " + shared.str(),
                                                 "QA C " + shared.str()}));
    const auto messages = captured.Messages();
    // Must stop the test on failure, because the messages are indexed below. Findings are numbered
    // from 0 within each clause: the order is A 0, A 1, C 0, so index 2 belongs to C.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].GetText(), "'Filter A' A finding 0");
    EXPECT_EQ(messages[2].GetText(), "'Filter A' C finding 0");
    EXPECT_EQ(Manager().QA(TermVector(), reference, statuses), 0);
}

// Commands ---------------------------------------------------------------------------------------

TEST(LogicManagerEvaluation, RenamesAndQueriesGoToEveryTermInOrder)
{
    TermVector terms = Parse("[ A ] AND ( [ B ] OR NOT [ C ] )");
    const CString oldName("A");
    const CString newName("Z");
    COrvnLogicCommandUpdateAnaName rename(oldName, newName,
                                          COrvnLogicCommandUpdateAnaName::UpdateAnalysis);
    COrvnLogicCommandReferrals query(oldName, COrvnLogicCommandReferrals::ReferenceAnalysis);
    COrvnLogicCommand plain;
    s_calls.clear();
    Manager().HandleCommand(terms, rename);
    Manager().HandleCommand(terms, query);
    Manager().HandleCommand(terms, plain);
    // B and C are called as well, though the commands name A. The manager does not pick the terms;
    // each clause decides for itself whether a command concerns it.
    EXPECT_EQ(s_calls,
              (std::vector<std::string>{"rename A", "rename B", "rename C", "query A", "query B",
                                        "query C", "other A", "other B", "other C"}));
    // A delete goes to the repair, not to the terms.
    s_calls.clear();
    // A goes together with the AND behind it. The brackets stay, as they still hold clauses.
    COrvnLogicCommandDeleteAnaName deletion(oldName,
                                            COrvnLogicCommandDeleteAnaName::DeleteParameterSource);
    Manager().HandleCommand(terms, deletion);
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(Words(terms), "( B OR NOT C ) END");
}

// The host's side for type clauses: the type filter and the value's text.
class TypeProvider : public COrvnLogicDataProvider
{
public:
    bool GetParameterAndValue(const std::string& name, const std::string& valueText,
                              COrvnLogicParameter*& parameter, COrvnLogicValue*& value,
                              bool& ordered) const override
    {
        // For other names the output arguments are left untouched, so the caller may use them only
        // after true.
        if (name != "Type")
            return false;
        // Three new objects: the parameter, the value and the string set into the value. The
        // provider keeps no pointer to any of them.
        parameter = new CLogicFilterTypeInfoEx();
        value = new COrvnLogicValue();
        value->SetValue(new CString(valueText));
        ordered = false;
        return true;
    }
};

TEST(LogicManagerEvaluation, CommandsReachRealEntityFilterClauses)
{
    const TypeProvider provider;
    const COrvnLogicClauseParserEntityFilter parser(provider);
    TermVector terms;
    CString error;
    // The names differ in letter case and the last one has no quotes, to see how real clauses
    // compare and write their values.
    ASSERT_TRUE(COrvnLogicManager::String2Filter(
        parser, terms, CString("[Type = \"Walker\"] OR NOT [Type = \"walker\"] AND [Type = Car]"),
        error))
        << error.ToStdString();
    const CString oldName("Walker");
    const CString newName("Runner");
    COrvnLogicCommandUpdateAnaName rename(oldName, newName,
                                          COrvnLogicCommandUpdateAnaName::UpdateAnalysis);
    Manager().HandleCommand(terms, rename);
    std::string text;
    Manager().Filter2String(terms, text);
    // Both "Walker" and "walker" have become "Runner", so these clauses match names without regard
    // to letter case. Car comes back in quotes although it was read without them.
    EXPECT_EQ(text, "[Type = \"Runner\"] Or \nNot [Type = \"Runner\"] And \n[Type = \"Car\"]\n");

    COrvnLogicCommandReferrals stale(oldName, COrvnLogicCommandReferrals::ReferenceAnalysis);
    Manager().HandleCommand(terms, stale);
    // The old name must be gone from all clauses, while the query for the new one shows that a
    // reference is found when there is one.
    EXPECT_FALSE(stale.IsReferring());
    COrvnLogicCommandReferrals fresh(newName, COrvnLogicCommandReferrals::ReferenceAnalysis);
    Manager().HandleCommand(terms, fresh);
    EXPECT_TRUE(fresh.IsReferring());

    // Written in small letters although the clause says "Car": the delete ignores letter case here
    // too, and takes the AND in front along.
    const CString car("car");
    COrvnLogicCommandDeleteAnaName deletion(car,
                                            COrvnLogicCommandDeleteAnaName::DeleteParameterSource);
    Manager().HandleCommand(terms, deletion);
    text.clear();
    Manager().Filter2String(terms, text);
    EXPECT_EQ(text, "[Type = \"Runner\"] Or \nNot [Type = \"Runner\"]\n");
}

// Delete repair ----------------------------------------------------------------------------------

void Delete(TermVector& terms, const std::string& name, std::uint32_t mode)
{
    const CString deleted(name);
    // The mode comes as a number so that tests can run through modes in a loop or a table.
    COrvnLogicCommandDeleteAnaName command(
        deleted, static_cast<COrvnLogicCommandDeleteAnaName::DeleteMode>(mode));
    Manager().HandleCommand(terms, command);
}

struct DeleteCase
{
    const char* text;
    const char* name;
    // With the test clauses, 0 compares the clause name, 1 compares "<name>.m", and 2 matches
    // neither.
    std::uint32_t mode;
    const char* expected;
};

TEST(LogicManagerEvaluation, DeleteRemovesTheClausesAndMendsTheList)
{
    // A removed clause takes its NOTs along and one operator: the one behind it if there is one,
    // else the one in front. So "A AND X OR B" loses the OR and becomes "A AND B", while in "( A
    // OR X ) AND B" a bracket follows X and the OR in front goes. Brackets go once they are empty,
    // and then count as a removed clause themselves, but they stay around a single one, as in "( A
    // )". If nothing is left, the end marker goes too.
    const DeleteCase cases[] = {
        {"[ A ] AND [ X ]", "X", 0, "A END"},
        {"[ X ] AND [ A ]", "X", 0, "A END"},
        {"[ A ] AND NOT [ X ]", "X", 0, "A END"},
        {"NOT [ X ] AND [ A ]", "X", 0, "A END"},
        {"( [ X ] ) AND [ A ]", "X", 0, "A END"},
        {"[ A ] AND NOT ( [ X ] )", "X", 0, "A END"},
        {"( [ A ] OR [ X ] ) AND [ B ]", "X", 0, "( A ) AND B END"},
        {"[ X ]", "X", 0, ""},
        {"[ A ] AND ( [ B ] OR ( [ X ] ) )", "X", 0, "A AND ( B ) END"},
        {"[ A ] OR ( [ X ] ) AND ( [ X ] )", "X", 0, "A END"},
        {"( [ X ] ) AND ( [ X ] ) OR [ B ]", "X", 0, "B END"},
        {"[ A ] AND [ X ] OR [ B ]", "X", 0, "A AND B END"},
        {"NOT NOT [ X ] OR [ A ] AND [ X ]", "X", 0, "A END"},
        {"( ( [ X ] ) )", "X", 0, ""},
        {"NOT ( [ X ] OR [ X ] )", "X", 0, ""},
        {"[ A ] AND [ X ]", "X.m", 1, "A END"},
        {"[ A ] AND [ X ]", "X", 1, "A AND X END"},
        {"[ A ] AND [ X ]", "X.m", 0, "A AND X END"},
        {"[ A ] AND [ X ]", "X", 2, "A AND X END"},
        {"[ A ] AND [ B ]", "x", 0, "A AND B END"},
    };
    for (const DeleteCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " less " + c.name + " in mode " +
                     std::to_string(c.mode));
        // Parsed anew for each case, because the delete changes the list in place.
        TermVector terms = Parse(c.text);
        Delete(terms, c.name, c.mode);
        EXPECT_EQ(Words(terms), c.expected);
    }
}

TEST(LogicManagerEvaluation, EveryDeleteModeCleansEmptyBrackets)
{
    const TermPtr a = boost::make_shared<TestClause>("A");
    const auto open = [] { return boost::make_shared<COrvnLogicBracket>(true); };
    const auto close = [] { return boost::make_shared<COrvnLogicBracket>(false); };
    const auto end = [] { return boost::make_shared<COrvnLogicDummyTerm>(); };
    struct Case
    {
        const char* name;
        TermVector terms;
        const char* expected;
    };
    // No clause here is called X, so what disappears is due to the cleaning of brackets alone. A
    // list of end markers only becomes empty, and a list without a marker does not gain one.
    const std::vector<Case> cases = {
        {"empty pair behind",
         {a, Operator(COrvnLogicOperationTypes::And), open(), close(), end()},
         "A END"},
        {"empty pair in front",
         {open(), close(), Operator(COrvnLogicOperationTypes::Or), a, end()},
         "A END"},
        {"nested empty pairs with a not",
         {Operator(COrvnLogicOperationTypes::Not), open(), open(), close(), close(), end()},
         ""},
        {"end markers only", {end(), end()}, ""},
        {"no end marker", {a, Operator(COrvnLogicOperationTypes::And), open(), close()}, "A"},
        {"empty", {}, ""},
    };
    for (const std::uint32_t mode : {0u, 1u, 2u})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            // A copy of the list, so that the next mode starts again from the full one. The term
            // objects themselves are shared between the copies.
            TermVector terms = c.terms;
            Delete(terms, "X", mode);
            EXPECT_EQ(Words(terms), c.expected);
        }
}

TEST(LogicManagerEvaluation, DeletingTheOnlyClauseLeavesAnEmptyListThatIsFalse)
{
    // The NOT has to go with its clause. Left behind alone, it would invert a missing false and
    // the condition would turn true.
    TermVector terms = Parse("NOT ( [ X ] )");
    Delete(terms, "X", 0);
    EXPECT_TRUE(terms.empty());
    const TermVector rpn = Rpn(terms);
    EXPECT_TRUE(rpn.empty());
    EXPECT_FALSE(Evaluate(rpn));
}

// Random conditions over the clauses A to D, without constants.
std::string RandomClauseCondition(std::mt19937& random, int depth)
{
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::string text;
    // A lambda cannot name itself in its own initializer, so it receives itself as an argument.
    // The return type is spelled out because the body calls itself before it could be deduced.
    const auto factor = [&](auto& self, int level) -> void
    {
        for (int n = pick(4) == 0 ? 1 + pick(2) : 0; n > 0; --n)
            text += "NOT ";
        // Level 0 opens no brackets, and each bracket passes on one level less, which ends the
        // recursion.
        if (level > 0 && pick(3) == 0)
        {
            const int brackets = 1 + pick(2);
            for (int i = 0; i < brackets; ++i)
                text += "( ";
            const int more = pick(3);
            self(self, level - 1);
            for (int i = 0; i < more; ++i)
            {
                text += pick(2) == 0 ? "AND " : "OR ";
                self(self, level - 1);
            }
            for (int i = 0; i < brackets; ++i)
                text += ") ";
        }
        else
            text += std::string("[ ") + static_cast<char>('A' + pick(4)) + " ] ";
    };
    factor(factor, depth);
    for (int more = pick(4); more > 0; --more)
    {
        text += pick(2) == 0 ? "AND " : "OR ";
        factor(factor, depth);
    }
    return text;
}

TEST(LogicManagerEvaluation, RandomDeletesLeaveWellFormedConditions)
{
    std::mt19937 random(37);
    int emptied = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const std::string text = RandomClauseCondition(random, 3);
        // One of A to D, which need not occur in the condition; then the delete has nothing to
        // remove and the clauses must all remain.
        const std::string name(1, static_cast<char>('A' + random() % 4));
        SCOPED_TRACE(text + " less " + name);
        TermVector terms = Parse(text);
        // Noted before the delete, since the list is changed in place and the original order could
        // not be read afterwards.
        std::vector<std::string> kept;
        for (const TermPtr& term : terms)
            if (const auto* clause = dynamic_cast<const TestClause*>(term.get()))
                if (clause->Name() != name)
                    kept.push_back(clause->Name());

        Delete(terms, name, 0);

        std::vector<std::string> left;
        for (const TermPtr& term : terms)
            if (const auto* clause = dynamic_cast<const TestClause*>(term.get()))
                left.push_back(clause->Name());
        // Each other clause is still there once, in its order; none of the deleted one is.
        ASSERT_EQ(left, kept);
        // An empty list has no end marker and no value, so the checks below do not apply. Taking 3
        // from the length 0 would also wrap around and make substr throw.
        if (terms.empty())
        {
            ++emptied;
            continue;
        }
        ASSERT_EQ(Words(terms).substr(Words(terms).size() - 3), "END");
        std::string rendering;
        Manager().Filter2String(terms, rendering);
        // The words, one per token, read back into the same list.
        std::string words = Words(terms);
        // Cuts off "END", because Parse puts a marker of its own at the end of the list.
        words.resize(words.size() - 3);
        std::string reread;
        std::istringstream in(words);
        for (std::string word; in >> word;)
            reread += (word.size() == 1 && std::isupper(static_cast<unsigned char>(word[0]))
                           ? "[ " + word + " ]"
                           : word) +
                      " ";
        ASSERT_EQ(Words(Parse(reread)), Words(terms));
        TermVector rpn = Rpn(terms);
        // No operator may lack an operand and just one value may remain, which would fail if the
        // delete had left an operator too many or taken one too few.
        ASSERT_TRUE(IsBalanced(rpn)) << Words(terms);
    }
    // The generator makes both outcomes.
    EXPECT_GT(emptied, 0);
    EXPECT_LT(emptied, 3000);
}

// The road of a finding ------------------------------------------------------------------------

TEST(LogicManagerEvaluation, AQualityFindingBecomesAnErrorLineOfTheSessionLog)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("session.csv");
    // The helper runs as a process of its own and gets the log path as its argument; the file is
    // read after it has ended.
    const auto result =
        Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/LogicSessionLogHelper", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The manager answers 0 and one finding was counted.
    EXPECT_EQ(result.out, "0 1\n");
    std::istringstream log(Orvane::Test::ReadFile(path));
    std::vector<std::string> errors;
    for (std::string line; std::getline(log, line);)
        if (line.find(",\"Error\",") != std::string::npos)
            errors.push_back(line);
    // Stops the test when the number is wrong, because the first entry is used below.
    ASSERT_EQ(errors.size(), 1u);
    // The quote at the end of the searched text closes the field, so the message must end with the
    // entity name Type.
    EXPECT_NE(errors[0].find("Exit Filter has a filter that uses invalid entity Type\""),
              std::string::npos)
        << errors[0];
}

} // namespace
