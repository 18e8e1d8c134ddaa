// The running executable's file name and load address from /proc and the dynamic loader.
#include "orvane/diagnostics/internal/ModuleFacts.h"

#include <link.h>
#include <unistd.h>
#include <vector>

namespace Orvane::Memory::ModuleFacts
{

// Finds out where the running program's file lies and where it is loaded, asking the kernel and
// the dynamic loader.
std::string ExecutableFileName()
{
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the text is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string FolderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    // "/opt/app" gives "/opt", and "/app" gives an empty string.
    return slash == std::string::npos ? fileName : fileName.substr(0, slash);
}

std::uint64_t ExecutableLoadAddress()
{
    std::uint64_t address = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            *static_cast<std::uint64_t*>(data) = info->dlpi_addr;
            // A nonzero result ends the walk after the first entry, the main program.
            return 1;
        },
        &address);
    return address;
}

} // namespace Orvane::Memory::ModuleFacts
