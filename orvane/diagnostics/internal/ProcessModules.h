// The modules mapped into a process, read from /proc/PID/maps, and the version in a file's name.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Orvane::Memory
{

/// One ELF file mapped into a process.
struct ProcessModule
{
    /// The file as the kernel names it (links resolved).
    std::string imageName;
    /// The file name without its folder.
    std::string moduleName;
    /// Where the file's first byte is mapped.
    std::uint64_t baseAddress = 0;
    /// From the base to the end of the file's last mapping.
    std::uint32_t size = 0;
};

/// The ELF files among the file mappings listed in `mapsText` (the text of /proc/PID/maps), in
/// the order of their base addresses; a file mapped anew from its start counts again.
std::vector<ProcessModule> ModulesFromMaps(const std::string& mapsText);
/// `ModulesFromMaps` of /proc/PID/maps; empty when it cannot be read.
std::vector<ProcessModule> ReadProcessModules(pid_t pid);
/// The modules the dynamic loader of this process lists (dl_iterate_phdr), for when its maps
/// cannot be read.
std::vector<ProcessModule> LoadedModulesOfThisProcess();
/// The version in a shared object's file name: up to four numbers after ".so" at its end
/// ("libstdc++.so.6.0.30" → 6.0.30.0), each part 16 bits from the most significant down;
/// 0 for a name without one or with a part above 65535.
std::uint64_t FileVersionOfName(const std::string& fileName);

} // namespace Orvane::Memory
