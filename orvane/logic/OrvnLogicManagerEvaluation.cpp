// COrvnLogicManager: reverse-Polish order and evaluation of term lists.
#include "orvane/logic/OrvnLogicManager.h"

#include <cstddef>
#include <memory>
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

} // namespace Orvane::Utility::Logic
