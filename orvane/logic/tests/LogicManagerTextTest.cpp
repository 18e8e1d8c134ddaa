// Tests of the logic manager's text functions: reading conditions into terms with their error
// texts and fragments, cutting out clauses for the clause parser, the text of a list and deep
// copies.
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicClauseParser.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicTerm.h"
#include "orvane/platform/CString.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using namespace Orvane::Utility::Logic;
using Orvane::Utility::Notification::CNotificationChannelMessageQARef;

// A clause that keeps the text it was built from and renders it in square brackets.
class TestClause : public COrvnLogicClause
{
public:
    explicit TestClause(const std::string& text) : m_text(text) {}

    // Appending rather than assigning matters here, because the expected list texts show the
    // clause after the text of the terms before it, as in "Not [c d ]".
    void GetString(std::string& text) const override { text += "[" + m_text + "]"; }
    // The copy carries its own m_text, so a later SetText on the clone cannot reach the clause it
    // was made from.
    TestClause* Clone() const override { return new TestClause(*this); }
    bool Evaluate(boost::any&) const override { return true; }
    int QA(boost::shared_ptr<CNotificationChannelMessageQARef>,
           std::vector<CLogicParameterAnalysisStatus>&) const override
    {
        return 0;
    }

    // Lets a test alter one copy of a clause and then check that the other still renders its old
    // text.
    void SetText(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};

// Records every clause text; rejects texts holding "bad" (writing its own error text, as the
// real parsers do) and throws on texts holding "boom".
class FakeClauseParser : public COrvnLogicClauseParser
{
public:
    // An empty pointer means the clause was rejected. The method is const, which is why the record
    // it writes to is mutable.
    boost::shared_ptr<COrvnLogicTerm> ParseLogicClause(const CString& text,
                                                       CString& error) const override
    {
        const std::string clause = text.ToStdString();
        // The text is recorded before either check, so clauses that are rejected or that throw
        // still appear in m_received.
        m_received.push_back(clause);
        if (clause.find("boom") != std::string::npos)
        {
            throw std::runtime_error("clause parser failed");
        }
        if (clause.find("bad") != std::string::npos)
        {
            // For " bad " this writes "Error:  bad ", while the table expects "Error:  [ bad ]"
            // from String2Filter. The difference shows that the caller's fragment, brackets
            // included, is what ends up in the error text.
            error = "Error: ";
            error += text;
            return {};
        }
        return boost::make_shared<TestClause>(clause);
    }

