// COrvnLogicOperator: the logical operators And, Or and Not of a logic condition.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicTerm.h"

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// And (priority 4, text " And \n"), Or (3, " Or \n") or Not (5, "Not "); the stack priority
/// equals the input priority. A type outside these has priority 0 and no text. Always emitted.
/// Thread-compatible.
class ORVANE_API COrvnLogicOperator : public COrvnLogicTerm
{
public:
    explicit COrvnLogicOperator(COrvnLogicOperationTypes::Type type);
    COrvnLogicOperator(const COrvnLogicOperator&) = default;
    COrvnLogicOperator& operator=(const COrvnLogicOperator&) = default;
    ~COrvnLogicOperator() override;

    int GetInputPriority() const override;
    /// The input priority.
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
    /// The type the operator was built with.
    COrvnLogicOperationTypes::Type GetOperation() override;
    void GetString(std::string& text) const override;
    COrvnLogicOperator* Clone() const override;
    /// Checks nothing; returns 0.
    int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

    /// Both have the same type.
    bool operator==(const COrvnLogicOperator& other) const;

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // For the loader of saved conditions, which fills the type.
    COrvnLogicOperator();
    // The evaluator applies operators by their type; answers false.
    bool Evaluate(boost::any& entity) const override;

    COrvnLogicOperationTypes::Type m_type;
};

} // namespace Orvane::Utility::Logic
