// DynamicExpressionTransformQA: the filter quality check against the model database.
#include "orvane/entity_filters/DynamicExpressionTransformQA.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/entity_filters/internal/FilterNodeBuilders.h"

#include <boost/any.hpp>
#include <boost/format.hpp>

#include <stdexcept>

namespace Orvane::Utility::EntityFilter
{

using Notification::CNotificationChannelManager;
using Notification::CNotificationChannelMessageQARef;

namespace
{

const char* const kFile = "entity filters\\orvaneentityfilterexpressionqa";
const char* const kMethod = "DynamicExpressionTransform<struct EntityFilterTerm,struct "
                            "Orvane::Utility::EntityFilter::EntityContext,bool,struct "
                            "RelationalTerminalVisitorContextQA>::operator ()";

// The shared path of the three kinds of finding. The line argument is passed through to the
// channel as a fixed number chosen by each caller; it does not follow the position of the call in
// this source.
void PostFinding(const RelationalTerminalVisitorContextQA& context, const std::string& message,
                 std::uint32_t line)
{
    // The action and the count are updated before posting, so a handler that reads the reference
    // sees the new action, and a finding whose handler throws is still counted.
    context.reference->SetAction(CNotificationChannelMessageQARef::ActionNone);
    ++*context.findings;
    CNotificationChannelManager::ProcessMessage(
        "", message, Notification::NotificationChannelErrorLevels::Error,
        Notification::MessageFormatText, boost::any(context.reference), line, kFile, kMethod);
}

// Kept apart from the constructor's other checks because CheckActivityConstant can be called
// directly, and it needs neither the database, the spatial provider nor the definition.
void RequireReferenceAndCount(const RelationalTerminalVisitorContextQA& context)
{
    if (!context.reference || !context.findings)
        throw std::invalid_argument("filter quality check: incomplete context");
}

// The model checks that set this compiler apart from the plain one, which passes base LeafHooks to
// the same CompileClause. The object keeps a reference to the context, so the context must outlive
// it.
class QualityHooks : public FilterBuild::LeafHooks
{
public:
    explicit QualityHooks(const RelationalTerminalVisitorContextQA& context) : m_context(context) {}

    void OnObject(ValueExtractor<32>::ValueCompare& constant) const override
    {
        // The lookup receives the address of the constant's own identifier, so a successful search
        // fills in the constant directly.
        if (!m_context.database->ObjectExists(constant.objectName, constant.objectType,
                                              &constant.identifier))
        {
            PostFinding(m_context,
                        (boost::format("'%s' filter refers to %s '%s' which does not exist.") %
                         m_context.reference->GetObjectName() % constant.objectType %
                         constant.objectName)
                            .str(),
                        281);
            // Returning here leaves the constant unresolved and asks for no associated objects;
            // the finding does not stop the compilation.
            return;
        }
        constant.resolved = true;
        // An object with identifier 0 still counts as resolved, but has no associated objects
        // fetched.
        if (constant.identifier != 0)
            m_context.spatialObjects->GetAssociatedObjects(constant.identifier,
                                                           constant.associatedObjects);
    }

    void OnActivity(const ValueExtractor<64>::ValueCompare& constant,
                    const std::string& valueText) const override
    {
        // The result is dropped on purpose of the hook's void signature: an unknown activity is
        // reported, while the constant, which is const here, stays as it was.
        CheckActivityConstant(constant, valueText, m_context);
    }

private:
    const RelationalTerminalVisitorContextQA& m_context;
};

} // namespace

bool IsKnownActivityCode(unsigned char code)
{
    // The mask 0x3F takes the kind and 0xC0 the two direction bits. Thus 0x46 is known (kind 6,
    // one direction bit), 0x07 is not (kind 7), and neither is 0xC6 (kind 6, both direction bits).
    return (code & 0x3F) <= 6 && (code & 0xC0) != 0xC0;
}

bool CheckActivityConstant(const ValueExtractor<64>::ValueCompare& constant,
                           const std::string& valueText,
                           const RelationalTerminalVisitorContextQA& context)
{
    // Tested before the code is looked at, so an incomplete context throws even when the activity
    // is known.
    RequireReferenceAndCount(context);
    if (IsKnownActivityCode(constant.code))
        return true;
    PostFinding(context,
                (boost::format("%s filter refers to activity '%s' which does not exist.") %
                 context.reference->GetObjectName() % valueText)
                    .str(),
                317);
    return false;
}

DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                           RelationalTerminalVisitorContextQA>::
    DynamicExpressionTransform(RelationalTerminalVisitorContextQA context)
    : m_context(std::move(context))
{
    // operator() and the hooks dereference these members unchecked, so each of the five is tested
    // once here, on the member because the parameter has been moved from.
    RequireReferenceAndCount(m_context);
    if (!m_context.database || !m_context.spatialObjects || !m_context.definition)
        throw std::invalid_argument("filter quality check: incomplete context");
}

FilterExpression DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                                            RelationalTerminalVisitorContextQA>::
operator()(const ExpressionAST<EntityFilterTerm>& tree) const
{
    // Built for each call and bound to m_context, so findings go to the caller's own reference and
    // count.
    const QualityHooks hooks(m_context);
    const auto leafCompiler = [this, &hooks](const EntityFilterTerm& leaf) -> FilterExpression
    {
        bool constant = false;
        if (FilterBuild::BooleanLeaf(leaf, constant))
            return constant ? FilterBuild::MakeTrue() : FilterBuild::MakeFalse();

        const auto attribute = m_context.definition->GetAttribute(leaf.attribute);
        if (!attribute)
        {
            PostFinding(m_context,
                        (boost::format("%s filter refers to attribute '%s' which does not exist.") %
                         m_context.reference->GetObjectName() % leaf.attribute)
                            .str(),
                        173);
            // Giving FALSE instead of throwing lets the walk continue, so one pass can report
            // several unknown names.
            return FilterBuild::MakeFalse();
        }
        return FilterBuild::CompileClause(leaf, *attribute, hooks);
    };
    return FilterBuild::Walk(tree, leafCompiler);
}

} // namespace Orvane::Utility::EntityFilter