    mutable std::vector<std::string> m_received;
};

// Marker placed in the error text beforehand. Finding it afterwards proves that the call wrote
// nothing there.
constexpr char kUntouched[] = "untouched";

struct TextCase
{
    const char* name;
    const char* text;
    bool accepted;
    // The list's text when accepted, the error text when not.
    const char* expected;
    // Counts the dummy term that ends every accepted list, so "TRUE" gives 2. Rejected rows hold 0
    // and the count is not compared for them.
    std::size_t termCount;
    // The texts the clause parser must receive, in order and without their outer square brackets.
    // Rejected rows list them too, since clauses may be parsed before the error is met.
    std::vector<std::string> clauses;
};

// An error fragment starts where reading stopped, and a token takes one following delimiter with
// it. In "  TRUE  )  " the keyword uses up one blank, so the fragment is the second blank, the
// bracket and one more blank. A clause opening needs a delimiter after its first token, and a
// closing bracket directly behind that delimiter does not count: "[Speed<5 ]" fails, while "[a]
// ]" passes and yields "a]  ". The term count of "( NOT FALSE OR TRUE ) AND TRUE" is eight tokens
// plus the dummy, so 9.
std::vector<TextCase> TextCases()
{
    return {
        {"empty text", "", false, "Error: ", 0, {}},
        {"delimiters only", "  \t", false, "Error:   \t", 0, {}},
        {"true", "TRUE", true, "TRUE\n", 2, {}},
        {"false", "FALSE", true, "FALSE\n", 2, {}},
        {"not not true", "NOT NOT TRUE", true, "Not Not TRUE\n", 4, {}},
        {"and or", "TRUE AND FALSE OR TRUE", true, "TRUE And \nFALSE Or \nTRUE\n", 6, {}},
        {"all four delimiters", "\tTRUE\r\nAND  FALSE\n", true, "TRUE And \nFALSE\n", 4, {}},
        {"bracket glued to the keyword", "(TRUE)", false, "Error: (TRUE)", 0, {}},
        {"brackets apart", "( TRUE )", true, "(TRUE)\n", 4, {}},
        {"stacked openings", "((TRUE ) )", true, "((TRUE))\n", 6, {}},
        {"stacked closings", "( ( TRUE ))", true, "((TRUE))\n", 6, {}},
        {"not inside brackets",
         "( NOT FALSE OR TRUE ) AND TRUE",
         true,
         "(Not FALSE Or \nTRUE) And \nTRUE\n",
         9,
         {}},
        {"one closing too many", "( TRUE ))", false, "Error: ))", 0, {}},
        {"ends after and", "TRUE AND", false, "Error: ", 0, {}},
        {"ends after and with blanks", "TRUE AND  ", false, "Error:  ", 0, {}},
        {"unclosed bracket", "( TRUE", false, "Error: ", 0, {}},
        {"closing at top level", "TRUE )", false, "Error: )", 0, {}},
        {"fragment keeps one delimiter", "TRUE ) AND FALSE", false, "Error: ) ", 0, {}},
        {"fragment starts on delimiters", "  TRUE  )  ", false, "Error:  ) ", 0, {}},
        {"two operands", "TRUE FALSE", false, "Error: FALSE", 0, {}},
        {"bracket inside a keyword", "NOT(TRUE )", false, "Error: NOT(TRUE ", 0, {}},
        {"keyword with a tail", "TRUE ANDx FALSE", false, "Error: ANDx ", 0, {}},
        {"operator first", "AND TRUE", false, "Error: AND ", 0, {}},
        {"lone closing", ")", false, "Error: )", 0, {}},
        {"mixed case",
         "true And nOt fAlSe oR TrUe",
         true,
         "TRUE And \nNot FALSE Or \nTRUE\n",
         7,
         {}},
        {"clause with blanks", "[ Speed < 5 ]", true, "[ Speed < 5 ]\n", 2, {" Speed < 5 "}},
        {"clause glued to its opening", "[Speed < 5]", true, "[Speed < 5]\n", 2, {"Speed < 5"}},
        {"clause without a delimiter", "[Speed<5]", false, "Error: [Speed<5]", 0, {}},
        {"clause closing right after its first token",
         "[Speed<5 ]",
         false,
         "Error: [Speed<5 ",
         0,
         {}},
        {"clause closing far after its first token", "[a]  ]", true, "[a]  ]\n", 2, {"a]  "}},
        {"clause never closed", "TRUE OR [ x", false, "Error: [ ", 0, {}},
        {"clauses in brackets",
         "[ a ] AND ( [ b ] OR NOT [c d ] )",
         true,
         "[ a ] And \n([ b ] Or \nNot [c d ])\n",
         9,
         {" a ", " b ", "c d "}},
        {"reading goes on right after the clause", "( [ x ])", true, "([ x ])\n", 4, {" x "}},
        {"token glued after a clause", "[ x ]TRUE", false, "Error: TRUE", 0, {" x "}},
        {"rejected clause", "TRUE AND  [ bad ] OR TRUE", false, "Error:  [ bad ]", 0, {" bad "}},
        {"rejected clause in brackets", "( [bad x ] )", false, "Error: [bad x ]", 0, {"bad x "}},
    };
}

TEST(LogicManagerText, String2FilterCases)
{
    for (const TextCase& c : TextCases())
    {
        // All rows share one test, so the row's name is attached to every failure message.
        SCOPED_TRACE(c.name);
        FakeClauseParser parser;
        // A list and an error text left over from before.
        TermVector terms{boost::make_shared<COrvnLogicDummyTerm>()};
        CString error(kUntouched);

        const bool accepted =
            COrvnLogicManager::String2Filter(parser, terms, CString(c.text), error);

        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(parser.m_received, c.clauses);
        if (c.accepted)
        {
            EXPECT_EQ(error.ToStdString(), kUntouched);
            // Stops the test on a wrong count, because the back() call below is undefined on an
            // empty vector.
            ASSERT_EQ(terms.size(), c.termCount);
            const COrvnLogicTerm& last = *terms.back();
            // typeid on a reference to a polymorphic object gives its dynamic type, so this
            // requires exactly a dummy term and not a class derived from it.
            EXPECT_EQ(typeid(last), typeid(COrvnLogicDummyTerm));
            std::string text;
            COrvnLogicManager::GetInstance()->Filter2String(terms, text);
            EXPECT_EQ(text, c.expected);
        }
        else
        {
            EXPECT_EQ(error.ToStdString(), c.expected);
            // A rejection empties the list completely. Neither the terms read before the error nor
            // the one left over from before may remain.
            EXPECT_TRUE(terms.empty());
        }
    }
}

// An exception differs from a rejection: the list is not cleared and the error text is not
// written. A caller that catches it is left with a partial list.
TEST(LogicManagerText, ClauseParserExceptionPassesThroughAndKeepsTheTermsRead)
{
    FakeClauseParser parser;
    TermVector terms;
    CString error(kUntouched);

    EXPECT_THROW(COrvnLogicManager::String2Filter(parser, terms, "( TRUE AND [ boom ] )", error),
                 std::runtime_error);

    EXPECT_EQ(parser.m_received, std::vector<std::string>{" boom "});
    EXPECT_EQ(error.ToStdString(), kUntouched);
    std::string text;
    COrvnLogicManager::GetInstance()->Filter2String(terms, text);
    // The opening bracket, TRUE and And were stored before the clause threw. No dummy term was
    // added, and the text breaks off after the operator.
    EXPECT_EQ(text, "(TRUE And \n");
}

TEST(LogicManagerText, Filter2StringReplacesTheOutput)
{
    FakeClauseParser parser;
    TermVector terms;
    CString error;
    ASSERT_TRUE(COrvnLogicManager::String2Filter(parser, terms, "TRUE AND FALSE", error));

    // If the output were appended to, this prefix would show up in the comparison below.
    std::string text = "left over";
    COrvnLogicManager::GetInstance()->Filter2String(terms, text);
    EXPECT_EQ(text, "TRUE And \nFALSE\n");

    // An empty list must also clear the text, and it gives no line break of its own.
    COrvnLogicManager::GetInstance()->Filter2String(TermVector(), text);
    EXPECT_EQ(text, "");
}

// Checks the deep copy in three ways: distinct addresses with equal types, equal rendered text,
// and independence after one side is changed.
TEST(LogicManagerText, CloneFilterSharesNoTerm)
{
    FakeClauseParser parser;
    TermVector source;
    CString error;
    ASSERT_TRUE(
        COrvnLogicManager::String2Filter(parser, source, "( [ a ] AND NOT TRUE ) OR FALSE", error));
    const COrvnLogicManager& manager = *COrvnLogicManager::GetInstance();
    std::string sourceText;
    manager.Filter2String(source, sourceText);

    // Starts with a term of its own, so a CloneFilter that appended would fail the size check.
    TermVector copy{boost::make_shared<COrvnLogicDummyTerm>()};
    manager.CloneFilter(source, copy);

    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(copy.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        SCOPED_TRACE(i);
        const COrvnLogicTerm& original = *source[i];
        const COrvnLogicTerm& clone = *copy[i];
        EXPECT_NE(&clone, &original);
        EXPECT_EQ(typeid(clone), typeid(original));
    }
    std::string copyText;
    manager.Filter2String(copy, copyText);
    EXPECT_EQ(copyText, sourceText);

    // Changing the copied clause leaves the source's clause alone.
    auto* clause = dynamic_cast<TestClause*>(copy[1].get());
    // Index 1 is the clause, since index 0 holds the opening bracket. The cast is needed because
    // the list stores base class pointers and SetText exists only on TestClause.
    ASSERT_NE(clause, nullptr);
    clause->SetText("changed");
    manager.Filter2String(copy, copyText);
    EXPECT_EQ(copyText, "([changed] And \nNot TRUE) Or \nFALSE\n");
    std::string after;
    manager.Filter2String(source, after);
    EXPECT_EQ(after, sourceText);
}

// Source and target are the same list here, so clearing the target before reading the source would
// lose every term.
TEST(LogicManagerText, CloneFilterOntoItselfKeepsTheList)
{
    FakeClauseParser parser;
    TermVector terms;
    CString error;
    ASSERT_TRUE(COrvnLogicManager::String2Filter(parser, terms, "[ a ] OR TRUE", error));
    // Holding this pointer keeps the old term alive. Otherwise its memory could be reused for the
    // new term, and the address comparison below would mean nothing.
    const auto first = terms.front();

    COrvnLogicManager::GetInstance()->CloneFilter(terms, terms);

    // The clause, Or, TRUE and the closing dummy term.
    ASSERT_EQ(terms.size(), 4u);
    EXPECT_NE(terms.front().get(), first.get());
    std::string text;
    COrvnLogicManager::GetInstance()->Filter2String(terms, text);
    EXPECT_EQ(text, "[ a ] Or \nTRUE\n");

    // Cloning from an empty list leaves the target empty, even though it held four terms.
    TermVector empty;
    COrvnLogicManager::GetInstance()->CloneFilter(empty, terms);
    EXPECT_TRUE(terms.empty());
}

TEST(LogicManagerText, OneInstance)
{
    COrvnLogicManager* manager = COrvnLogicManager::GetInstance();
    // The pointer is dereferenced below, so a null result has to end the test here.
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(COrvnLogicManager::GetInstance(), manager);
    // Assignment does nothing, also onto itself.
    *manager = *COrvnLogicManager::GetInstance();
    EXPECT_EQ(COrvnLogicManager::GetInstance(), manager);
}

} // namespace
