// COrvnLogicBracket: the opening and closing brackets of a logic condition.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicTerm.h"

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// "(" arrives with priority 9 and waits with 1, so the operators inside stack above it; ")"
/// arrives with 2 and pops down to the opening bracket. Neither is emitted.
/// Thread-compatible.
class ORVANE_API COrvnLogicBracket : public COrvnLogicTerm
{
public:
    /// `opening` true for "(", false for ")".
    explicit COrvnLogicBracket(bool opening);
    COrvnLogicBracket(const COrvnLogicBracket&) = default;
    COrvnLogicBracket& operator=(const COrvnLogicBracket&) = default;
    ~COrvnLogicBracket() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
    /// Appends "(" or ")".
    void GetString(std::string& text) const override;
    COrvnLogicBracket* Clone() const override;
    /// Checks nothing; returns 0.
    int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

    bool IsOpening() const { return m_opening; }
    /// Both are opening or both are closing.
    bool operator==(const COrvnLogicBracket& other) const;

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // For the loader of saved conditions, which fills the flag.
    COrvnLogicBracket();
    // Never part of a reverse-Polish list, so never evaluated; answers false.
    bool Evaluate(boost::any& entity) const override;

    bool m_opening;
};

} // namespace Orvane::Utility::Logic
