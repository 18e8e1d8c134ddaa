// COrvaneEntityFilterManager and the process-wide access to one manager.
#include "orvane/entity_filters/OrvaneEntityFilterManager.h"

#include "orvane/entity_filters/EntityFilterGrammar.h"
#include "orvane/entity_filters/ParseFilterExpression.h"

#include <stdexcept>

namespace Orvane::Utility::EntityFilter
{

namespace
{

// Gives access to filter compilation and syntax checks over one attribute definition, and keeps
// one process-wide pointer to a manager. Each manager call first confirms that the definition is
// present, then works on the text with it. The access functions share s_instance without a lock,
// and CreateInstance must run before GetInstance returns anything but null.
void RequireDefinition(const boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition>& d)
{
    if (!d)
        throw std::invalid_argument("COrvaneEntityFilterManager: no attribute definition");
}

// Lives until the host releases it; deliberately never destroyed at exit.
COrvaneSimEntityFilterManagerAccess* s_instance = nullptr;

} // namespace

COrvaneEntityFilterManager::COrvaneEntityFilterManager(
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition)
    : m_definition(std::move(definition))
{
    // Tests the member, since the parameter has been moved from and is empty by now.
    RequireDefinition(m_definition);
}

COrvaneEntityFilterManager::~COrvaneEntityFilterManager() = default;

COrvaneCompiledLogicalExpression
COrvaneEntityFilterManager::CreateExpression(const std::string& text) const
{
    RequireDefinition(m_definition);
    return COrvaneCompiledLogicalExpression(text, m_definition);
}

void COrvaneEntityFilterManager::CheckExpressionSyntax(const std::string& text) const
{
    const auto definition = m_definition;
    RequireDefinition(definition);
    EntityFilterGrammar grammar(definition);
    // The parsed tree is dropped; a bad text shows itself through the exception.
    ParseFilterExpression(grammar, text, true);
}

COrvaneSimEntityFilterManagerAccess*
COrvaneSimEntityFilterManagerAccess::CreateInstance(COrvaneEntityFilterManager* manager)
{
    // The first manager stays in place until ReleaseInstance; a later call with another one
    // changes nothing.
    if (!s_instance)
        s_instance = new COrvaneSimEntityFilterManagerAccess(manager);
    return s_instance;
}

COrvaneSimEntityFilterManagerAccess* COrvaneSimEntityFilterManagerAccess::GetInstance()
{
    return s_instance;
}

void COrvaneSimEntityFilterManagerAccess::ReleaseInstance()
{
    delete s_instance;
    // Reset so that CreateInstance can build a new object; pointers handed out earlier are
    // dangling now.
    s_instance = nullptr;
}

} // namespace Orvane::Utility::EntityFilter
