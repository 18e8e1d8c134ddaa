// Resource tables of loaded modules, found through the dynamic linker, and the current resource
// module.
#include "orvane/platform/ModuleResources.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace Orvane::Platform
{
namespace
{

constexpr const char* kTableSymbol = "orvane_module_resources";
constexpr std::size_t kLengthPrefix = 4;
constexpr std::uint16_t kNumericMark = 0xFFFF;

std::atomic<HINSTANCE> s_resourceHandle{nullptr};

std::uint32_t ReadDword(const unsigned char* bytes, std::size_t offset)
{
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

std::uint16_t ReadWord(const unsigned char* bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

/// Reads a type or name field at `offset` of a header ending at `end`: either the numeric mark
/// and a number, or a UTF-16 text with its zero. Sets `number` (numeric) and `numeric`, and
/// moves `offset` past the field; false when the field does not end inside the header.
bool ReadNameOrId(const unsigned char* bytes, std::size_t end, std::size_t& offset, bool& numeric,
                  std::uint16_t& number)
{
    if (end - offset < 2)
        return false;
    if (ReadWord(bytes, offset) == kNumericMark)
    {
        if (end - offset < 4)
            return false;
        numeric = true;
        number = ReadWord(bytes, offset + 2);
        offset += 4;
        return true;
    }
    numeric = false;
    for (;;)
    {
        if (end - offset < 2)
            return false;
        const std::uint16_t unit = ReadWord(bytes, offset);
        offset += 2;
        if (unit == 0)
            return true;
    }
}

/// Opens this library again (it is loaded: no new load), for a handle to look its symbols up by.
class CSelfHandle
{
public:
    CSelfHandle()
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(&AfxGetResourceHandle), &info) != 0 &&
            info.dli_fname != nullptr)
            m_handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    }
    ~CSelfHandle()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    CSelfHandle(const CSelfHandle&) = delete;
    CSelfHandle& operator=(const CSelfHandle&) = delete;

    HINSTANCE Get() const { return m_handle; }

private:
    HINSTANCE m_handle = nullptr;
};

/// The resource table defined by the module itself, with its length checked against the symbol.
bool ModuleTable(HINSTANCE module, const unsigned char*& table, std::size_t& tableSize)
{
    link_map* moduleMap = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &moduleMap) != 0 || moduleMap == nullptr)
        return false;
    // dlsym also searches the module's dependencies, so the symbol found may be another's.
    void* symbol = dlsym(module, kTableSymbol);
    if (symbol == nullptr)
        return false;
    Dl_info info{};
    link_map* symbolMap = nullptr;
    if (dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0 ||
        symbolMap != moduleMap)
        return false;
    void* entryAddress = nullptr;
    if (dladdr1(symbol, &info, &entryAddress, RTLD_DL_SYMENT) == 0 || entryAddress == nullptr ||
        info.dli_saddr != symbol)
        return false;
    const auto* entry = static_cast<const ElfW(Sym)*>(entryAddress);
    const std::size_t symbolSize = entry->st_size;
    if (symbolSize < kLengthPrefix)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(symbol);
    const std::size_t length = ReadDword(bytes, 0);
    if (length > symbolSize - kLengthPrefix)
        return false;
    table = bytes + kLengthPrefix;
    tableSize = length;
    return true;
}

} // namespace

bool FindResourceInTable(const void* table, std::size_t tableSize, std::uint16_t name,
                         std::uint16_t type, const unsigned char*& data,
                         std::size_t& dataSize) noexcept
{
    if (table == nullptr)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(table);
    std::size_t offset = 0;
    while (offset < tableSize && tableSize - offset >= 8)
    {
        const std::size_t entryData = ReadDword(bytes, offset);
        const std::size_t headerSize = ReadDword(bytes, offset + 4);
        const std::size_t room = tableSize - offset;
        if (headerSize < 8 || headerSize > room || entryData > room - headerSize)
            return false;
        const std::size_t headerEnd = offset + headerSize;
        std::size_t field = offset + 8;
        bool typeNumeric = false;
        bool nameNumeric = false;
        std::uint16_t typeId = 0;
        std::uint16_t nameId = 0;
        if (!ReadNameOrId(bytes, headerEnd, field, typeNumeric, typeId) ||
            !ReadNameOrId(bytes, headerEnd, field, nameNumeric, nameId))
            return false;
        if (typeNumeric && nameNumeric && typeId == type && nameId == name)
        {
            data = bytes + headerEnd;
            dataSize = entryData;
            return true;
        }
        const std::size_t next = headerEnd + entryData;
        offset = (next + 3) & ~std::size_t{3};
    }
    return false;
}

bool FindModuleResource(HINSTANCE module, std::uint16_t name, std::uint16_t type,
                        const unsigned char*& data, std::size_t& dataSize) noexcept
{
    const unsigned char* table = nullptr;
    std::size_t tableSize = 0;
    if (module == nullptr)
    {
        const CSelfHandle self;
        if (self.Get() == nullptr || !ModuleTable(self.Get(), table, tableSize))
            return false;
    }
    else if (!ModuleTable(module, table, tableSize))
    {
        return false;
    }
    return FindResourceInTable(table, tableSize, name, type, data, dataSize);
}

HINSTANCE AfxGetResourceHandle() noexcept
{
    return s_resourceHandle.load();
}

void AfxSetResourceHandle(HINSTANCE module) noexcept
{
    s_resourceHandle.store(module);
}

} // namespace Orvane::Platform
