// Device-dependent bitmaps as handles: creation, description, pixel bytes and deletion.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

struct HBITMAP__;
/// A bitmap handle.
using HBITMAP = HBITMAP__*;
/// Any drawing-object handle.
using HGDIOBJ = void*;

/// What a bitmap is: its type (0), size, row width in bytes (rounded up to 2 bytes), planes and
/// bits per pixel; `bmBits` is always null here.
struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    std::uint16_t bmPlanes;
    std::uint16_t bmBitsPixel;
    void* bmBits;
};

/// Makes a bitmap of `width` x `height` pixels with `planes` planes of `bitsPerPixel` bits, its
/// rows `bmWidthBytes` apart, filled from `bits` (all rows, or zeros when null). Null for a
/// non-positive size, no planes or bits per pixel, or more than 32 bits per pixel or 8 planes.
/// Throws `std::bad_alloc` only.
/// Thread-safe.
ORVANE_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                const void* bits);

/// Copies the bitmap description of `object` into `buffer` when `size` is at least
/// `sizeof(BITMAP)` and returns the bytes written; 0 for a null or unknown handle or too small a
/// buffer. Throws nothing.
/// Thread-safe.
ORVANE_API int GetObjectA(HGDIOBJ object, int size, void* buffer);

/// Copies up to `count` pixel bytes of `bitmap` into `bits` and returns how many it copied; 0
/// for a null or unknown handle. Throws nothing.
/// Thread-safe.
ORVANE_API LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);

/// Deletes a bitmap made by `CreateBitmap`; FALSE for a null or unknown handle. Throws nothing.
/// Thread-safe.
ORVANE_API BOOL DeleteObject(HGDIOBJ object);
