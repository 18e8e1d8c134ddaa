// The integer types of the Windows interfaces the platform stand-ins keep, at their Windows widths.
#pragma once

#include <cstdint>

/// The Windows boolean: an int, non-zero for true.
using BOOL = int;
/// An unsigned byte.
using BYTE = std::uint8_t;
/// An unsigned 32-bit number (Windows `DWORD` and `ULONG`).
using DWORD = std::uint32_t;
/// A signed 32-bit number (Windows `LONG`: 32 bits, unlike Linux's `long`).
using LONG = std::int32_t;
/// An unsigned int (Windows `UINT`).
using UINT = unsigned int;
/// An opaque system handle.
using HANDLE = void*;
