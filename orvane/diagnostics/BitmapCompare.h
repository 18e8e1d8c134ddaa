// BitmapCompare: whether two bitmaps hold the same picture.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/Bitmap.h"

namespace Orvane::Utility
{

/// Compares bitmaps by size, depth and pixel bytes.
/// Thread-safe.
class ORVANE_API BitmapCompare
{
public:
    /// True when both bitmaps have the same width, height and bits per pixel and their pixel
    /// bytes (rows counted as 32-bit aligned) are identical; false for a null or unreadable
    /// handle. Planes and the bitmaps' own row widths are not compared. Throws `std::bad_alloc`
    /// only.
    static bool AreBitmapsEqual(HBITMAP first, HBITMAP second);
};

} // namespace Orvane::Utility
