// EntityFilterRules: the compiled regular expressions of the entity-filter grammar.
#pragma once

#include "orvane/entity_filters/EntityFilterGrammar.h"
#include "orvane/entity_filters/KeywordTables.h"

#include <boost/xpressive/xpressive_static.hpp>

namespace Orvane::Utility::EntityFilter
{

/// The rules of one grammar. The numeric-attribute table comes first: the symbol matcher of the
/// numeric clause points into it, so it must outlive every rule.
class EntityFilterRules
{
public:
    EntityFilterRules(KeywordTable numericAttributes, EntityFilterNodeStack& stack,
                      EntityFilterTerm& term);

    KeywordTable numericAttributes;
    boost::xpressive::sregex parenthesis;
    boost::xpressive::sregex primary;
    boost::xpressive::sregex orLevel;
    boost::xpressive::sregex andLevel;
    boost::xpressive::sregex notLevel;
    boost::xpressive::sregex top;
    boost::xpressive::sregex andOperator;
    boost::xpressive::sregex orOperator;
    boost::xpressive::sregex notOperator;
};

} // namespace Orvane::Utility::EntityFilter
