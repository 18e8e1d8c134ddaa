// The three fixed-point configurations the tests exercise: scale 100, scale 1,000, and the scale
// 100 raised to an exponent chosen at run time.
#pragma once

#include "orvane/core/FixedPoint.h"

namespace Orvane::Test
{

using Fixed2 = geometrix::fixed_point<geometrix::fixed_point_traits<
    geometrix::decimal_format_traits<int>, geometrix::generic_compile_time_scale_policy<10, 2>,
    geometrix::round_half_to_even>>;
using Fixed3 = geometrix::fixed_point<geometrix::fixed_point_traits<
    geometrix::decimal_format_traits<int>, geometrix::generic_compile_time_scale_policy<10, 3>,
    geometrix::round_half_to_even>>;
using Policy = geometrix::generic_run_time_scale_policy<100>;
using FixedRT =
    geometrix::fixed_point<geometrix::fixed_point_traits<geometrix::decimal_format_traits<int>,
                                                         Policy, geometrix::round_half_to_even>>;

} // namespace Orvane::Test
