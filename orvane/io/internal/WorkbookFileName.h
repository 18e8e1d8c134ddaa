// IsXmlWorkbookName: which workbook format a file name asks for.
#pragma once

#include <string>

namespace Orvane::Utility::FileWriters::WorkbookFileName
{

/// True when the extension of the name's last path element (from its last ".") is ".xlsx" or
/// ".xlsm" in any letter case: the XML workbook format; otherwise the binary format.
bool IsXmlWorkbookName(const std::string& fileName);

} // namespace Orvane::Utility::FileWriters::WorkbookFileName
