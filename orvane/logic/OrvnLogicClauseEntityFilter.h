// COrvnLogicClauseEntityFilter: the clause that compares one property of an entity with a constant.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicClause.h"

#include <boost/shared_ptr.hpp>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

class COrvnLogicOperation;
class COrvnLogicParameter;
class COrvnLogicValue;

/// An entity-filter clause such as [Speed > 1.50] or [Type = "Walker"]: a parameter, a comparison
/// and a value. Before it evaluates or checks its parameter it hands it the providers of the
/// entity-filter data repository.
///
/// Renames and reference queries look only at a value that holds a text: its text, with every
/// double quote removed, is compared with the name without regard to letter case (the global
/// locale's lower-case mapping, byte by byte).
/// Not thread-safe: evaluating and checking change the parameter (its providers and entity), so
/// one clause serves one thread at a time, const calls included.
class ORVANE_API COrvnLogicClauseEntityFilter : public COrvnLogicClause
{
public:
    /// Takes ownership of all three objects, also when it throws (std::bad_alloc).
    COrvnLogicClauseEntityFilter(COrvnLogicParameter* parameter, COrvnLogicOperation* operation,
                                 COrvnLogicValue* value);
    /// Deep copy: the parameter's Clone, a new operation with the same id and the value's
    /// MakeClone; nothing is shared with `other`.
    COrvnLogicClauseEntityFilter(const COrvnLogicClauseEntityFilter& other);
    /// Deep copy as the copy constructor; on an exception this clause is unchanged.
    COrvnLogicClauseEntityFilter& operator=(const COrvnLogicClauseEntityFilter& other);
    ~COrvnLogicClauseEntityFilter() override;

    /// Appends "[", the parameter's text, " < ", " > " or " = ", the value's text and "]".
    void GetString(std::string& text) const override;
    /// A deep copy, owned by the caller.
    COrvnLogicClauseEntityFilter* Clone() const override;
    /// Hands the parameter the repository's providers and the entity's statistics record (empty
    /// when the entity is not one), then compares it with the value: "<", ">" or "="; false for
    /// any other comparison.
    /// Throws boost::bad_any_cast when `entity` does not hold a
    /// boost::shared_ptr<Orvane::Simulator::IEntity>.
    bool Evaluate(boost::any& entity) const override;
    /// Hands the parameter the repository's providers and returns its check of the value.
    int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;
    /// A rename (COrvnLogicCommandUpdateAnaName) whose old name is the value's text replaces the
    /// text with the new name; a reference query (COrvnLogicCommandReferrals) whose name is the
    /// value's text sets the query's referring flag (never clears it). Other commands, and values
    /// without a text, are left alone.
    void HandleCommand(COrvnLogicCommand& command) override;
    /// Whether the value holds a text equal to `name`.
    bool IsUsingNamedParameterSource(const std::string& name) override;

    /// Equal parameters (by the parameter's own equality), equal comparison ids and equal values.
    bool operator==(const COrvnLogicClauseEntityFilter& other) const;

protected:
    /// Parameter, operation and value empty: for the loader of saved conditions.
    COrvnLogicClauseEntityFilter();

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    void RefreshProviders() const;
    bool IsValueText(const std::string& name) const;

    boost::shared_ptr<COrvnLogicParameter> m_parameter;
    boost::shared_ptr<COrvnLogicOperation> m_operation;
    boost::shared_ptr<COrvnLogicValue> m_value;
};

} // namespace Orvane::Utility::Logic
