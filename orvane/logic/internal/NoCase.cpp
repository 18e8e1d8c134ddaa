// Comparisons of names without regard to letter case.
#include "orvane/logic/internal/NoCase.h"

#include "orvane/core/CaseInsensitiveLess.h"

#include <cstddef>
#include <locale>

namespace Orvane::Utility::Logic::Internal
{

bool EqualLowered(const std::string& left, const std::string& right)
{
    // Unequal lengths are settled here, so the loop can index `right` by the positions of `left`
    // without running past its end.
    if (left.size() != right.size())
    {
        return false;
    }
    const std::locale locale;
    // The facet is a reference into `locale`, which therefore has to be a named object that
    // outlives the loop.
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        if (ctype.tolower(left[i]) != ctype.tolower(right[i]))
        {
            return false;
        }
    }
    return true;
}

bool EqualUppered(const std::string& left, const std::string& right)
{
    const CaseInsensitiveLess less;
    // Two texts are equivalent when neither sorts before the other.
    return left.size() == right.size() && !less(left, right) && !less(right, left);
}

} // namespace Orvane::Utility::Logic::Internal
