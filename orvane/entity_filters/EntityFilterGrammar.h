// EntityFilterGrammar: the recogniser of entity-filter texts, which leaves the syntax tree on its
// node stack.
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/EntityFilterTerm.h"
#include "orvane/entity_filters/ExpressionAST.h"
#include "orvane/entity_filters/GrammarActions.h"
#include "orvane/host/IEntityAttributeDefinition.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Orvane::Utility::EntityFilter
{

class EntityFilterRules;

/// The grammar of entity filters for one parse (or one check): its rules, the node stack the
/// rules' actions reduce and the current term they fill. Built from the host's attribute
/// definition, which gives the numeric attributes a clause may name (the grammar keeps its own
/// copy of that table; the definition may go once the grammar is built). The rules refer to the
/// stack and the term, so a grammar is neither copied nor moved. Run it through
/// ParseFilterExpression. Throws std::invalid_argument ("NumericAttributeKeywords: no attribute
/// definition") for an empty definition; passes on what the definition throws.
/// Not thread-safe (one grammar belongs to one thread; grammars on different threads are
/// independent).
class ORVANE_API EntityFilterGrammar
{
public:
    explicit EntityFilterGrammar(
        boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition);
    ~EntityFilterGrammar();
    EntityFilterGrammar(const EntityFilterGrammar&) = delete;
    EntityFilterGrammar& operator=(const EntityFilterGrammar&) = delete;

    /// The node stack; after a successful parse its last node is the tree.
    EntityFilterNodeStack& NodeStack() { return m_stack; }
    /// The rules, for the parse driver.
    const EntityFilterRules& Rules() const { return *m_rules; }

private:
    EntityFilterNodeStack m_stack;
    std::unique_ptr<EntityFilterRules> m_rules;
    EntityFilterTerm m_term;
};

} // namespace Orvane::Utility::EntityFilter
