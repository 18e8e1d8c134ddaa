// The running executable's file name and load address.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane::Memory::ModuleFacts
{

/// The executable's file name as /proc/self/exe names it; empty when it cannot be read.
std::string ExecutableFileName();
/// The text before the last '/' of a file name (the whole name when it has none).
std::string FolderOf(const std::string& fileName);
/// The main program's load bias (the first module the dynamic loader lists).
std::uint64_t ExecutableLoadAddress();

} // namespace Orvane::Memory::ModuleFacts
