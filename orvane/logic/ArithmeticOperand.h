// CArithmeticOperand: one signed term of a sum in an arithmetic clause.
#pragma once

#include "orvane/Export.h"
#include "orvane/logic/LogicParameterAnalysisStatus.h"
#include "orvane/logic/OrvnLogicArithmeticOperation.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Notification
{
class CNotificationChannelMessageQARef;
} // namespace Orvane::Utility::Notification

namespace Orvane::Utility::Logic
{

/// An operand of an arithmetic clause with its own sign (the prefix operation). Copies share
/// the prefix operation object.
/// Thread-compatible.
class ORVANE_API CArithmeticOperand
{
public:
    /// The prefix operation is a new plus.
    CArithmeticOperand();
    CArithmeticOperand(const CArithmeticOperand&) = default;
    CArithmeticOperand& operator=(const CArithmeticOperand&) = default;
    virtual ~CArithmeticOperand();

    /// The operand as a number.
    virtual double GetArithmeticValue() const = 0;
    /// Appends the operand's text to `text`.
    virtual void GetString(std::string& text) const = 0;
    /// A new copy, owned by the caller.
    virtual CArithmeticOperand* MakeClone() const = 0;
    /// The operand's quality check: findings are error reports; always returns 0.
    virtual int DoQA(boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
                     std::vector<CLogicParameterAnalysisStatus>& statuses) const = 0;

    /// The sign; copies of this operand hold the same object. A reference, so that reading the
    /// sign on every evaluation costs no reference count.
    const boost::shared_ptr<COrvnLogicArithmeticOperation>& GetPrefixOperation() const
    {
        return m_prefixOperation;
    }
    /// Replaces the sign of this operand only.
    void SetPrefixOperation(boost::shared_ptr<COrvnLogicArithmeticOperation> operation)
    {
        m_prefixOperation = operation;
    }

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    boost::shared_ptr<COrvnLogicArithmeticOperation> m_prefixOperation;
};

} // namespace Orvane::Utility::Logic
