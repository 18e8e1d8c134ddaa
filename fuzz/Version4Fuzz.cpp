// Fuzz target: a four-part version parsed from arbitrary text, printed and parsed again.
#include "orvane/core/Version4.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Orvane::Utility::CVersion4 version(text);
    const std::string printed = version.AsString();
    // A printed version parses back to itself.
    Orvane::Utility::CVersion4 again(printed);
    if (!(again == version))
    {
        std::abort();
    }
    return 0;
}
