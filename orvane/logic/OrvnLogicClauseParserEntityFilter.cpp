// COrvnLogicClauseParserEntityFilter: tokenizing the clause and building it through the provider.
#include "orvane/logic/OrvnLogicClauseParserEntityFilter.h"

#include "orvane/logic/OrvnLogicClauseEntityFilter.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicOperation.h"
#include "orvane/logic/OrvnLogicParameter.h"
#include "orvane/logic/OrvnLogicValue.h"

#include <memory>

namespace Orvane::Utility::Logic
{

namespace
{

const char* const s_delimiter = " ";

bool IsQuote(const CString& token, int index)
{
    return token.GetLength() > 0 && token.GetAt(index) == '"';
}

// An opening quote that is the whole token (a lone `"`) closes nothing.
bool IsUnclosedQuote(const CString& token)
{
    return IsQuote(token, 0) && (token.GetLength() < 2 || !IsQuote(token, token.GetLength() - 1));
}

// Reads name, comparison and value; false unless all three are there and the last ends the text.
bool SplitClause(const CString& text, CString& name, CString& comparison, CString& value)
{
    const int length = text.GetLength();
    int pos = 0;
    name = text.Tokenize(s_delimiter, pos);
    if (pos >= 0 && pos < length)
    {
        comparison = text.Tokenize(s_delimiter, pos);
    }
    if (pos >= 0 && pos < length)
    {
        value = text.Tokenize(s_delimiter, pos);
        while (IsUnclosedQuote(value))
        {
            // The quote must close before the text ends; the tokenizer is never asked past it.
            const CString next = text.Tokenize(s_delimiter, pos);
            if (pos < 0)
            {
                return false;
            }
            value += ' ';
            value += next;
        }
    }
    if (name.IsEmpty() || comparison.IsEmpty() || value.IsEmpty() || pos != length + 1)
    {
        return false;
    }
    if (value.GetLength() >= 2 && IsQuote(value, 0) && IsQuote(value, value.GetLength() - 1))
    {
        value = value.Mid(1, value.GetLength() - 2);
    }
    return true;
}

bool ToOperationId(const CString& comparison, bool ordered, COrvnLogicOperation::_operationId& id)
{
    if (comparison == "=")
    {
        id = COrvnLogicOperation::Equal;
        return true;
    }
    if (ordered && comparison == "<")
    {
        id = COrvnLogicOperation::Less;
        return true;
    }
    if (ordered && comparison == ">")
    {
        id = COrvnLogicOperation::Greater;
        return true;
    }
    return false;
}

} // namespace

COrvnLogicClauseParserEntityFilter::COrvnLogicClauseParserEntityFilter(
    const COrvnLogicDataProvider& provider)
    : m_provider(provider)
{
}

COrvnLogicClauseParserEntityFilter::~COrvnLogicClauseParserEntityFilter() = default;

boost::shared_ptr<COrvnLogicTerm>
COrvnLogicClauseParserEntityFilter::ParseLogicClause(const CString& text, CString& error) const
{
    CString name;
    CString comparison;
    CString valueText;
    if (SplitClause(text, name, comparison, valueText))
    {
        COrvnLogicParameter* handedParameter = nullptr;
        COrvnLogicValue* handedValue = nullptr;
        bool ordered = false;
        const bool known = m_provider.GetParameterAndValue(
            name.ToStdString(), valueText.ToStdString(), handedParameter, handedValue, ordered);
        // Owned at once, so a rejected clause or a throw below releases them.
        std::unique_ptr<COrvnLogicParameter> parameter(known ? handedParameter : nullptr);
        std::unique_ptr<COrvnLogicValue> value(known ? handedValue : nullptr);
        COrvnLogicOperation::_operationId id = COrvnLogicOperation::None;
        if (parameter && value && ToOperationId(comparison, ordered, id))
        {
            auto operation = std::make_unique<COrvnLogicOperation>(id);
            // The clause owns all three from its first statement on, also if it throws.
            return boost::shared_ptr<COrvnLogicTerm>(new COrvnLogicClauseEntityFilter(
                parameter.release(), operation.release(), value.release()));
        }
    }
    error = CString("Error: ") + text;
    return boost::shared_ptr<COrvnLogicTerm>();
}

} // namespace Orvane::Utility::Logic
