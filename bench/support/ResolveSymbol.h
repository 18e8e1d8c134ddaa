// Reaches a function of a library that the Orvane library has loaded, through the dynamic linker.
#pragma once

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace Orvane::Bench
{

/// The benchmarks link only our library, as a host does; a baseline that calls one of the
/// libraries it uses (SQLite, zlib, libxlsxwriter, ...) finds that function here.
/// \throws std::runtime_error "missing symbol <name>" when no loaded module defines it.
template <typename F>
F* ResolveSymbol(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("missing symbol ") + name);
    return reinterpret_cast<F*>(symbol);
}

} // namespace Orvane::Bench
