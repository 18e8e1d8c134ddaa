// Saving and loading the binary workbook format.
#include "orvane/platform/Workbook.h"

namespace Orvane::Platform
{

bool CWorkbook::saveXls(const std::string& /*target*/)
{
    return fail("saving the binary workbook format is not available");
}

bool CWorkbook::loadXls(const std::string& /*path*/)
{
    return fail("loading the binary workbook format is not available");
}

} // namespace Orvane::Platform
