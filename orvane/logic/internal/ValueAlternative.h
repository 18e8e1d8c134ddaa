// The alternative of one type of a logic value, null when the value or the alternative is absent.
#pragma once

#include "orvane/logic/OrvnLogicValue.h"

namespace Orvane::Utility::Logic
{

template <class T>
const T* ValueAlternative(const COrvnLogicValue* value)
{
    T* alternative = nullptr;
    if (value != nullptr)
    {
        value->GetValue(alternative);
    }
    return alternative;
}

} // namespace Orvane::Utility::Logic
