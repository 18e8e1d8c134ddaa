// Helpers of the real-hook tests: the test libraries, slot offsets read by readelf, the process's
// memory map.
#pragma once

#include "orvane/diagnostics/AllocationRecord.h"

#include <boost/archive/binary_iarchive.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>
#include <fstream>
#include <link.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DiagnosticsTestSupport.h"
#include "Process.h"

namespace Orvane::Test
{

/// The path of a library the tests built beside their executable.
inline std::string HookLibrary(const std::string& name)
{
    return std::string(ORVANE_HOOK_TEST_DIR) + "/lib" + name + ".so";
}

/// The load bias of a module opened with dlopen.
inline std::uintptr_t LoadBias(void* handle)
{
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return 0;
    return map->l_addr;
}

/// The offset of the first relocation of the type against the symbol (any version), as
/// `readelf -r` prints it; the test fails when there is none.
inline std::uintptr_t RelocationOffset(const std::string& file, const std::string& type,
                                       const std::string& symbol)
{
    const auto result = RunProcess({Peer("/usr/bin/readelf"), "-rW", file});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string offset, info, relocation, value, name;
        if (!(fields >> offset >> info >> relocation >> value >> name) || relocation != type)
            continue;
        if (name == symbol || name.rfind(symbol + "@", 0) == 0)
            return static_cast<std::uintptr_t>(std::stoull(offset, nullptr, 16));
    }
    ADD_FAILURE() << "no " << type << " of " << symbol << " in " << file;
    return 0;
}

/// The lines of /proc/self/maps that map the file (address ranges and protections).
inline std::string MapsOf(const std::string& file)
{
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line))
        if (line.size() >= file.size() &&
            line.compare(line.size() - file.size(), file.size(), file) == 0)
            found += line + "\n";
    return found;
}

/// The Logs folder under the test executable's folder (the application path), made when missing.
inline std::string LogsFolder()
{
    const std::string folder = std::string(ORVANE_HOOK_TEST_DIR) + "/Logs";
    mkdir(folder.c_str(), 0755);
    return folder + "/";
}

/// The records of an allocation cache's record file, read with the library's archive form.
inline std::vector<Memory::AllocationRecord> ReadCacheRecords(const std::string& path)
{
    std::vector<Memory::AllocationRecord> records;
    std::ifstream stream(path, std::ios::binary);
    EXPECT_TRUE(stream.good()) << path;
    if (!stream.good())
        return records;
    boost::archive::binary_iarchive archive(stream);
    while (stream.peek() != std::ifstream::traits_type::eof())
    {
        Memory::AllocationRecord record;
        archive >> record;
        records.push_back(record);
    }
    return records;
}

/// The number of records of the cache with the size.
inline std::size_t CountRecords(const std::string& path, std::uint64_t size)
{
    std::size_t count = 0;
    for (const auto& record : ReadCacheRecords(path))
        count += record.size == size ? 1 : 0;
    return count;
}

} // namespace Orvane::Test
