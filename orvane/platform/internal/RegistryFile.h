// The parsed contents of a registry-export file.
#pragma once

#include "orvane/platform/WindowsTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Orvane::Platform::Registry
{

/// Orders names as their ASCII lower-case forms would be ordered.
struct NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const noexcept;
};

struct Value
{
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct Key
{
    std::map<std::string, Value, NoCaseLess> values;
};

/// Keys by their full names ("HKEY_CURRENT_USER\\SOFTWARE\\..."), including the keys above every
/// key the file names.
using Contents = std::map<std::string, Key, NoCaseLess>;

/// Parses the bytes of a registry-export file. Never throws but `std::bad_alloc`.
Contents ParseFile(const std::string& bytes);

} // namespace Orvane::Platform::Registry
