// COrvnLogicConstant: the boolean constants TRUE and FALSE of a logic condition.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicTerm.h"

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// TRUE or FALSE: an operand (priorities 9 and 9, emitted) whose truth is its value.
/// Thread-compatible.
class ORVANE_API COrvnLogicConstant : public COrvnLogicTerm
{
public:
    explicit COrvnLogicConstant(bool value);
    COrvnLogicConstant(const COrvnLogicConstant&) = default;
    COrvnLogicConstant& operator=(const COrvnLogicConstant&) = default;
    ~COrvnLogicConstant() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
    /// Appends "TRUE" or "FALSE".
    void GetString(std::string& text) const override;
    COrvnLogicConstant* Clone() const override;
    /// The value; the entity is not looked at.
    bool Evaluate(boost::any& entity) const override;
    /// Checks nothing; returns 0.
    int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

    /// Both hold the same value.
    bool operator==(const COrvnLogicConstant& other) const;

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // For the loader of saved conditions, which fills the value.
    COrvnLogicConstant();

    bool m_value;
};

} // namespace Orvane::Utility::Logic
