// The fixed tables of the workbook formats.
#include "orvane/platform/internal/SpreadsheetTables.h"

#include <cctype>
#include <climits>

namespace Orvane::Platform::SpreadsheetTables
{

namespace
{

const char* const c_builtin[50] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\"$\"#,##0_);(\"$\"#,##0)",
    "\"$\"#,##0_);[Red](\"$\"#,##0)",
    "\"$\"#,##0.00_);(\"$\"#,##0.00)",
    "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)",
    "0%",
    "0.00%",
    "0.00E+00",
    "# ?/?",
    "# ?\?/??",
    "mm-dd-yy",
    "d-mmm-yy",
    "d-mmm",
    "mmm-yy",
    "h:mm AM/PM",
    "h:mm:ss AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy h:mm",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "General",
    "#,##0_);(#,##0)",
    "#,##0_);[Red](#,##0)",
    "#,##0.00_);(#,##0.00)",
    "#,##0.00_);[Red](#,##0.00)",
    "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)",
    "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)",
    "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)",
    "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)",
    "mm:ss",
    "[h]:mm:ss",
    "mm:ss.0",
    "##0.0E+0",
    "@",
};

const std::uint32_t c_palette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

const char* BuiltinNumFormat(int id)
{
    return id >= 0 && id < 50 ? c_builtin[id] : nullptr;
}

bool IsBuiltinDateFormat(int id)
{
    // These ranges follow the positions in `c_builtin`: 14 to 22 run from "mm-dd-yy" to "m/d/yy
    // h:mm", and 45 to 47 from "mm:ss" to "mm:ss.0".
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

bool IsDateFormatCode(std::string_view code)
{
    for (std::size_t i = 0; i < code.size(); ++i)
    {
        const char ch = code[i];
        if (ch == '"')
        {
            const std::size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end;
        }
        else if (ch == '\\' || ch == '_' || ch == '*')
        {
            // The character after any of these three is literal text, padding width or fill, so it
            // is stepped over: in `0\d` the d does not make a date.
            ++i;
        }
        else if (ch == '[')
        {
            const std::size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos)
                return false;
            const std::string_view inner = code.substr(i + 1, end - i - 1);
            if (!inner.empty())
            {
                const char first =
                    static_cast<char>(std::tolower(static_cast<unsigned char>(inner[0])));
                // An elapsed-time bracket repeats a single letter, in either case: [h] and [MM]
                // pass, while [Red] fails because its letters differ.
                bool allSame = true;
                for (char c : inner)
                    allSame = allSame && std::tolower(static_cast<unsigned char>(c)) == first;
                if (allSame && (first == 'h' || first == 'm' || first == 's'))
                    return true;
            }
            i = end;
        }
        else
        {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's')
                return true;
            if (ch == ';')
                return false; // only the first section decides
        }
    }
    return false;
}

std::int32_t PaletteRgb(int index)
{
    // Index 10 reads position 2, which is 0xFF0000. Entries use 24 bits, so none of them can turn
    // into the -1 that marks a bad index.
    return index >= 8 && index < 64 ? static_cast<std::int32_t>(c_palette[index - 8]) : -1;
}

int NearestPaletteIndex(std::uint32_t rgb)
{
    const int red = static_cast<int>((rgb >> 16) & 0xFF);
    const int green = static_cast<int>((rgb >> 8) & 0xFF);
    const int blue = static_cast<int>(rgb & 0xFF);
    int best = 8;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < 56; ++i)
    {
        const int dr = red - static_cast<int>((c_palette[i] >> 16) & 0xFF);
        const int dg = green - static_cast<int>((c_palette[i] >> 8) & 0xFF);
        const int db = blue - static_cast<int>(c_palette[i] & 0xFF);
        const long distance =
            static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
        // The strict comparison keeps the first of equally near slots. Blue 0x0000FF stands at
        // positions 4 and 31, so the answer is 12 and not 39.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i + 8;
        }
    }
    return best;
}

} // namespace Orvane::Platform::SpreadsheetTables
