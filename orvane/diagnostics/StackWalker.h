// StackWalker: return addresses of the calling thread, read from the process's unwind data.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

/// Stack services of the process.
/// Thread-safe: `GetStackFramePtrs` uses only the calling thread's state.
class ORVANE_API StackWalker
{
public:
    /// Stores up to `maximum` return addresses of the calling thread into `frames`, innermost
    /// first, and returns how many it stored. The first is the return address into the caller
    /// of this function; the walk also ends at the outermost frame the unwind data describes.
    /// With a maximum of 0 it stores nothing and returns 0. Allocates nothing, takes no lock
    /// and calls no symbol function, so it may run inside an allocation hook. Throws nothing.
    /// Thread-safe.
    static std::uint32_t GetStackFramePtrs(void** frames, std::uint32_t maximum) noexcept;
};
