// GetVersionInfo: one named text of a module's version resource.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"
#include "orvane/platform/ModuleResources.h"

#include <string>

namespace Orvane::Utility
{

/// The text stored under `key` (for example "ProductVersion" or "FileVersion") in the version
/// resource (type 16, name 1) of `module`; a null module means the current resource module
/// (`Orvane::Platform::AfxGetResourceHandle`, this library unless the host set another).
///
/// The language block is the one the resource declares when it declares exactly one language
/// and code page pair ("\StringFileInfo\" followed by both in lower-case hexadecimal, as
/// "040904b0"); with none or several, it is the user's default language with code page 04B0
/// ("040704B0" under LANG=de_DE), whether or not the resource has that block. Keys compare
/// with ASCII letters in either case; keys of any length are accepted.
/// Gives "" when the module has no version resource, when the block or the key is missing, and
/// when the resource is truncated or its lengths do not fit (nothing outside the resource is
/// read). Gives "unknown" when an exception (such as std::bad_alloc) is raised on the way;
/// throws nothing.
/// Thread-safe.
ORVANE_API std::string GetVersionInfo(HINSTANCE module, CString key);

} // namespace Orvane::Utility
