// EntityFilterTerm: the pieces of one entity-filter clause, as text.
#pragma once

#include <string>

/// One clause of an entity filter as the grammar recognised it: the words as written (or as the
/// keyword tables spell them). A plain record, copied and moved member-wise.
/// Thread-compatible.
struct EntityFilterTerm
{
    /// The word "Entity" of the clause prefix as written; "Entity" when the clause has none;
    /// empty for TRUE and FALSE.
    std::string subject = "Entity";
    /// The attribute keyword; "BooleanConstant" for TRUE and FALSE.
    std::string attribute;
    /// The comparison sign: "=", "<" or ">".
    std::string comparison;
    /// The object type of target, origin and final-destination clauses.
    std::string objectType;
    /// The value: a quoted string with its quotes and escapes, a name or a number as written,
    /// the activity keyword, or the word TRUE or FALSE as written.
    std::string value;
    /// "Cumulative", "Average" or "Instantaneous" as written, when a numeric clause gives one.
    std::string qualifier;
};

/// Equal when all six fields are equal.
inline bool operator==(const EntityFilterTerm& a, const EntityFilterTerm& b)
{
    return a.subject == b.subject && a.attribute == b.attribute && a.comparison == b.comparison &&
           a.objectType == b.objectType && a.value == b.value && a.qualifier == b.qualifier;
}
