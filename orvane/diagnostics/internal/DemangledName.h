// Demangled symbol names and their "undecorated" form without the parameter list.
#pragma once

#include <string>

namespace Orvane::Memory
{

/// The demangled form of a symbol, or the symbol itself when it is not a mangled name.
std::string Demangled(const char* symbol);

/// A demangled name without its parameter list and what follows it (" const" and the like):
/// everything before the '(' that matches the last ')'. A name without one is returned whole.
std::string WithoutParameters(const std::string& name);

} // namespace Orvane::Memory
