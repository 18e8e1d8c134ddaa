// ParseFilterExpression: runs a filter text through a grammar and returns its syntax tree.
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/EntityFilterGrammar.h"
#include "orvane/entity_filters/EntityFilterTerm.h"
#include "orvane/entity_filters/ExpressionAST.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Orvane::Utility::EntityFilter
{

/// A steady clock in nanoseconds, for the time limit of the error search.
using NanosecondClock = std::function<std::int64_t()>;

/// Parses `text`, trimmed of blanks at both ends, with `grammar` and returns the tree (nil for
/// none); the grammar's node stack is cleared first and holds the nodes of the match afterwards.
/// `syntaxCheck` selects the manager's syntax-check mode; it accepts exactly the texts that
/// creation accepts.
/// Throws Orvane::Exception::ExpressionParsingException with an empty location when the text is
/// not a filter: "Error parsing expression string." with the error position (the length of the
/// shortest beginning of the trimmed text that cannot begin a filter, the whole length when every
/// shorter beginning can; the index of a NUL character plus one, without matching) and the flag
/// false; or, once more than 10 seconds have passed since the start (checked before the search
/// and after each beginning tried), "Error parsing expression string. Skipping location search
/// due to large processing time." with the position reached and the flag true.
/// Throws boost::xpressive::regex_error ("Regex stack space exhausted") when the text is nested
/// too deeply or too long for the calling thread's stack.
/// Not thread-safe (for one grammar; different grammars run independently).
ORVANE_API ExpressionAST<EntityFilterTerm>
ParseFilterExpression(EntityFilterGrammar& grammar, const std::string& text, bool syntaxCheck);

/// As above, with the time read from `clock` instead of the steady clock.
/// Not thread-safe (for one grammar).
ORVANE_API ExpressionAST<EntityFilterTerm> ParseFilterExpression(EntityFilterGrammar& grammar,
                                                                 const std::string& text,
                                                                 bool syntaxCheck,
                                                                 const NanosecondClock& clock);

} // namespace Orvane::Utility::EntityFilter
