// MemTrack: heap blocks with a hidden header, listed and summarised by type on standard output.
#pragma once

#include "orvane/Export.h"

#include <cstdint>

namespace MemTrack
{

/// A source position to label a tracked block with: the texts are not copied and must outlive
/// the block (string literals do).
/// Thread-compatible.
class ORVANE_API MemStamp
{
public:
    /// Keeps `file` and `line`. Throws nothing.
    MemStamp(const char* file, std::int32_t line) noexcept : m_file(file), m_line(line) {}
    ~MemStamp() = default;

    const char* const m_file;
    const std::int32_t m_line;
};

/// Allocates `size` bytes with `malloc` behind a hidden header and lists the block as live and
/// unstamped ("[unknown]", line 0); the memory is 16-byte aligned. While the tracker is at work
/// itself the block is a plain, untracked `malloc`. Returns null when the C library has no
/// memory or the size with the header would overflow. Throws `std::bad_alloc` only when the
/// address set cannot grow.
/// Not thread-safe: callers serialise every MemTrack call.
ORVANE_API void* TrackMalloc(std::uint64_t size);
/// The same as `TrackMalloc(size)`: the block type, file and line are ignored.
/// Not thread-safe.
ORVANE_API void* TrackMalloc(std::uint64_t size, int blockType, const char* file, int line);

/// Unlists and frees a tracked block; memory from a plain allocation is passed to `free`; a
/// tracked address whose header is damaged is left alone; null does nothing. Throws nothing.
/// Not thread-safe.
ORVANE_API void TrackFree(void* pointer);

/// Labels a live tracked block with the stamp's file and line and `typeName` (not copied);
/// anything else is ignored, and memory that is not tracked is not read. Throws nothing.
/// Not thread-safe.
ORVANE_API void TrackStamp(void* pointer, const MemStamp& stamp, const char* typeName);

/// Prints every live tracked block to standard output, newest first. Throws nothing.
/// Not thread-safe.
ORVANE_API void TrackDumpBlocks();

/// Prints the number of live tracked blocks and their bytes per type name to standard output,
/// the largest byte sum first; prints nothing when no block lives. Throws `std::bad_alloc`.
/// Not thread-safe.
ORVANE_API void TrackListMemoryUsage();

} // namespace MemTrack
