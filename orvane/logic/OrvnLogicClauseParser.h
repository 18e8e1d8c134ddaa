// COrvnLogicClauseParser: reads the text between the square brackets of a clause.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicTerm.h"
#include "orvane/platform/CString.h"

#include <boost/shared_ptr.hpp>

namespace Orvane::Utility::Logic
{

/// The parser through which the logic manager reads each clause of a condition.
/// Thread-compatible.
class ORVANE_API COrvnLogicClauseParser
{
public:
    virtual ~COrvnLogicClauseParser();

    /// The clause term for `text` (what stood between the brackets), or an empty pointer with
    /// `error` set when the text is not a clause. Raises nothing for malformed text.
    virtual boost::shared_ptr<COrvnLogicTerm> ParseLogicClause(const CString& text,
                                                               CString& error) const = 0;

protected:
    COrvnLogicClauseParser() = default;
    COrvnLogicClauseParser(const COrvnLogicClauseParser&) = default;
    COrvnLogicClauseParser& operator=(const COrvnLogicClauseParser&) = default;
};

} // namespace Orvane::Utility::Logic
