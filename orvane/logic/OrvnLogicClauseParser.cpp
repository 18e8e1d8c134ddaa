// The abstract clause parser and data provider: their key functions.
#include "orvane/logic/OrvnLogicClauseParser.h"

#include "orvane/logic/OrvnLogicDataProvider.h"

namespace Orvane::Utility::Logic
{

COrvnLogicClauseParser::~COrvnLogicClauseParser() = default;

COrvnLogicDataProvider::~COrvnLogicDataProvider() = default;

} // namespace Orvane::Utility::Logic
