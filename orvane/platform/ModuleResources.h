// Module resources: the resource table a module carries and the framework's current resource
// module.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <cstdint>

/// A loaded module: a handle from dlopen. Null stands for this library's own module where the
/// functions below say so.
using HINSTANCE = void*;

/// The resource table of a module: a compiled resource file (.res, as a resource compiler writes
/// it) preceded by its length in bytes as a 32-bit little-endian number. Each module that has
/// resources defines this symbol with default visibility; the library defines its own.
ORVANE_EXTERN_C ORVANE_API const unsigned char orvane_module_resources[];

namespace Orvane::Platform
{

/// The numeric type of version resources.
constexpr std::uint16_t kVersionResourceType = 16;

/// Finds the resource of numeric type `type` and numeric name `name` in a compiled resource file
/// `table[0, tableSize)` (a list of entries, each a header with the data size, the header size,
/// the type and name as a number or a UTF-16 text, then the data, every entry aligned to 4
/// bytes). The first matching entry wins, whatever its language.
/// Gives true with `data` and `dataSize` set to the entry's bytes inside the table, or false
/// (outputs unchanged) when there is none or the table is malformed before it is found; never
/// reads outside the table. Does not throw.
/// Thread-safe (the table is only read).
ORVANE_API bool FindResourceInTable(const void* table, std::size_t tableSize, std::uint16_t name,
                                    std::uint16_t type, const unsigned char*& data,
                                    std::size_t& dataSize) noexcept;

/// Finds a resource of numeric type and name in the resource table of a loaded module (the
/// `orvane_module_resources` symbol defined by that module itself; one found in another module
/// that it depends on does not count). A null module means this library. The bytes stay valid
/// while the module stays loaded.
/// Gives false (outputs unchanged) when the module has no resource table, the table's length
/// does not fit the symbol, or the table holds no such resource. Does not throw.
/// Thread-safe.
ORVANE_API bool FindModuleResource(HINSTANCE module, std::uint16_t name, std::uint16_t type,
                                   const unsigned char*& data, std::size_t& dataSize) noexcept;

/// The framework's current resource module: the one last given to `AfxSetResourceHandle`, or
/// null (this library) when none was given.
/// Thread-safe.
ORVANE_API HINSTANCE AfxGetResourceHandle() noexcept;

/// Makes `module` the current resource module; null goes back to this library. The caller keeps
/// the module loaded while it is the current one.
/// Thread-safe.
ORVANE_API void AfxSetResourceHandle(HINSTANCE module) noexcept;

} // namespace Orvane::Platform
