// Fuzz target: an arbitrary file loaded as a workbook of the XML format (our zip and XML reading);
// whatever loads is read in full. The binary format has a target of its own (XlsLoadFuzz.cpp).
#include "orvane/platform/Workbook.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

std::string TemporaryName()
{
    const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/orvane-fuzz-workbook-" + std::to_string(::getpid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = TemporaryName();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    using namespace Orvane::Platform;
    CWorkbook* book = xlCreateXMLBookA();
    if (book->load(path.c_str()))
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
    ::unlink(path.c_str());
    return 0;
}
