// CCellFont: the checked setters.
#include "orvane/platform/CellFont.h"

#include <cstring>

namespace Orvane::Platform
{

// Both setters test first and assign last, so a refused value returns false and leaves the font as
// it was.
bool CCellFont::setSize(int size)
{
    if (size < 1 || size > 409)
        return false;
    m_size = size;
    return true;
}

bool CCellFont::setName(const char* name)
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > 31)
        return false;
    m_name = name;
    return true;
}

} // namespace Orvane::Platform
