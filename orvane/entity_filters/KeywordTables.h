// The keyword tables of the entity-filter language and the conversions of activity codes.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/IEntityAttributeDefinition.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace Orvane::Utility::EntityFilter
{

/// A keyword table: every entry's value equals its key.
using KeywordTable = std::map<std::string, std::string>;

/// The attribute words of target clauses ("Target", "LastVisitedTarget"). Built once on first
/// use, never changed. Never throws after the first call.
/// Thread-safe.
ORVANE_API const KeywordTable& TargetAttributeKeywords();
/// The attribute word of type clauses ("Type"). Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& TypeAttributeKeywords();
/// The attribute word of final-destination clauses ("FinalDestination"). Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& FinalDestinationAttributeKeywords();
/// The attribute word of origin clauses ("Origin"). Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& OriginAttributeKeywords();
/// The attribute word of activity clauses ("Activity"). Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& ActivityAttributeKeywords();
/// The object types of origin clauses. Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& OriginObjectTypeKeywords();
/// The object types of target clauses. Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& TargetObjectTypeKeywords();
/// The object types of final-destination clauses. Built once on first use.
/// Thread-safe.
ORVANE_API const KeywordTable& FinalDestinationObjectTypeKeywords();
/// The sixteen activity words of activity clauses, key forms and display forms. Built once on
/// first use.
/// Thread-safe.
ORVANE_API const KeywordTable& ActivityValueKeywords();

/// A new table of the numeric attributes: the fourteen fixed names, then the name of every
/// attribute of `definition` whose flags have bit 0x40000 and that is not suppressed (a name
/// already present, an empty name and a name holding a NUL character add nothing). Throws
/// std::invalid_argument ("NumericAttributeKeywords: no attribute definition") for an empty
/// pointer; passes on what the definition throws.
/// Thread-safe (as far as the definition may be read from several threads).
ORVANE_API KeywordTable NumericAttributeKeywords(
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition);

/// The activity code of an activity word, trimmed of blanks at both ends and compared without
/// regard to case; 0 for a word that is not an activity. Never throws (but std::bad_alloc).
/// Thread-safe.
ORVANE_API unsigned char ActivityCodeFromText(const std::string& text);

/// The display text of an activity code: the activity of the low six bits ("[none]" for none
/// known), then " Up" for bit 0x40 or " Down" for bit 0x80 alone. Never throws (but
/// std::bad_alloc).
/// Thread-safe.
ORVANE_API std::string ActivityCodeToText(unsigned char code);

/// The text form of an object reference: the name alone when the type is empty, otherwise the
/// type, a colon and the name in double quotes (no escaping). Never throws (but std::bad_alloc).
/// Thread-safe.
ORVANE_API std::string ObjectReferenceToText(const std::string& objectType,
                                             const std::string& name);

} // namespace Orvane::Utility::EntityFilter
