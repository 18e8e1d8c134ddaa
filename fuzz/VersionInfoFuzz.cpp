// Fuzz target: the version-information reader and the resource-table reader over arbitrary bytes.
#include "orvane/platform/ModuleResources.h"
#include "orvane/platform/VersionResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void QueryAll(const unsigned char* block, std::size_t size)
{
    static const char* const kPaths[] = {
        "\\",
        "\\VarFileInfo\\Translation",
        "\\StringFileInfo\\040904b0\\ProductVersion",
        "\\StringFileInfo\\040704B0\\ProductVersion",
        "\\stringfileinfo\\0c0704e4\\productversion",
        "\\StringFileInfo\\040904b0\\Comments",
        "\\StringFileInfo\\040904B0",
        "\\StringFileInfo\\040904b0\\ProductVersion\\Deeper",
    };
    for (const char* path : kPaths)
    {
        std::string value;
        if (Orvane::Platform::VerQueryValue(block, size, path, value) &&
            std::strcmp(path, "\\VarFileInfo\\Translation") != 0 && value.size() > 3 * size)
        {
            // A text of the block is never longer in UTF-8 than 3 bytes per UTF-16 unit.
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exactly sized copy, so a read past the end is caught.
    const std::vector<unsigned char> block(data, data + size);
    QueryAll(block.data(), block.size());

    // The same bytes as a resource table: a resource found lies inside it.
    const unsigned char* resource = nullptr;
    std::size_t resourceSize = 0;
    if (Orvane::Platform::FindResourceInTable(block.data(), block.size(), 1, 16, resource,
                                              resourceSize))
    {
        if (resource < block.data() || resourceSize > block.size() ||
            resource + resourceSize > block.data() + block.size())
            std::abort();
        QueryAll(resource, resourceSize);
    }
    return 0;
}
