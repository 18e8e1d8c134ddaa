// Loading a fuzzed file as a workbook and reading every cell of what loads.
#pragma once

#include "orvane/platform/Workbook.h"

#include <cstdlib>

namespace Orvane::Fuzz
{

/// Loads `path` into `book` (then released) and, when it loads, reads the type, number, date flag
/// and text of every cell up to 2000 rows and 300 columns per sheet. A string cell without a text
/// aborts: the loader handed out a cell it cannot read.
inline void LoadAndReadWorkbook(Orvane::Platform::CWorkbook* book, const char* path)
{
    using namespace Orvane::Platform;
    if (book->load(path))
    {
        for (int i = 0; i < book->sheetCount(); ++i)
        {
            const CWorksheet* sheet = book->getSheet(i);
            for (int row = sheet->firstRow(); row < sheet->lastRow() && row < 2000; ++row)
            {
                for (int col = sheet->firstCol(); col < sheet->lastCol() && col < 300; ++col)
                {
                    if (sheet->cellType(row, col) == CELLTYPE_STRING &&
                        sheet->readStr(row, col) == nullptr)
                        std::abort();
                    (void)sheet->readNum(row, col);
                    (void)sheet->isDate(row, col);
                }
            }
        }
    }
    book->release();
}

} // namespace Orvane::Fuzz
