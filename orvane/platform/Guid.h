// GUID: the 16-byte globally unique identifier, created from libuuid and written in registry form.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

/// A globally unique identifier: Data1, Data2 and Data3 hold the first 4, 2 and 2 bytes of the
/// RFC 4122 form as numbers, Data4 the remaining 8 bytes in order. Fixed-width fields, so the
/// layout is 16 bytes on every platform.
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

namespace Orvane::Platform
{

/// A new random (version 4, RFC 4122 variant) GUID from libuuid. Never fails.
/// Thread-safe.
ORVANE_API GUID CreateGuid();

/// The registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, upper-case
/// hexadecimal with leading zeros; the same digits as the RFC 4122 text of the GUID.
/// Thread-safe.
ORVANE_API std::string GuidToRegistryString(const GUID& guid);

} // namespace Orvane::Platform
