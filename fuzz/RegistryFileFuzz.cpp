// Fuzz target: arbitrary bytes as the current user's registry file, read through the registry
// functions: every key and value found reads back within the sizes it reports.
#include "orvane/platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Each input overwrites one registry file that belongs to the process, then a fixed set of key
// paths and value names is looked up in it through the registry calls. RegistryFile picks the path
// on its first call and publishes it in ORVANE_REGISTRY_FILE, so it runs ahead of the first key
// being opened. ReadAll asks for a value's size, reads the value and aborts if the two answers
// differ.
std::string RegistryFile()
{
    // One file of this process, in memory where the machine has /dev/shm.
    static const std::string path = []
    {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string name =
            std::string(folder) + "/orvane-registry-fuzz-" + std::to_string(::getpid()) + ".reg";
        ::setenv("ORVANE_REGISTRY_FILE", name.c_str(), 1);
        // A handler for atexit can capture nothing, so it fetches the path from the environment;
        // the variable has to stay set until exit.
        std::atexit([] { std::remove(std::getenv("ORVANE_REGISTRY_FILE")); });
        return name;
    }();
    return path;
}

void ReadAll(HKEY key, const char* name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return;
    // With the extra byte an empty value still gets a non-null buffer, so the second query is a
    // read and not another size query. room passes on only the reported size.
    std::vector<BYTE> data(size + 1);
    DWORD room = size;
    if (RegQueryValueExA(key, name, nullptr, nullptr, data.data(), &room) != ERROR_SUCCESS ||
        room != size)
        std::abort();
    // Reads again into four bytes whatever the value's type or length; a 10-byte value must not
    // run past number. Either result is acceptable, so it is ignored.
    std::uint32_t number = 0;
    DWORD four = sizeof number;
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &four);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = RegistryFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The closing nullptr is no terminator: the range-for visits it too, so a null name is also
    // tried, here and in names.
    const char* keys[] = {
        "A", "A\\B", "SOFTWARE\\Tarvosk Systems, Inc.\\ORVANE Software Suite\\Logging", nullptr};
    const char* names[] = {"Enabled", "TraceMask", "v", "", nullptr};
    for (const char* keyName : keys)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        for (const char* name : names)
            ReadAll(key, name);
        HKEY below = nullptr;
        if (RegOpenKeyExA(key, "B", 0, KEY_READ, &below) == ERROR_SUCCESS)
            RegCloseKey(below);
        RegCloseKey(key);
    }
    return 0;
}
