// COrvnLogicManager: reverse-Polish order, evaluation, quality check and commands of term lists.
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/OrvnLogicBracket.h"
#include "orvane/logic/OrvnLogicCommandDeleteAnaName.h"
#include "orvane/logic/OrvnLogicDummyTerm.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/logic/OrvnLogicOperator.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Utility::Logic
{
namespace
{

// Stack priorities of the two bracket terms' roles: an opening bracket waits with 1, a closing
// one arrives with 2.
constexpr int kOpeningBracketStackPriority = 1;
constexpr int kClosingBracketInputPriority = 2;

bool IsNot(const boost::shared_ptr<COrvnLogicTerm>& term)
{
    return term->GetOperation() == COrvnLogicOperationTypes::Not;
}

// The repair looks at the kind of a term, not at its priorities: only operator terms are
// operators to it, only bracket terms brackets, only dummy terms end markers.
const COrvnLogicBracket* AsBracket(const TermVector& terms, std::size_t position)
{
    return dynamic_cast<const COrvnLogicBracket*>(terms[position].get());
}

bool IsOperatorAt(const TermVector& terms, std::size_t position)
{
    return dynamic_cast<const COrvnLogicOperator*>(terms[position].get()) != nullptr;
}

bool IsNotOperatorAt(const TermVector& terms, std::size_t position)
{
    return IsOperatorAt(terms, position) && IsNot(terms[position]);
}

bool IsEndMarkerAt(const TermVector& terms, std::size_t position)
{
    return dynamic_cast<const COrvnLogicDummyTerm*>(terms[position].get()) != nullptr;
}

// The position of the last term that is not an end marker; 0 when there is none. `terms` is
// not empty.
std::size_t LastPosition(const TermVector& terms)
{
    std::size_t last = terms.size() - 1;
    while (last > 0 && IsEndMarkerAt(terms, last))
    {
        --last;
    }
    return last;
}

// Positions of the terms to remove; each is removed once, however often it was collected.
class Removal
{
public:
    explicit Removal(std::size_t size) : m_marked(size, false) {}

    void Mark(std::size_t position) { m_marked[position] = true; }

    // Removes the marked terms, keeping the order of the others; false when none was marked.
    bool Apply(TermVector& terms) const
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < terms.size(); ++i)
        {
            if (!m_marked[i])
            {
                if (kept != i)
                {
                    terms[kept] = std::move(terms[i]);
                }
                ++kept;
            }
        }
        const bool removed = kept != terms.size();
        terms.resize(kept);
        return removed;
    }

private:
    std::vector<bool> m_marked;
};

// Marks the group that ends at `end` and begins at `begin` (a hit clause, or an empty pair of
// brackets), the NOTs in front of it and one operator that joined it to the rest: the one in
// front when the group ends its bracket or the list, else the one behind it. So the operator
// left behind always keeps an operand on each side.
void MarkGroup(const TermVector& terms, std::size_t begin, std::size_t end, std::size_t last,
               Removal& removal)
{
    for (std::size_t i = begin; i <= end; ++i)
    {
        removal.Mark(i);
    }
    std::size_t front = begin;
    while (front > 0 && IsNotOperatorAt(terms, front - 1))
    {
        --front;
        removal.Mark(front);
    }
    const bool endsGroup = end == last || (end + 1 < terms.size() && AsBracket(terms, end + 1));
    if (endsGroup)
    {
        if (front > 0 && IsOperatorAt(terms, front - 1))
        {
            removal.Mark(front - 1);
        }
    }
    else if (end + 1 < terms.size() && IsOperatorAt(terms, end + 1) &&
             !IsNotOperatorAt(terms, end + 1))
    {
        removal.Mark(end + 1);
    }
}

// Whether the neighbours at `position` and `position + 1` are an empty pair "( )" or a closing
// bracket met directly by an opening one ") (".
bool IsBracketPairAt(const TermVector& terms, std::size_t position)
{
    const COrvnLogicBracket* first = AsBracket(terms, position);
    const COrvnLogicBracket* second = AsBracket(terms, position + 1);
    return first != nullptr && second != nullptr && first->IsOpening() != second->IsOpening();
}

} // namespace

void COrvnLogicManager::Convert2RPN(const TermVector& infix, TermVector& rpn) const
{
    rpn.clear();
    // Positions in `infix` of the terms waiting; an empty stack stands for the sentinel at its
    // bottom, which waits with priority 0 and is never emitted.
    std::vector<std::size_t> waiting;
    waiting.reserve(infix.size());
    for (std::size_t i = 0; i < infix.size(); ++i)
    {
        const boost::shared_ptr<COrvnLogicTerm>& term = infix[i];
        const int input = term->GetInputPriority();
        // Successive nots wait together and follow their operand.
        const bool notOnNot = IsNot(term) && !waiting.empty() && IsNot(infix[waiting.back()]);
        while (!notOnNot && !waiting.empty())
        {
            const boost::shared_ptr<COrvnLogicTerm>& top = infix[waiting.back()];
            const int stackPriority = top->GetStackPriority();
            if (stackPriority <= 0 || stackPriority < input)
            {
                break;
            }
            if (top->IsPartOfOutput())
            {
                rpn.push_back(top);
            }
            waiting.pop_back();
        }
        // A closing bracket ends the group of the opening bracket it meets: both are dropped.
        // Checked after every pop, so doubled brackets close one group each.
        if (input == kClosingBracketInputPriority && !waiting.empty() &&
            infix[waiting.back()]->GetStackPriority() == kOpeningBracketStackPriority)
        {
            waiting.pop_back();
            continue;
        }
        waiting.push_back(i);
    }
}

