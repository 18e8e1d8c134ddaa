// Fixed tables of the workbook formats: built-in number-format codes, date detection of format
// codes, the standard 56-colour palette.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::Platform::SpreadsheetTables
{

/// The code of built-in number format 0..49 ("General" for the reserved ids), else null.
const char* BuiltinNumFormat(int id);
/// True when a number-format id (built-in) shows a date or a time.
bool IsBuiltinDateFormat(int id);
/// True when a format code has date or time parts outside quoted text, escapes and brackets
/// (colour and condition brackets do not count; elapsed-time brackets such as [h] do).
bool IsDateFormatCode(std::string_view code);
/// The RGB (0xRRGGBB) of palette index 8..63, or -1.
std::int32_t PaletteRgb(int index);
/// The palette index 8..63 nearest to an RGB colour.
int NearestPaletteIndex(std::uint32_t rgb);

} // namespace Orvane::Platform::SpreadsheetTables
