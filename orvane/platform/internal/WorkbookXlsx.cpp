// Saving and loading the XML workbook format.
#include "orvane/platform/Workbook.h"

namespace Orvane::Platform
{

bool CWorkbook::saveXlsx(const std::string& /*target*/)
{
    return fail("saving the XML workbook format is not available");
}

bool CWorkbook::loadXlsx(const std::string& /*path*/)
{
    return fail("loading the XML workbook format is not available");
}

} // namespace Orvane::Platform
