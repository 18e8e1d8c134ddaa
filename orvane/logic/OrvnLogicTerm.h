// COrvnLogicTerm: one term of a logic condition, its operation types and the term list.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/LogicParameterAnalysisStatus.h"

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Utility::Notification
{
class CNotificationChannelMessageQARef;
} // namespace Orvane::Utility::Notification

namespace Orvane::Utility::Logic
{

class COrvnLogicCommand;

/// The operations a term stands for in reverse-Polish evaluation.
/// Thread-safe (it holds no data).
class ORVANE_API COrvnLogicOperationTypes
{
public:
    enum Type : std::uint32_t
    {
        And = 0,
        Or = 1,
        Not = 2,
        /// Every term that is not an operator.
        Operand = 3,
    };
};

/// A term of a logic condition: a constant, an operator, a bracket, a clause or the end marker.
/// Each term states the priority with which it arrives in the reverse-Polish conversion (input
/// priority), the priority with which it waits on the conversion stack (stack priority), and
/// whether the conversion emits it.
/// Thread-compatible.
class ORVANE_API COrvnLogicTerm
{
public:
    virtual ~COrvnLogicTerm();

    virtual int GetInputPriority() const = 0;
    virtual int GetStackPriority() const = 0;
    /// Whether the reverse-Polish conversion emits the term.
    virtual bool IsPartOfOutput() const = 0;
    /// The operation the term stands for; the base answers `Operand`.
    virtual COrvnLogicOperationTypes::Type GetOperation();
    /// Appends the term's text to `text`.
    virtual void GetString(std::string& text) const = 0;
    /// A new copy of the same class, owned by the caller.
    virtual COrvnLogicTerm* Clone() const = 0;
    /// The term's truth for the entity under evaluation.
    virtual bool Evaluate(boost::any& entity) const = 0;
    /// The term's quality check: findings are error reports; returns 0.
    virtual int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
                   std::vector<CLogicParameterAnalysisStatus>& statuses) const = 0;
    /// Reacts to a rename or reference command; the base does nothing.
    virtual void HandleCommand(COrvnLogicCommand& command);
    /// Whether the term uses `name` as a parameter source; the base answers false.
    virtual bool IsUsingNamedParameterSource(const std::string& name);
    /// Whether the term uses `name` as a metric; the base answers false.
    virtual bool IsUsingNamedMetric(const std::string& name);

protected:
    COrvnLogicTerm() = default;
    COrvnLogicTerm(const COrvnLogicTerm&) = default;
    COrvnLogicTerm& operator=(const COrvnLogicTerm&) = default;
};

/// A logic condition: its terms in written order ending with an end marker, or in reverse-Polish
/// order; lists made from one another share their terms.
using TermVector = std::vector<boost::shared_ptr<COrvnLogicTerm>>;

} // namespace Orvane::Utility::Logic
