// COrvnLogicOperation: comparisons of numbers and of parameters with values.
#include "orvane/logic/OrvnLogicOperation.h"

#include "orvane/logic/OrvnLogicParameter.h"

namespace Orvane::Utility::Logic
{

// Applies one stored comparison id either to two doubles or to a parameter and a value. The number
// overload compares directly, while the parameter overload hands the work to the parameter's
// virtual operators, so the parameter's class decides which kind of datum is compared. An id of
// None still tests two numbers for equality, but gives false for a parameter.
COrvnLogicOperation::COrvnLogicOperation() : m_id(None) {}

COrvnLogicOperation::COrvnLogicOperation(_operationId id) : m_id(id) {}

COrvnLogicOperation::~COrvnLogicOperation() = default;

COrvnLogicOperation* COrvnLogicOperation::Clone() const
{
    return new COrvnLogicOperation(*this);
}

void COrvnLogicOperation::GetString(std::string& text) const
{
    switch (m_id)
    {
    case Less:
        text += " < ";
        break;
    case Greater:
        text += " > ";
        break;
    case Equal:
        text += " = ";
        break;
    default:
        break;
    }
}

bool COrvnLogicOperation::Evaluate(double left, double right) const
{
    switch (m_id)
    {
    case Less:
        return left < right;
    case Greater:
        return left > right;
    default:
        return left == right;
    }
}

bool COrvnLogicOperation::Evaluate(const COrvnLogicParameter* parameter,
                                   const COrvnLogicValue* value) const
{
    if (parameter == nullptr || value == nullptr)
    {
        return false;
    }
    switch (m_id)
    {
    case Less:
        // The parameter is dereferenced while the value stays a pointer, which selects the
        // overload taking a pointer. The parameter is the left operand: a datum of 3 against a
        // value of 5 satisfies Less.
        return *parameter < value;
    case Greater:
        return *parameter > value;
    case Equal:
        return *parameter == value;
    default:
        return false;
    }
}

} // namespace Orvane::Utility::Logic
