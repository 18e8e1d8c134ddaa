// GUID creation over libuuid and the registry text form.
#include "orvane/platform/Guid.h"

#include <uuid/uuid.h>

#include <type_traits>

static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");
static_assert(std::is_trivially_copyable_v<GUID>, "GUID must be a plain value");

namespace Orvane::Platform
{

GUID CreateGuid()
{
    uuid_t bytes;
    uuid_generate_random(bytes);
    // The first three fields are read big-endian, so the registry text shows the bytes in the
    // order of the RFC 4122 text (the version digit leads Data3).
    GUID guid{};
    guid.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                 (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return guid;
}

std::string GuidToRegistryString(const GUID& guid)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(38);
    const auto appendHex = [&text](std::uint32_t value, int digits)
    {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            text.push_back(kDigits[(value >> shift) & 0xFu]);
    };
    text.push_back('{');
    appendHex(guid.Data1, 8);
    text.push_back('-');
    appendHex(guid.Data2, 4);
    text.push_back('-');
    appendHex(guid.Data3, 4);
    text.push_back('-');
    appendHex(guid.Data4[0], 2);
    appendHex(guid.Data4[1], 2);
    text.push_back('-');
    for (int i = 2; i < 8; ++i)
        appendHex(guid.Data4[i], 2);
    text.push_back('}');
    return text;
}

} // namespace Orvane::Platform
