// Fuzz target: an arbitrary file loaded as a workbook of the XML format (our zip and XML reading);
// whatever loads is read in full. The binary format has a target of its own (XlsLoadFuzz.cpp).

#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzFile.h"
#include "fuzz/support/ReadWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Orvane::Fuzz::FuzzFile file("orvane-fuzz-xlsx-", "input.xlsx");
    file.Write(data, size);
    Orvane::Fuzz::LoadAndReadWorkbook(Orvane::Platform::xlCreateXMLBookA(), file.Path().c_str());
    return 0;
}
