// Demangling through the C++ runtime.
#include "orvane/diagnostics/internal/DemangledName.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Orvane::Memory
{

// Turns linker symbols into readable names through the runtime's demangler and cuts a readable
// name down to the text before its parameters.
std::string Demangled(const char* symbol)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || demangled == nullptr)
        return symbol;
    std::string text = demangled;
    // The demangler allocates its result with malloc, so it is freed here once copied.
    std::free(demangled);
    return text;
}

std::string WithoutParameters(const std::string& name)
{
    const std::size_t close = name.rfind(')');
    if (close == std::string::npos)
        return name;
    int depth = 0;
    // Counting back from the last ')' pairs nested brackets: "f(int (*)(int)) const" gives "f". A
    // matching '(' at index 0 leaves the name whole.
    for (std::size_t at = close + 1; at-- > 0;)
    {
        if (name[at] == ')')
            ++depth;
        else if (name[at] == '(' && --depth == 0)
            return at > 0 ? name.substr(0, at) : name;
    }
    return name;
}

} // namespace Orvane::Memory
