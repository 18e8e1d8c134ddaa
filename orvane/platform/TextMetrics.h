// TextWidthPixels: the width in screen pixels of a text in the 10-point sans-serif font at 96 DPI.
#pragma once

#include "orvane/Export.h"

#include <string_view>

namespace Orvane::Platform
{

/// The width in pixels of `text` set in 10-point Arial (metric-compatible widths) on a 96 DPI
/// screen, the sum of the characters' advance widths ("0" is 7 pixels, so "00000000" is 56).
/// The text is read as UTF-8; a byte that does not start a valid UTF-8 sequence counts as the
/// Windows-1252 character of that byte (so the byte 0xA3 alone is the pound sign). Characters the
/// width table does not hold (beyond U+0020..U+00FF and the Windows-1252 extras, control
/// characters included) count as the average width of the table. Throws nothing.
/// Thread-safe.
ORVANE_API int TextWidthPixels(std::string_view text);

} // namespace Orvane::Platform
