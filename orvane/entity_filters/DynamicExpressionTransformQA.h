// DynamicExpressionTransformQA: the quality-check twin of the filter compiler, which checks a
// filter against the model database and resolves its object references.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/entity_filters/DynamicExpressionTransform.h"
#include "orvane/entity_filters/ValueExtractor.h"
#include "orvane/host/IEntityAttributeDefinition.h"
#include "orvane/host/ISimulationObjectsDatabaseQAProvider.h"
#include "orvane/host/ISpatialObjectsDataProvider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Orvane::Utility::EntityFilter
{

/// What the quality check works against; copies share what the members point to.
/// Thread-compatible.
struct RelationalTerminalVisitorContextQA
{
    boost::shared_ptr<const Orvane::Model::ISimulationObjectsDatabaseQAProvider> database;
    boost::shared_ptr<Orvane::Model::ISpatialObjectsDataProvider> spatialObjects;
    boost::shared_ptr<Orvane::Simulator::IEntityAttributeDefinition> definition;
    /// The source of every finding; its action is set to 0 before each one is posted.
    boost::shared_ptr<Orvane::Utility::Notification::CNotificationChannelMessageQARef> reference;
    /// Counts the findings; owned by the caller.
    std::uint64_t* findings = nullptr;
};

/// True for the activity codes the model has: the kind (low six bits) at most 6 and not both
/// direction bits. Never throws. Thread-safe.
ORVANE_API bool IsKnownActivityCode(unsigned char code);

/// The activity rule of the quality check: for a constant whose code is not known, sets the
/// reference's action to 0, counts one finding and posts "<object name> filter refers to
/// activity '<value text>' which does not exist." on the error channel (level 2, source the
/// reference). Returns whether the code is known. Throws std::invalid_argument ("filter quality
/// check: incomplete context") for a context without reference or count; passes on what the
/// channel's handlers throw.
/// Not thread-safe (it changes the reference and the count).
ORVANE_API bool CheckActivityConstant(const ValueExtractor<64>::ValueCompare& constant,
                                      const std::string& valueText,
                                      const RelationalTerminalVisitorContextQA& context);

/// Walks a filter's syntax tree as the compiler does (right operand first), checking it against
/// the model: an attribute the definition does not know posts "<object name> filter refers to
/// attribute '<name>' which does not exist." and gives FALSE; an object the database does not
/// know posts "'<object name>' filter refers to <type> '<name>' which does not exist." and stays
/// unresolved (it then equals no entity); a known object takes the database's identifier and,
/// unless that is 0, the spatial provider's associated objects; an unknown activity code posts
/// the activity finding. Each finding sets the reference's action to 0 and adds one to the count
/// first; all are level 2 with the reference as source. Utilised attributes are not recorded.
/// Throws the compiler's conversion errors (findings already posted stay counted) and
/// std::invalid_argument ("filter quality check: incomplete context") for a context with a null
/// member.
/// Not thread-safe (it changes the reference and the count).
template <>
class ORVANE_API DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                                            RelationalTerminalVisitorContextQA>
{
public:
    explicit DynamicExpressionTransform(RelationalTerminalVisitorContextQA context);

    FilterExpression operator()(const ExpressionAST<EntityFilterTerm>& tree) const;

private:
    RelationalTerminalVisitorContextQA m_context;
};

/// The quality check of the compiled logical expression.
using FilterQualityCheck = DynamicExpressionTransform<EntityFilterTerm, EntityContext, bool,
                                                      RelationalTerminalVisitorContextQA>;

} // namespace Orvane::Utility::EntityFilter
