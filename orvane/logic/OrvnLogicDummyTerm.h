// COrvnLogicDummyTerm: the end marker of a logic condition.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/OrvnLogicTerm.h"

namespace Orvane::Utility::Logic
{

/// The end marker that closes a term list in written order: priorities 0 and 0, so it flushes
/// the conversion stack, and never emitted. Its text is a line feed.
/// Thread-compatible.
class ORVANE_API COrvnLogicDummyTerm : public COrvnLogicTerm
{
public:
    COrvnLogicDummyTerm();
    COrvnLogicDummyTerm(const COrvnLogicDummyTerm&) = default;
    COrvnLogicDummyTerm& operator=(const COrvnLogicDummyTerm&) = default;
    ~COrvnLogicDummyTerm() override;

    int GetInputPriority() const override;
    int GetStackPriority() const override;
    bool IsPartOfOutput() const override;
    /// Appends "\n".
    void GetString(std::string& text) const override;
    COrvnLogicDummyTerm* Clone() const override;
    /// Checks nothing; returns 0.
    int QA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
           std::vector<CLogicParameterAnalysisStatus>& statuses) const override;

    /// False for every pair: no two end markers are the same.
    bool operator==(const COrvnLogicDummyTerm& other) const;

private:
    // Never part of a reverse-Polish list, so never evaluated; answers false.
    bool Evaluate(boost::any& entity) const override;
};

} // namespace Orvane::Utility::Logic
