// COrvnLogicArithmeticOperation: the sign in front of an operand of an arithmetic clause.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

/// Plus or minus before one operand of a sum.
/// Thread-compatible.
class ORVANE_API COrvnLogicArithmeticOperation
{
public:
    enum Operation : std::uint32_t
    {
        Plus = 0,
        Minus = 1,
    };

    explicit COrvnLogicArithmeticOperation(Operation operation);
    COrvnLogicArithmeticOperation(const COrvnLogicArithmeticOperation&) = default;
    COrvnLogicArithmeticOperation& operator=(const COrvnLogicArithmeticOperation&) = default;
    virtual ~COrvnLogicArithmeticOperation();

    Operation GetOperation() const { return m_operation; }

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // For the loader of saved conditions, which fills the sign.
    COrvnLogicArithmeticOperation();
    void SetOperation(Operation operation) { m_operation = operation; }

    Operation m_operation;
};

} // namespace Orvane::Utility::Logic
