// TextWidthPixels: sums the advance widths of the committed width table over decoded characters.
#include "orvane/platform/TextMetrics.h"

#include "orvane/platform/internal/WideText.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Platform
{
namespace
{

// U+0020..U+00FF (224 entries), then the characters of Windows-1252 bytes 0x80..0x9F (32 entries,
// 0 where the code page defines none).
constexpr unsigned char kWidths[] =
#include "orvane/platform/internal/TextWidthTable.inc"
    ;
static_assert(sizeof(kWidths) == 256, "width table layout");

// The Unicode characters of the Windows-1252 bytes 0x80..0x9F (0 where the code page has none).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr int AverageWidth()
{
    int sum = 0;
    int count = 0;
    for (unsigned char width : kWidths)
    {
        if (width != 0)
        {
            sum += width;
            ++count;
        }
    }
    return (sum + count / 2) / count;
}
constexpr int kAverageWidth = AverageWidth();

int CharacterWidth(char32_t ch)
{
    if (ch >= 0x20 && ch <= 0xFF)
        return kWidths[ch - 0x20];
    for (std::size_t i = 0; i < 32; ++i)
    {
        if (kCp1252High[i] == ch && ch != 0)
            return kWidths[224 + i];
    }
    return kAverageWidth;
}

int Cp1252ByteWidth(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
    {
        const int width = kWidths[224 + (byte - 0x80)];
        return width != 0 ? width : kAverageWidth;
    }
    return CharacterWidth(byte);
}

} // namespace

int TextWidthPixels(std::string_view text)
{
    int width = 0;
    std::size_t at = 0;
    while (at < text.size())
    {
        char32_t ch = 0;
        const std::size_t length = Internal::DecodeUtf8(
            reinterpret_cast<const unsigned char*>(text.data()), text.size(), at, ch);
        if (length == 0)
        {
            width += Cp1252ByteWidth(static_cast<unsigned char>(text[at]));
            ++at;
        }
        else
        {
            width += CharacterWidth(ch);
            at += length;
        }
    }
    return width;
}

} // namespace Orvane::Platform
