// COrvnLogicClauseParserConditional: reads the text of an arithmetic comparison clause.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicClauseParser.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicTerm.h"
#include "orvane/platform/CString.h"

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>
#include <vector>

namespace Orvane::Utility::Logic
{

/// Builds a COrvnLogicClauseConditional from a text such as "a + b - c < d": two sides of
/// operands (known names or unsigned numbers of digits and at most one point), each with an
/// optional sign, joined by "+" or "-", compared by "<", ">" or "="; every sign, comparison and
/// operand a word of its own, words separated by spaces, tabs, carriage returns or newlines.
/// Known names may contain spaces and punctuation: each is replaced by a marker before the text
/// is split, the longest names first, matched case-sensitively; an empty name and the names "+"
/// and "-" are never replaced. The provider is asked (value text "0") for each operand that is
/// a known name and hands over a CLogicParameter<double>; numbers are read independently of the
/// locale. The parser keeps nothing between calls.
/// Thread-compatible (as far as the provider allows concurrent calls).
class ORVANE_API COrvnLogicClauseParserConditional : public COrvnLogicClauseParser
{
public:
    /// Keeps a reference to `provider` (not owned; it must outlive the parser) and the names.
    COrvnLogicClauseParserConditional(const COrvnLogicDataProvider& provider,
                                      const std::set<std::string>& names);
    /// A temporary provider would not outlive the parser.
    COrvnLogicClauseParserConditional(const COrvnLogicDataProvider&& provider,
                                      const std::set<std::string>& names) = delete;
    /// The same provider and a copy of the names.
    COrvnLogicClauseParserConditional(const COrvnLogicClauseParserConditional& other);
    COrvnLogicClauseParserConditional&
    operator=(const COrvnLogicClauseParserConditional& other) = delete;
    ~COrvnLogicClauseParserConditional() override;

    /// The clause for `text`, or an empty pointer with `error` set to "Error: " followed by
    /// `text` when the text is not a clause (also when it contains the marker "#####" itself).
    /// `error` is left alone on success.
    /// \throws std::bad_cast when the provider hands over a parameter that is not a
    /// CLogicParameter<double>; whatever the provider throws. Nothing it handed over leaks.
    boost::shared_ptr<COrvnLogicTerm> ParseLogicClause(const CString& text,
                                                       CString& error) const override;

private:
    // The text with every known name replaced by marker, index, marker.
    CString PreprocessConditional(const CString& text) const;
    // The known name a marker word stands for; empty for any other word.
    CString DecodeToken(const CString& token) const;

    const COrvnLogicDataProvider& m_dataProvider;
    // Longest first.
    std::vector<std::string> m_names;
};

} // namespace Orvane::Utility::Logic
