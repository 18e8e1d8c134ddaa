// COrvnLogicManager: the reader of the written form, its text rendering and the deep copy.
#include "orvane/logic/OrvnLogicManager.h"

#include "orvane/logic/OrvnLogicBracket.h"
#include "orvane/logic/OrvnLogicConstant.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicOperator.h"
#include "orvane/logic/internal/NoCase.h"

#include <boost/make_shared.hpp>

namespace Orvane::Utility::Logic
{

namespace
{

constexpr char kDelimiters[] = " \n\r\t";

// Whether `token` is the keyword `upper` (given in capitals), each character upper-cased with the
// character-type facet of the global locale.
bool IsKeyword(const CString& token, const char* upper)
{
    return Internal::EqualUppered(token.ToStdString(), upper);
}

bool StartsWith(const CString& token, char ch)
{
    return !token.IsEmpty() && token.GetAt(0) == ch;
}

// The states of the reader.
enum class State
{
    Operand,           // top level, an operand expected
    AfterOperand,      // top level, after an operand
    InnerOperand,      // inside brackets, an operand expected
    InnerAfterOperand, // inside brackets, after an operand
    Clause,            // a clause in square brackets
};

} // namespace

COrvnLogicManager COrvnLogicManager::m_instance;

COrvnLogicManager& COrvnLogicManager::operator=(const COrvnLogicManager&)
{
    return *this;
}

COrvnLogicManager* COrvnLogicManager::GetInstance()
{
    return &m_instance;
}

bool COrvnLogicManager::String2Filter(const COrvnLogicClauseParser& parser, TermVector& terms,
                                      const CString& text, CString& error)
{
    terms.clear();
    State state = State::Operand;
    int depth = 0;
    // The reading position (P) and where the current token's read began (S), which may lie on
    // delimiters in front of it.
    int position = 0;
    int start = 0;
    CString token;
    // True when the rest of a token after a bracket character is to be examined next.
    bool restPending = false;
    bool failed = false;

    while (!failed)
    {
        if (!restPending)
        {
            if (position == -1)
            {
                break;
            }
            start = position;
            token = text.Tokenize(kDelimiters, position);
        }
        restPending = false;

        // Takes the token's first character; its rest, if any, is examined next.
        const auto takeFirst = [&token, &restPending]()
        {
            token = token.Mid(1);
            restPending = !token.IsEmpty();
        };

        switch (state)
        {
        case State::Operand:
        case State::InnerOperand:
        {
            const bool inner = state == State::InnerOperand;
            if (IsKeyword(token, "TRUE"))
            {
                terms.push_back(boost::make_shared<COrvnLogicConstant>(true));
                state = inner ? State::InnerAfterOperand : State::AfterOperand;
            }
            else if (IsKeyword(token, "FALSE"))
            {
                terms.push_back(boost::make_shared<COrvnLogicConstant>(false));
                state = inner ? State::InnerAfterOperand : State::AfterOperand;
            }
            else if (StartsWith(token, '('))
            {
                terms.push_back(boost::make_shared<COrvnLogicBracket>(true));
                ++depth;
                state = State::InnerOperand;
                takeFirst();
            }
            else if (StartsWith(token, '['))
            {
                state = State::Clause;
                // The clause is cut from the text, not from the token.
                restPending = true;
            }
            else if (IsKeyword(token, "NOT"))
            {
                terms.push_back(
                    boost::make_shared<COrvnLogicOperator>(COrvnLogicOperationTypes::Not));
            }
            else
            {
                failed = true;
            }
            break;
        }
        case State::AfterOperand:
            if (IsKeyword(token, "OR"))
            {
                terms.push_back(
                    boost::make_shared<COrvnLogicOperator>(COrvnLogicOperationTypes::Or));
                state = State::Operand;
            }
            else if (IsKeyword(token, "AND"))
            {
                terms.push_back(
                    boost::make_shared<COrvnLogicOperator>(COrvnLogicOperationTypes::And));
                state = State::Operand;
            }
            else if (!token.IsEmpty())
            {
                failed = true;
            }
            break;
        case State::InnerAfterOperand:
            if (IsKeyword(token, "OR"))
            {
                terms.push_back(
                    boost::make_shared<COrvnLogicOperator>(COrvnLogicOperationTypes::Or));
                state = State::InnerOperand;
            }
            else if (IsKeyword(token, "AND"))
            {
                terms.push_back(
                    boost::make_shared<COrvnLogicOperator>(COrvnLogicOperationTypes::And));
                state = State::InnerOperand;
            }
            else if (StartsWith(token, ')'))
            {
                terms.push_back(boost::make_shared<COrvnLogicBracket>(false));
                --depth;
                state = depth > 0 ? State::InnerAfterOperand : State::AfterOperand;
                takeFirst();
            }
            else
            {
                failed = true;
            }
            break;
        case State::Clause:
        {
            restPending = false;
            // The "]" is looked for from just after the token that opened the clause; one found
            // right there would close a clause that ended inside that token.
            const int open = text.Find('[', start);
            const int close = position < 0 ? -1 : text.Find(']', position);
            if (open < 0 || close <= position)
            {
                failed = true;
                break;
            }
            const CString clauseText = text.Mid(open + 1, close - open - 1);
            position = close + 1;
            boost::shared_ptr<COrvnLogicTerm> clause = parser.ParseLogicClause(clauseText, error);
            if (!clause)
            {
                failed = true;
                break;
            }
            terms.push_back(clause);
            state = depth == 0 ? State::AfterOperand : State::InnerAfterOperand;
            break;
        }
        }
    }

    if (!failed && state == State::AfterOperand && depth == 0)
    {
        terms.push_back(boost::make_shared<COrvnLogicDummyTerm>());
        return true;
    }

    terms.clear();
    error = "Error: ";
    error += position > start ? text.Mid(start, position - start) : text.Mid(start);
    return false;
}

void COrvnLogicManager::Filter2String(const TermVector& terms, std::string& text) const
{
    text.clear();
    for (const auto& term : terms)
    {
        term->GetString(text);
    }
}

void COrvnLogicManager::CloneFilter(const TermVector& source, TermVector& destination) const
{
    // Built aside, so a list copied onto itself is not cleared before it is read.
    TermVector copy;
    copy.reserve(source.size());
    for (const auto& term : source)
    {
        copy.push_back(boost::shared_ptr<COrvnLogicTerm>(term->Clone()));
    }
    destination.swap(copy);
}

} // namespace Orvane::Utility::Logic