bool COrvnLogicManager::Evaluate(const TermVector& rpn, boost::any& entity) const
{
    // Every term pushes at most one value, so the stack never holds more values than the list
    // has terms; lists of up to 64 terms need no allocation.
    constexpr std::size_t kInlineValues = 64;
    bool inlineValues[kInlineValues];
    std::unique_ptr<bool[]> heapValues;
    bool* values = inlineValues;
    if (rpn.size() > kInlineValues)
    {
        heapValues.reset(new bool[rpn.size()]);
        values = heapValues.get();
    }
    std::size_t count = 0;
    for (const auto& term : rpn)
    {
        const COrvnLogicOperationTypes::Type operation = term->GetOperation();
        switch (operation)
        {
        case COrvnLogicOperationTypes::And:
        case COrvnLogicOperationTypes::Or:
        {
            // A missing operand counts as false.
            const bool right = count > 0 ? values[--count] : false;
            if (count == 0)
            {
                values[count++] = false;
            }
            bool& left = values[count - 1];
            left = operation == COrvnLogicOperationTypes::And ? (left && right) : (left || right);
            break;
        }
        case COrvnLogicOperationTypes::Not:
            if (count == 0)
            {
                values[count++] = false;
            }
            values[count - 1] = !values[count - 1];
            break;
        case COrvnLogicOperationTypes::Operand:
            values[count++] = term->Evaluate(entity);
            break;
        default:
            break;
        }
    }
    return count > 0 && values[count - 1];
}

int COrvnLogicManager::QA(
    const TermVector& terms,
    boost::shared_ptr<Notification::CNotificationChannelMessageQARef> reference,
    std::vector<CLogicParameterAnalysisStatus>& statuses) const
{
    for (const auto& term : terms)
    {
        term->QA(reference, statuses);
    }
    return 0;
}

void COrvnLogicManager::HandleCommand(TermVector& terms, COrvnLogicCommand& command)
{
    if (const auto* deletion = dynamic_cast<const COrvnLogicCommandDeleteAnaName*>(&command))
    {
        HandleDeleteAnalysisCommand(terms, *deletion);
        return;
    }
    for (const auto& term : terms)
    {
        term->HandleCommand(command);
    }
}

void COrvnLogicManager::HandleDeleteAnalysisCommand(TermVector& terms,
                                                    const COrvnLogicCommandDeleteAnaName& command)
{
    if (terms.empty())
    {
        return;
    }
    const std::string name = command.GetDeleteName().ToStdString();
    const COrvnLogicCommandDeleteAnaName::DeleteMode mode = command.GetDeleteMode();
    const auto isHit = [&](const boost::shared_ptr<COrvnLogicTerm>& term)
    {
        switch (mode)
        {
        case COrvnLogicCommandDeleteAnaName::DeleteParameterSource:
            return term->IsUsingNamedParameterSource(name);
        case COrvnLogicCommandDeleteAnaName::DeleteMetric:
            return term->IsUsingNamedMetric(name);
        default:
            return false;
        }
    };

    // One hit clause per pass: what a pass removes is worked out on the list it sees.
    bool removed = true;
    while (removed && !terms.empty())
    {
        removed = false;
        const std::size_t last = LastPosition(terms);
        for (std::size_t q = 0; q < terms.size(); ++q)
        {
            if (isHit(terms[q]))
            {
                Removal removal(terms.size());
                MarkGroup(terms, q, q, last, removal);
                removed = removal.Apply(terms);
                break;
            }
        }
    }

    // Brackets left empty go the same way as a clause, one pair per pass: two pairs worked out
    // on the same list could each take the operator between them and leave the one in front of
    // both without its operand.
    removed = true;
    while (removed && terms.size() >= 2)
    {
        removed = false;
        const std::size_t last = LastPosition(terms);
        for (std::size_t q = 0; q + 1 < terms.size(); ++q)
        {
            if (IsBracketPairAt(terms, q))
            {
                Removal removal(terms.size());
                MarkGroup(terms, q, q + 1, last, removal);
                removed = removal.Apply(terms);
                break;
            }
        }
    }

    bool onlyEndMarkers = true;
    for (std::size_t i = 0; i < terms.size() && onlyEndMarkers; ++i)
    {
        onlyEndMarkers = IsEndMarkerAt(terms, i);
    }
    if (onlyEndMarkers)
    {
        terms.clear();
    }
}

} // namespace Orvane::Utility::Logic
