// IsXmlWorkbookName: the extension test shared by the spreadsheet writers and the reader.
#include "orvane/io/internal/WorkbookFileName.h"

#include <strings.h>

namespace Orvane::Utility::FileWriters::WorkbookFileName
{

bool IsXmlWorkbookName(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const char* extension = fileName.c_str() + dot;
    return ::strcasecmp(extension, ".xlsx") == 0 || ::strcasecmp(extension, ".xlsm") == 0;
}

} // namespace Orvane::Utility::FileWriters::WorkbookFileName
