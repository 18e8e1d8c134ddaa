// Fuzz target: a function of x built from arbitrary expression text and evaluated at a few points;
// only the library's documented exceptions may escape.
#include "orvane/core/StandardException.h"
#include "orvane/math/Function1D.h"
#include "orvane/math/FunctionNotRegisteredException.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const Orvane::Math::CFunction1D f(text, -2.0, 3.0, "x", {{"p1", -3.0}, {"s", 0.5}});
        for (const double x : {-2.0, 0.0, 0.5, 3.0, 1e300})
            static_cast<void>(f(x));
        const Orvane::Math::CFunction1D copy(f);
        static_cast<void>(copy(1.0));
    }
    catch (const Orvane::Exception::StandardException&)
    {
    }
    return 0;
}
