// Fuzz target: a decimal constant read from arbitrary text, as an entity filter reads one, and
// turned into the run-time fixed point at the precision it was written with.
#include "orvane/core/FixedPoint.h"

#include <boost/lexical_cast.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace
{
using Policy = geometrix::generic_run_time_scale_policy<100>;
using FixedRT =
    geometrix::fixed_point<geometrix::fixed_point_traits<geometrix::decimal_format_traits<int>,
                                                         Policy, geometrix::round_half_to_even>>;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const auto [value, precision] =
            Orvane::Math::FixedPointDetail::ExtractValueAndPrecision(text);
        const FixedRT fixed(value, Policy(static_cast<std::uint32_t>(precision)));
        (void)fixed.to_string();
    }
    catch (const boost::bad_lexical_cast&)
    {
        // Not a decimal constant.
    }
    catch (const boost::numeric::bad_numeric_cast&)
    {
        // Outside the 32-bit range at that precision (overflow errors derive from this).
    }
    catch (const std::out_of_range&)
    {
        // More decimal digits than the run-time scale supports.
    }
    return 0;
}
