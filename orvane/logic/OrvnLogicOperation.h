// COrvnLogicOperation: the comparison of a logic clause.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility::Logic
{

class COrvnLogicParameter;
class COrvnLogicValue;

/// Less than, greater than, equal, or (default) no comparison.
/// Thread-compatible.
class ORVANE_API COrvnLogicOperation
{
public:
    enum _operationId : std::uint32_t
    {
        Less = 0,
        Greater = 1,
        Equal = 2,
        /// What a default-constructed operation holds.
        None = 3,
    };

    /// The id 3: no comparison.
    COrvnLogicOperation();
    explicit COrvnLogicOperation(_operationId id);
    COrvnLogicOperation(const COrvnLogicOperation&) = default;
    COrvnLogicOperation& operator=(const COrvnLogicOperation&) = default;
    virtual ~COrvnLogicOperation();

    _operationId GetOperationId() const { return m_id; }
    void SetOperationId(_operationId id) { m_id = id; }
    bool operator==(const COrvnLogicOperation& other) const { return m_id == other.m_id; }

    /// A new operation with the same id, owned by the caller.
    COrvnLogicOperation* Clone() const;
    /// Appends " < ", " > " or " = "; nothing for any other id.
    void GetString(std::string& text) const;
    /// left < right for id 0, left > right for 1, left == right for every other id (IEEE: any
    /// comparison with a NaN is false).
    bool Evaluate(double left, double right) const;
    /// The parameter's own comparison with the value (`<`, `>`, `==` for ids 0, 1, 2); false for
    /// every other id and when either pointer is null.
    bool Evaluate(const COrvnLogicParameter* parameter, const COrvnLogicValue* value) const;

private:
    friend class boost::serialization::access;
    // Saved form of logic conditions; defined with the archive registrations.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    _operationId m_id;
};

} // namespace Orvane::Utility::Logic
