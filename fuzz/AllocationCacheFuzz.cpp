// Fuzz target: an allocation cache (record file and symbol file) replayed into a new database.
#include "orvane/diagnostics/AllocationDatabase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

// One folder per process, in memory where the system has one, so that a run is not bound by
// the disk's syncs.
const std::string& CachePath()
{
    static const std::string path = []
    {
        std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder += "/orvane-cache-fuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            std::abort();
        static std::string made;
        made = folder;
        std::atexit([] { std::filesystem::remove_all(made); });
        return folder + "/log.db";
    }();
    return path;
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

// Input: two bytes (little-endian) giving the length of the record file, the record file, then
// the symbol file (the rest).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t recordSize = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1])
                                                                     << 8;
    if (recordSize > size - 2)
        recordSize = size - 2;
    const std::string& path = CachePath();
    Write(path, data + 2, recordSize);
    Write(path + ".sym", data + 2 + recordSize, size - 2 - recordSize);
    const auto database = Orvane::Memory::CAllocationDatabase::OpenCache(path, true);
    // A replay gives an open database or nothing.
    if (database && !database->IsOpen())
        std::abort();
    return 0;
}
