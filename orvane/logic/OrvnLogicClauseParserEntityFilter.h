// COrvnLogicClauseParserEntityFilter: reads entity-filter clauses such as [Speed > 1.5].
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicClauseParser.h"

namespace Orvane::Utility::Logic
{

class COrvnLogicDataProvider;

/// Reads the text of an entity-filter clause: a parameter name, a comparison ("=", or "<" and ">"
/// for a parameter whose values are ordered) and a value, separated by blanks (the only
/// separator; leading blanks and runs of blanks are skipped). A value that begins with a double
/// quote runs to the token that ends with one, its words joined by single blanks, and loses both
/// quotes. The last token must end the text. The data provider turns the name and the value into
/// the clause's parameter and value.
/// Thread-compatible, as far as its data provider is.
class ORVANE_API COrvnLogicClauseParserEntityFilter : public COrvnLogicClauseParser
{
public:
    /// Not owned: the provider must outlive the parser and its copies, which share it.
    explicit COrvnLogicClauseParserEntityFilter(const COrvnLogicDataProvider& provider);
    COrvnLogicClauseParserEntityFilter(const COrvnLogicClauseParserEntityFilter&) = default;
    ~COrvnLogicClauseParserEntityFilter() override;

    /// A new COrvnLogicClauseEntityFilter for `text`, or an empty pointer with `error` set to
    /// "Error: " followed by the whole text when the text is not such a clause (an unclosed
    /// quote, a missing or further token, a trailing blank, a name the provider does not know, a
    /// comparison it does not allow). Raises nothing for malformed text; what the provider
    /// raises passes through, and nothing it handed over leaks.
    boost::shared_ptr<COrvnLogicTerm> ParseLogicClause(const CString& text,
                                                       CString& error) const override;

private:
    const COrvnLogicDataProvider& m_provider;
};

} // namespace Orvane::Utility::Logic
