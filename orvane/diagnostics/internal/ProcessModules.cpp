// Module lists from the kernel's mapping table or the dynamic loader.
#include "orvane/diagnostics/internal/ProcessModules.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <link.h>
#include <sstream>
#include <unistd.h>

namespace Orvane::Memory
{
namespace
{

// Builds lists of the ELF files loaded in a process and reads version numbers out of library
// names. One route parses the text of a maps file, joining the mappings of a file into one span
// and then checking the file's first bytes. The other asks the dynamic loader and works only for
// the calling process. Both give the same kind of entry, with the size worked out from the lowest
// and highest mapped addresses.
std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StartsWithElfMagic(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[4] = {};
    // A file shorter than four bytes gives a short read and counts as not ELF.
    const bool elf =
        ::pread(fd, magic, sizeof magic, 0) == 4 && std::memcmp(magic, "\177ELF", 4) == 0;
    ::close(fd);
    return elf;
}

std::uint32_t SizeOf(std::uint64_t start, std::uint64_t end)
{
    // The size field has 32 bits, so a longer span is reported as UINT32_MAX instead of wrapping
    // to a small number.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end - start, UINT32_MAX));
}

} // namespace

std::vector<ProcessModule> ModulesFromMaps(const std::string& mapsText)
{
    struct Span
    {
        ProcessModule module;
        std::uint64_t end;
    };
    std::vector<Span> spans;
    std::istringstream lines(mapsText);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string range, permissions, offsetText, device, inode, path;
        fields >> range >> permissions >> offsetText >> device >> inode;
        // Skipping the padding and taking the rest of the line keeps a path with spaces whole. An
        // anonymous mapping leaves the path empty and is dropped below, as are names such as
        // "[heap]".
        std::getline(fields >> std::ws, path);
        const std::size_t dash = range.find('-');
        if (path.empty() || path[0] != '/' || dash == std::string::npos)
            continue;
        // The kernel adds this mark when the mapped file has been unlinked, so the name no longer
        // leads to that file.
        const char deleted[] = " (deleted)";
        if (path.size() > sizeof deleted - 1 &&
            path.compare(path.size() - (sizeof deleted - 1), std::string::npos, deleted) == 0)
            continue;
        const std::uint64_t start = std::strtoull(range.c_str(), nullptr, 16);
        const std::uint64_t end = std::strtoull(range.c_str() + dash + 1, nullptr, 16);
        const std::uint64_t offset = std::strtoull(offsetText.c_str(), nullptr, 16);
        // Offset 0 opens a new span and later offsets stretch it: 1000-2000 at offset 0, then
        // 2000-3000 at offset 1000, give base 0x1000 and size 0x2000. A part whose file has no
        // earlier span is ignored.
        if (offset == 0)
        {
            spans.push_back({{path, BaseName(path), start, 0}, end});
            continue;
        }
        // A later part of a file belongs to the latest mapping of its start.
        for (auto span = spans.rbegin(); span != spans.rend(); ++span)
            if (span->module.imageName == path)
            {
                span->end = std::max(span->end, end);
                break;
            }
    }
    std::vector<ProcessModule> modules;
    for (Span& span : spans)
    {
        // Checked once per span, after the parsing, so that a file is not opened again for each of
        // its mappings. Mapped data files drop out here.
        if (!StartsWithElfMagic(span.module.imageName))
            continue;
        span.module.size = SizeOf(span.module.baseAddress, span.end);
        modules.push_back(std::move(span.module));
    }
    return modules;
}

std::vector<ProcessModule> ReadProcessModules(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    if (!maps)
        return {};
    std::ostringstream text;
    text << maps.rdbuf();
    return ModulesFromMaps(text.str());
}

std::vector<ProcessModule> LoadedModulesOfThisProcess()
{
    std::vector<ProcessModule> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* argument)
        {
            auto* list = static_cast<std::vector<ProcessModule>*>(argument);
            // These starting values leave low above high when there is no PT_LOAD segment, and the
            // entry is then skipped.
            std::uint64_t low = UINT64_MAX;
            std::uint64_t high = 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                {
                    low = std::min<std::uint64_t>(low, info->dlpi_phdr[i].p_vaddr);
                    high = std::max<std::uint64_t>(high, info->dlpi_phdr[i].p_vaddr +
                                                             info->dlpi_phdr[i].p_memsz);
                }
            // The loader lists the main program first and with an empty name, so its path is taken
            // from /proc instead.
            std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (path.empty() && list->empty())
                path = "/proc/self/exe";
            char real[PATH_MAX];
            // An entry with no file behind it, such as the kernel's vdso, fails to resolve and is
            // skipped; returning 0 continues the walk.
            if (low > high || path.empty() || ::realpath(path.c_str(), real) == nullptr)
                return 0;
            path = real;
            // dlpi_addr is only the load bias. The lowest segment address is added to get the real
            // base, which matters for a program linked at a fixed address, where the bias is 0.
            list->push_back({path, BaseName(path), info->dlpi_addr + low,
                             SizeOf(info->dlpi_addr + low, info->dlpi_addr + high)});
            return 0;
        },
        &modules);
    return modules;
}

std::uint64_t FileVersionOfName(const std::string& fileName)
{
    // The folder is removed first so that a ".so." in a folder's name is not taken for a version.
    const std::string name = BaseName(fileName);
    const std::size_t so = name.rfind(".so.");
    if (so == std::string::npos)
        return 0;
    std::uint64_t parts[4] = {};
    int count = 0;
    // Starts on the '.' after ".so", so that each round of the loop begins at a dot.
    std::size_t at = so + 3;
    while (at < name.size())
    {
        // Each part is "." and one or more digits.
        if (name[at] != '.' || count == 4)
            return 0;
        std::size_t end = at + 1;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9')
            ++end;
        // The length includes the dot, so at most five digits pass, enough for 65535. A part
        // without digits, as in "liba.so.1.bak", makes the whole result 0.
        if (end == at + 1 || end - at > 6)
            return 0;
        parts[count] = std::strtoull(name.substr(at + 1, end - at - 1).c_str(), nullptr, 10);
        if (parts[count++] > 0xFFFF)
            return 0;
        at = end;
    }
    // "libz.so.1.2.13" gives 1, 2, 13 and an unset fourth part of 0, so versions compare correctly
    // as plain integers.
    return parts[0] << 48 | parts[1] << 32 | parts[2] << 16 | parts[3];
}

} // namespace Orvane::Memory
