// CDataGraphBaseTime: the time value of the suite's graphs that the file writers write.
#pragma once

#include <cstdint>

/// A time of a result graph: hours, minutes and seconds, and the tenths of a second as a
/// fraction-bearing count (4.0 is four tenths). The suite's other modules give it more; the file
/// writers read these four fields only.
/// Thread-compatible.
struct CDataGraphBaseTime
{
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    double tenths = 0.0;
};
