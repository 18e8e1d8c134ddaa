// COrvnLogicClauseConditional: the arithmetic comparison clause, two signed sums compared.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/ArithmeticOperand.h"
#include "orvane/logic/OrvnLogicClause.h"
#include "orvane/logic/OrvnLogicOperation.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// A clause such as [a + b - c < d]: the sum of the signed left operands compared with the sum of
/// the signed right operands by "<", ">" or "=". Operands are named statistics
/// (CLogicParameter<double>) and numeric constants (COrvnLogicValue); the clause owns them and
/// its comparison.
/// Thread-compatible (evaluation reads the variables the statistics are bound to, whose owner
/// changes them only between evaluations).
class ORVANE_API COrvnLogicClauseConditional : public COrvnLogicClause
{
public:
    /// No comparison, both sides empty.
    COrvnLogicClauseConditional();
    /// Deep copy: every operand, left side first, copied through its `MakeClone`; the comparison
    /// a new operation with the same identifier.
    COrvnLogicClauseConditional(const COrvnLogicClauseConditional& other);
    /// Replaces the operands and the comparison by deep copies of those of `other`; safe for
    /// self-assignment.
    COrvnLogicClauseConditional& operator=(const COrvnLogicClauseConditional& other);
    ~COrvnLogicClauseConditional() override;

    /// Takes ownership of `operand` (a new object) and appends it to the left side when `left` is
    /// true, else to the right side; a null operand is ignored.
    void PushOperand(CArithmeticOperand* operand, bool left);
    /// Replaces the comparison.
    void SetOperation(boost::shared_ptr<COrvnLogicOperation> operation);

    /// Appends "[", the left side, " < ", " > " or " = ", the right side and "]"; each side is
    /// its operands' texts with "- " before a first operand with a minus sign and " + " or
    /// " - " before each further one.
    void GetString(std::string& text) const override;
    /// A new deep copy owned by the caller.
    COrvnLogicClauseConditional* Clone() const override;
    /// Left sum < right sum for identifier 0, > for 1, == (exact) for any other or no
    /// comparison; false when either sum is not a number. `entity` is not looked at.
    /// \throws Orvane::Exception::StandardException from a statistic bound to no variable.
    bool Evaluate(boost::any& entity) const override;
    /// The quality check of every operand, left side first; their findings are error reports.
    /// Returns 0.
    int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;
    /// Passes the command to every operand that is a CLogicParameter<double>, left side first;
    /// constants and statistics of other types are passed over.
    void HandleCommand(COrvnLogicCommand& command) override;
    /// Whether a CLogicParameter<double> operand's name has "::" and its part before the first
    /// "::" equals `source` in any letter case (global locale): a whole analysis name, never a
    /// leading part of one.
    bool IsUsingNamedParameterSource(const std::string& source) override;
    /// Whether a CLogicParameter<double> operand's name has "::" and its part after the first
    /// "::" equals `metric`, or `metric` followed by "::Area", in any letter case (global
    /// locale): a whole statistic name, never a part of one.
    bool IsUsingNamedMetric(const std::string& metric) override;

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    using Operands = std::vector<boost::shared_ptr<CArithmeticOperand>>;

    boost::shared_ptr<COrvnLogicOperation> m_operation;
    Operands m_leftOperands;
    Operands m_rightOperands;
};

} // namespace Orvane::Utility::Logic
