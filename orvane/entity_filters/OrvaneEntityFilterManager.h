// COrvaneEntityFilterManager: the host's entry to the entity-filter language over its attribute
// definition.
#pragma once

#include "orvane/Export.h"
#include "orvane/entity_filters/OrvaneCompiledLogicalExpression.h"
#include "orvane/host/IEntityAttributeDefinition.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Orvane::Utility::EntityFilter
{

/// Holds the host's attribute definition and turns filter texts into compiled expressions or
/// checks their syntax. Copies share the definition; a moved-from manager holds none.
/// Thread-compatible: CreateExpression and CheckExpressionSyntax from any threads at once (each
/// call builds its own grammar), as far as the definition may be read concurrently.
class ORVANE_API COrvaneEntityFilterManager
{
public:
    /// Throws std::invalid_argument ("COrvaneEntityFilterManager: no attribute definition") for
    /// an empty definition.
    explicit COrvaneEntityFilterManager(
        boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition);
    COrvaneEntityFilterManager(const COrvaneEntityFilterManager&) = default;
    COrvaneEntityFilterManager(COrvaneEntityFilterManager&&) noexcept = default;
    COrvaneEntityFilterManager& operator=(const COrvaneEntityFilterManager&) = default;
    COrvaneEntityFilterManager& operator=(COrvaneEntityFilterManager&&) noexcept = default;
    ~COrvaneEntityFilterManager();

    /// The definition (empty after a move).
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> GetEntityDataDefinition()
    {
        return m_definition;
    }

    /// The expression compiled from `text` against the definition; throws what the
    /// COrvaneCompiledLogicalExpression constructor throws, and std::invalid_argument
    /// ("COrvaneEntityFilterManager: no attribute definition") on a moved-from manager.
    COrvaneCompiledLogicalExpression CreateExpression(const std::string& text) const;

    /// Checks only the syntax of `text` (names the keyword tables accept and values that do not
    /// convert pass). Throws Orvane::Exception::ExpressionParsingException ("Error parsing
    /// expression string." with the error position) for a text that is not a filter, and
    /// std::invalid_argument ("COrvaneEntityFilterManager: no attribute definition") on a
    /// moved-from manager.
    void CheckExpressionSyntax(const std::string& text) const;

private:
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> m_definition;
};

/// The process-wide pointer to one manager, for the suite's modules that are not handed it. It
/// never owns the manager.
/// Not thread-safe: creating or releasing the instance while another thread uses it is not
/// supported.
class ORVANE_API COrvaneSimEntityFilterManagerAccess
{
public:
    /// The process-wide access object: the existing one unchanged (`manager` ignored), or a new
    /// one holding `manager` (null is stored like any other). Never throws (but std::bad_alloc).
    static COrvaneSimEntityFilterManagerAccess* CreateInstance(COrvaneEntityFilterManager* manager);
    /// The process-wide access object, or null.
    static COrvaneSimEntityFilterManagerAccess* GetInstance();
    /// Deletes the access object (never the manager); nothing without one.
    static void ReleaseInstance();

    /// The manager it points to.
    COrvaneEntityFilterManager* GetEntityFilterManager() const { return m_manager; }

    COrvaneSimEntityFilterManagerAccess&
    operator=(const COrvaneSimEntityFilterManagerAccess&) = default;
    COrvaneSimEntityFilterManagerAccess& operator=(COrvaneSimEntityFilterManagerAccess&&) = default;

private:
    explicit COrvaneSimEntityFilterManagerAccess(COrvaneEntityFilterManager* manager)
        : m_manager(manager)
    {
    }

    COrvaneEntityFilterManager* m_manager;
};

} // namespace Orvane::Utility::EntityFilter
