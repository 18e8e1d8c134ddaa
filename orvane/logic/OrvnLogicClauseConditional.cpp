// COrvnLogicClauseConditional: text, sums, quality check and commands of the arithmetic clause.
#include "orvane/logic/OrvnLogicClauseConditional.h"

#include "orvane/logic/LogicParameter.h"
#include "orvane/logic/OrvnLogicArithmeticOperation.h"
#include "orvane/logic/internal/NoCase.h"

#include <utility>

namespace Orvane::Utility::Logic
{
namespace
{

// Compares two signed sums, one for each side of the clause, and prints, checks and searches the
// operands behind them. Evaluation adds up the left and then the right operands and hands both
// sums to the comparison, or tests them for equality when there is none. The operands are
// dereferenced without a null test throughout, which relies on PushOperand keeping null out of the
// lists. Commands and name queries concern only operands that are CLogicParameter<double>; other
// operands still count in text, sums and quality checks.
const char* const s_separator = "::";
const std::size_t s_separatorLength = 2;
const char* const s_areaEnding = "::Area";

// An operand without a sign object counts as plus, as a new operand's sign is.
bool IsMinus(const CArithmeticOperand& operand)
{
    const auto& sign = operand.GetPrefixOperation();
    return sign && sign->GetOperation() == COrvnLogicArithmeticOperation::Minus;
}

bool IsPlus(const CArithmeticOperand& operand)
{
    const auto& sign = operand.GetPrefixOperation();
    return !sign || sign->GetOperation() == COrvnLogicArithmeticOperation::Plus;
}

// A leading plus is left out, while a leading minus is printed without a space before it. For
// example, minus a followed by plus b gives "- a + b". An empty side appends nothing.
template <class Operands>
void AppendSide(const Operands& operands, std::string& text)
{
    bool first = true;
    for (const auto& operand : operands)
    {
        if (first)
        {
            if (IsMinus(*operand))
            {
                text += "- ";
            }
        }
        else
        {
            text += IsPlus(*operand) ? " + " : " - ";
        }
        operand->GetString(text);
        first = false;
    }
}

template <class Operands>
double Sum(const Operands& operands)
{
    // Starting from zero lets the first operand carry a sign like any other: 3 with plus and 5
    // with minus give 0 + 3 - 5 = -2. An empty side therefore sums to 0, and a NaN operand makes
    // the whole sum NaN.
    double sum = 0.0;
    for (const auto& operand : operands)
    {
        if (IsMinus(*operand))
        {
            sum -= operand->GetArithmeticValue();
        }
        else
        {
            sum += operand->GetArithmeticValue();
        }
    }
    return sum;
}

// Stops at the first statistic whose name satisfies the predicate, looking through the left side
// before the right.
template <class Operands, class Predicate>
bool AnyStatistic(const Operands& left, const Operands& right, Predicate predicate)
{
    for (const Operands* side : {&left, &right})
    {
        for (const auto& operand : *side)
        {
            // The cast picks out statistics of type double; constants and the 32-bit integer
            // statistics give null and are skipped.
            const auto* statistic = dynamic_cast<const CLogicParameter<double>*>(operand.get());
            if (statistic != nullptr && predicate(statistic->GetName()))
            {
                return true;
            }
        }
    }
    return false;
}

} // namespace

COrvnLogicClauseConditional::COrvnLogicClauseConditional() = default;

// A copied statistic is a separate object but stays bound to the same variable as the original, so
// both clauses see the same data. Each clone goes straight into a shared pointer, so it is freed
// if the list cannot grow.
COrvnLogicClauseConditional::COrvnLogicClauseConditional(const COrvnLogicClauseConditional& other)
    : COrvnLogicClause(other)
{
    for (const auto& operand : other.m_leftOperands)
    {
        m_leftOperands.push_back(boost::shared_ptr<CArithmeticOperand>(operand->MakeClone()));
    }
    for (const auto& operand : other.m_rightOperands)
    {
        m_rightOperands.push_back(boost::shared_ptr<CArithmeticOperand>(operand->MakeClone()));
    }
    if (other.m_operation)
    {
        // A new operation is built from the identifier, because sharing the pointer would let a
        // change made through one clause show up in the other.
        m_operation.reset(new COrvnLogicOperation(other.m_operation->GetOperationId()));
    }
}

COrvnLogicClauseConditional&
COrvnLogicClauseConditional::operator=(const COrvnLogicClauseConditional& other)
{
    if (this != &other)
    {
        // All copying that can throw happens before this clause is touched, so a failure leaves it
        // as it was. After the swaps the local copy holds the old operands and comparison and
        // frees them on leaving the block.
        COrvnLogicClauseConditional copy(other);
        COrvnLogicClause::operator=(other);
        m_operation.swap(copy.m_operation);
        m_leftOperands.swap(copy.m_leftOperands);
        m_rightOperands.swap(copy.m_rightOperands);
    }
    return *this;
}

COrvnLogicClauseConditional::~COrvnLogicClauseConditional() = default;

void COrvnLogicClauseConditional::PushOperand(CArithmeticOperand* operand, bool left)
{
    if (operand == nullptr)
    {
        return;
    }
    // Owned before the list may grow, so a failing allocation does not leak it.
    boost::shared_ptr<CArithmeticOperand> owned(operand);
    (left ? m_leftOperands : m_rightOperands).push_back(std::move(owned));
}

// The operation is shared with the caller, not copied. A null pointer removes the comparison: the
// text then has nothing between the two sides, and evaluation tests for equality.
void COrvnLogicClauseConditional::SetOperation(boost::shared_ptr<COrvnLogicOperation> operation)
{
    m_operation = std::move(operation);
}

void COrvnLogicClauseConditional::GetString(std::string& text) const
{
    text += '[';
    AppendSide(m_leftOperands, text);
    if (m_operation)
    {
        m_operation->GetString(text);
    }
    AppendSide(m_rightOperands, text);
    text += ']';
}

COrvnLogicClauseConditional* COrvnLogicClauseConditional::Clone() const
{
    return new COrvnLogicClauseConditional(*this);
}

bool COrvnLogicClauseConditional::Evaluate(boost::any& /*entity*/) const
{
    // Both sums are always computed, so an unbound statistic on either side throws whatever the
    // other side holds. Equality is exact on doubles: operands 0.1 and 0.2 on the left do not
    // equal 0.3 on the right.
    const double left = Sum(m_leftOperands);
    const double right = Sum(m_rightOperands);
    // Without a comparison the sums are compared for equality, as for any identifier but 0 and 1.
    if (!m_operation)
    {
        // No comparison compares the sums for equality, as every id but 0 and 1 does.
        return left == right;
    }
    return m_operation->Evaluate(left, right);
}

int COrvnLogicClauseConditional::QA(
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>& statuses) const
{
    for (const Operands* side : {&m_leftOperands, &m_rightOperands})
    {
        for (const auto& operand : *side)
        {
            // The result is not used, since findings travel as reports through the shared
            // reference; one operand's finding does not stop the check of the next.
            operand->DoQA(reference, statuses);
        }
    }
    return 0;
}

void COrvnLogicClauseConditional::HandleCommand(COrvnLogicCommand& command)
{
    // The lists are const here but the operands they point to are not, so a rename changes the
    // statistic in place.
    for (const Operands* side : {&m_leftOperands, &m_rightOperands})
    {
        for (const auto& operand : *side)
        {
            if (auto* statistic = dynamic_cast<CLogicParameter<double>*>(operand.get()))
            {
                statistic->HandleCommand(command);
            }
        }
    }
}

bool COrvnLogicClauseConditional::IsUsingNamedParameterSource(const std::string& source)
{
    return AnyStatistic(m_leftOperands, m_rightOperands,
                        [&source](const std::string& name)
                        {
                            // Only the first separator counts: in "Wake::Speed::Area" it is found
                            // at 4, so the part compared with the source is "Wake". A name without
                            // a separator matches no source.
                            const std::size_t separator = name.find(s_separator);
                            return separator != std::string::npos &&
                                   Internal::EqualUppered(name.substr(0, separator), source);
                        });
}

bool COrvnLogicClauseConditional::IsUsingNamedMetric(const std::string& metric)
{
    // Built once, outside the predicate, so that it is not put together again for each operand.
    const std::string environmentMetric = metric + s_areaEnding;
    return AnyStatistic(m_leftOperands, m_rightOperands,
                        [&metric, &environmentMetric](const std::string& name)
                        {
                            const std::size_t separator = name.find(s_separator);
                            if (separator == std::string::npos)
                            {
                                return false;
                            }
                            // Everything after the first separator is kept: "Wake::Speed::Area"
                            // gives "Speed::Area", which matches the metric "Speed" through its
                            // environment form and the metric "Speed::Area" directly.
                            // "Wake::Speeds" does not match "Speed", because the whole part is
                            // compared.
                            const std::string part = name.substr(separator + s_separatorLength);
                            return Internal::EqualUppered(part, metric) ||
                                   Internal::EqualUppered(part, environmentMetric);
                        });
}

} // namespace Orvane::Utility::Logic
