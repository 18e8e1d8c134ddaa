// The binary workbook format: saved as BIFF8 records in the "Workbook" stream of a compound file
// written through libgsf, loaded (values and sheet names) through freexl from a checked copy.
#include "orvane/platform/Workbook.h"
#include "orvane/platform/internal/SpreadsheetFiles.h"
#include "orvane/platform/internal/SpreadsheetTables.h"
#include "orvane/platform/internal/XlsCompoundFile.h"
#include "orvane/platform/internal/XlsRecordCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <freexl.h>
#include <optional>
#include <unordered_map>

namespace Orvane::Platform
{

namespace
{

// Turns a workbook into a BIFF8 record stream and back. Saving first numbers fonts, formats and
// shared strings, then appends the workbook-wide records and one block per sheet to a single
// `CBiffStream`, whose finished bytes go into a compound file by way of a temporary one. The order
// matters: fonts and formats claim palette slots before the palette is written, and sheet offsets
// are patched once the positions are known. Loading reads the stream, checks it, rewrites it into
// a private file and lets freexl parse that, copying the cell values into new sheets.
constexpr std::size_t c_maxRecordData = 8224;

/// The record stream: little-endian fields, records of at most 8224 data bytes.
class CBiffStream
{
public:
    // Writes the type and a zero length, which `End` fills in once the data is there. There is one
    // `m_recordStart`, so records cannot nest: each `Begin` needs its `End` before the next. The
    // DATEMODE record, for example, ends up as the bytes 22 00 02 00 00 00.
    void Begin(std::uint16_t type)
    {
        m_recordStart = m_bytes.size();
        U16(type);
        U16(0);
    }
    void End()
    {
        // The 4 bytes of type and length do not count towards the length of a record.
        const std::size_t length = m_bytes.size() - m_recordStart - 4;
        m_bytes[m_recordStart + 2] = static_cast<char>(length & 0xFF);
        m_bytes[m_recordStart + 3] = static_cast<char>((length >> 8) & 0xFF);
    }
    std::size_t RecordLength() const { return m_bytes.size() - m_recordStart - 4; }
    void U8(unsigned value) { m_bytes.push_back(static_cast<char>(value & 0xFF)); }
    void U16(unsigned value)
    {
        U8(value);
        U8(value >> 8);
    }
    void U32(std::uint32_t value)
    {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void F64(double value)
    {
        // The bit pattern is copied out through `memcpy`, since reading a double through an
        // integer pointer would be undefined behaviour; the low half goes first, as in the other
        // fields.
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    // Overwrites four bytes that were already appended, low byte first, so `at` must be a position
    // noted from `Size` where a `U32` placeholder was then written.
    void Patch32(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + static_cast<std::size_t>(i)] =
                static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::size_t m_recordStart = 0;
};

/// UTF-8 as UTF-16 code units; a byte that is not UTF-8 stands for itself (Latin-1).
std::u16string ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t code = byte;
        std::size_t length = 1;
        if (byte >= 0xC2 && byte <= 0xF4)
        {
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            // The mask leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three and 0x07 for four.
            code = byte & (0x7F >> length);
            bool valid = i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
            {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            // A broken sequence gives up its lead byte alone and scanning resumes at the next
            // byte. With 0xE9 followed by "a", the second byte is no continuation, so the result
            // is U+00E9 and then "a".
            if (!valid || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            {
                code = byte;
                length = 1;
            }
        }
        // Characters above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600 after the
        // subtraction, which gives 0xD83D and 0xDE00. Lengths taken from the result therefore
        // count two for such a character.
        if (code >= 0x10000)
        {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// True when each code unit fits in one byte, which lets the text be stored at half the size. An
// empty text counts as compressible.
bool IsCompressible(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch < 0x100; });
}

/// A string with a one-byte (short) or two-byte length, the option byte and the characters.
void WriteString(CBiffStream& out, const std::u16string& text, bool shortLength)
{
    if (shortLength)
        out.U8(static_cast<unsigned>(text.size()));
    else
        out.U16(static_cast<unsigned>(text.size()));
    const bool compressed = IsCompressible(text);
    out.U8(compressed ? 0 : 1);
    for (char16_t ch : text)
    {
        if (compressed)
            out.U8(ch);
        else
            out.U16(ch);
    }
}

/// The 56 palette slots: exact colours take slots as they are used (replacing unused standard
/// colours from the top); when none is free a colour takes the nearest slot.
class CPalette
{
public:
    CPalette()
    {
        // `PaletteRgb` counts from 8, so slot i holds the colour of index i + 8. The same offset
        // is added to every index handed out below.
        for (int i = 0; i < 56; ++i)
            m_rgb[i] = static_cast<std::uint32_t>(SpreadsheetTables::PaletteRgb(i + 8));
    }
    /// The index (8..63) for an RGB colour.
    unsigned Index(std::uint32_t rgb)
    {
        for (int i = 0; i < 56; ++i)
        {
            if (m_rgb[i] == rgb)
            {
                // A standard colour is locked on its first use too, otherwise a later new colour
                // could overwrite it under the cells that refer to it.
                m_locked[i] = true;
                return static_cast<unsigned>(i + 8);
            }
        }
        for (int i = 55; i >= 0; --i)
        {
            if (!m_locked[i])
            {
                m_rgb[i] = rgb;
                m_locked[i] = true;
                return static_cast<unsigned>(i + 8);
            }
        }
        // Reached when all 56 slots are locked. The palette stays as it is and the colour is
        // approximated by the smallest squared distance; -1 marks that nothing has been compared
        // yet.
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 56; ++i)
        {
            const long dr =
                static_cast<long>((rgb >> 16) & 0xFF) - static_cast<long>((m_rgb[i] >> 16) & 0xFF);
            const long dg =
                static_cast<long>((rgb >> 8) & 0xFF) - static_cast<long>((m_rgb[i] >> 8) & 0xFF);
            const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(m_rgb[i] & 0xFF);
            const long distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance)
            {
                bestDistance = distance;
                best = i;
            }
        }
        return static_cast<unsigned>(best + 8);
    }
    std::uint32_t Rgb(int slot) const { return m_rgb[slot]; }

private:
    std::uint32_t m_rgb[56];
    bool m_locked[56] = {};
};

struct FreexlCloser
{
    void operator()(const void* handle) const
    {
        if (handle)
            freexl_close(handle);
    }
};

/// Days since 1899-12-30 of a civil date (the serial numbers of the 1900 date system).
long DaysFromCivil(long year, unsigned month, unsigned day)
{
    // The year is taken to begin in March, so that a leap day falls at its end and January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    // Day of the March-based year, from 0. For 1 January the month becomes 10, and (153 * 10 + 2)
    // / 5 gives 306.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. Subtracting 719468 counts from 1970-01-01, and adding
    // 25569 moves the origin to 1899-12-30: 1970-01-01 itself gives 25569, and 1900-01-01 gives 2.
    return era * 146097 + static_cast<long>(doe) - 719468 + 25569;
}

/// "YYYY-MM-DD" (kind 0), "YYYY-MM-DD HH:MM:SS" (1) or "HH:MM:SS" (2) as a serial number.
std::optional<double> SerialFromText(const char* text, int kind)
{
    if (!text)
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool ok = false;
    if (kind == 0)
        ok = std::sscanf(text, "%d-%d-%d", &year, &month, &day) == 3;
    else if (kind == 1)
        ok = std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) ==
             6;
    else
        ok = std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) == 3;
    // Text that does not fill all the fields of its kind gives no value, and neither does a month
    // or day out of range. The time-only kind has no date to test.
    if (!ok || (kind != 2 && (month < 1 || month > 12 || day < 1 || day > 31)))
        return std::nullopt;
    const double days = kind == 2
                            ? 0.0
                            : static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                                static_cast<unsigned>(day)));
    // The time is added as a fraction of a day: "2000-01-01 12:00:00" gives 36526.5, and
    // "06:00:00" of kind 2 gives 0.25.
    return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

/// Column widths in 1/256 of a digit, with the padding of 5 pixels (at 7 pixels per digit) that
/// the files keep, as for the XML format.
unsigned StoredWidth(double width)
{
    // Below one digit the width scales by 12 pixels, which meets the other formula at 1.0, where
    // both give 12. A width of 10 is 70 + 5 = 75 pixels and is stored as 2742; 0.5 is 6 pixels and
    // is stored as 219.
    const double pixels =
        width < 1.0 ? std::floor(width * 12.0 + 0.5) : std::floor(width * 7.0 + 0.5) + 5.0;
    return static_cast<unsigned>(std::min(65535.0, std::floor(pixels / 7.0 * 256.0)));
}

} // namespace

// Builds the whole stream in memory before any file is made, so the limits on formats and text
// lengths are reported while the target is still untouched. The index maps built at the top decide
// the numbers that later records refer to, so the loops writing fonts, formats and strings must
// run in the same order as the loops that numbered them.
bool CWorkbook::saveXls(const std::string& target)
{
    CPalette palette;
    // Repacks the workbook's own colour value as 0xRRGGBB, the layout the palette compares. Each
    // call may claim a slot, so it must come before the palette record is written.
    const auto colorIndex = [&](std::uint32_t color)
    {
        int red = 0, green = 0, blue = 0;
        colorUnpack(color, &red, &green, &blue);
        return palette.Index(static_cast<std::uint32_t>((red << 16) | (green << 8) | blue));
    };

    // Fonts: index 4 does not exist in the format, so font 0 fills 0 to 3 and font k is k + 4.
    std::unordered_map<const CCellFont*, unsigned> fontIndex;
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        fontIndex[m_fonts[i].get()] = i == 0 ? 0 : static_cast<unsigned>(i + 4);
    // Cell formats: 15 style formats, format 0 as the default cell format 15, then the others.
    std::unordered_map<const CCellFormat*, unsigned> xfIndex;
    // Cells and columns without a format share index 15 with format 0.
    xfIndex[nullptr] = 15;
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        xfIndex[m_formats[i].get()] = static_cast<unsigned>(15 + i);
    if (m_formats.size() + 15 > 4050)
        return fail("the binary workbook format holds at most 4035 formats");

    // The shared strings of all sheets, in the order of the cells.
    std::vector<std::uint32_t> sstOrder;
    // Maps a cell's index into `m_strings` to its place in the saved table. Cells with texts 7, 3
    // and 7 give the order 7, 3, a count of 3 string cells and 2 distinct strings, and the cells
    // refer to places 0, 1 and 0.
    std::unordered_map<std::uint32_t, std::uint32_t> sstIndex;
    std::uint32_t stringCells = 0;
    for (const auto& sheet : m_sheets)
        for (const auto& row : sheet->m_rows)
            for (const CWorksheet::SCell& cell : row)
                if (cell.type == CELLTYPE_STRING)
                {
                    ++stringCells;
                    if (sstIndex.emplace(cell.text, static_cast<std::uint32_t>(sstOrder.size()))
                            .second)
                        sstOrder.push_back(cell.text);
                }

    CBiffStream out;
    // Opens a substream: kind 0x0005 for the workbook-wide part and 0x0010 for each sheet. `eof`
    // closes either of them.
    const auto bof = [&](unsigned kind)
    {
        out.Begin(0x0809);
        out.U16(0x0600);
        out.U16(kind);
        out.U16(0x0DBB);
        out.U16(0x07CC);
        out.U32(0);
        out.U32(6);
        out.End();
    };
    const auto eof = [&]
    {
        out.Begin(0x000A);
        out.End();
    };

    const std::size_t active = activeSheet();

    bof(0x0005);
    out.Begin(0x0042); // CODEPAGE: UTF-16
    out.U16(1200);
    out.End();
    out.Begin(0x003D); // WINDOW1
    out.U16(0);
    out.U16(0);
    out.U16(0x4000);
    out.U16(0x2000);
    out.U16(0x0038);
    out.U16(static_cast<unsigned>(active));
    out.U16(static_cast<unsigned>(active));
    out.U16(1);
    out.U16(0x0258);
    out.End();
    out.Begin(0x0022); // DATEMODE: 1900
    out.U16(0);
    out.End();

    const auto font = [&](const CCellFont& f)
    {
        out.Begin(0x0031);
        // Font height is stored in twentieths of the unit `size` uses, so a size of 10 is written
        // as 200.
        out.U16(static_cast<unsigned>(f.size() * 20));
        out.U16((f.bold() ? 0x01 : 0) | (f.italic() ? 0x02 : 0) | (f.strikeOut() ? 0x08 : 0));
        out.U16(colorIndex(f.color()));
        out.U16(f.bold() ? 700 : 400);
        out.U16(static_cast<unsigned>(f.script()));
        out.U8(static_cast<unsigned>(f.underline()));
        out.U8(0);
        out.U8(0);
        out.U8(0);
        WriteString(out, ToUtf16(f.name()), true);
        out.End();
    };
    // Font 0 is written four times to fill indexes 0 to 3. The next record then counts as index 5,
    // which matches the k + 4 given to font 1 in `fontIndex`.
    for (int i = 0; i < 4; ++i)
        font(*m_fonts[0]);
    for (std::size_t i = 1; i < m_fonts.size(); ++i)
        font(*m_fonts[i]);

    // Custom number formats go out with the ids that the cell formats store, so the two need no
    // mapping between them.
    for (const auto& [id, code] : m_customFormats)
    {
        out.Begin(0x041E);
        out.U16(static_cast<unsigned>(id));
        WriteString(out, ToUtf16(code), false);
        out.End();
    }

    // Writes one format record. A null `format` gives font 0, number format 0, no borders and no
    // fill, which is how the 15 style formats are made.
    const auto xf = [&](const CCellFormat* format, bool style)
    {
        out.Begin(0x00E0);
        out.U16(format ? fontIndex[format->font()] : 0);
        out.U16(format ? static_cast<unsigned>(format->numFormat()) : 0);
        out.U16(style ? 0xFFF5 : 0x0001); // style: locked, style, no parent; cell: locked, parent 0
        out.U8(0x20);                     // bottom aligned
        out.U8(0);
        out.U8(0);
        out.U8(style ? 0x00 : 0xFC);
        const unsigned left = format ? static_cast<unsigned>(format->borderLeft()) : 0;
        const unsigned right = format ? static_cast<unsigned>(format->borderRight()) : 0;
        const unsigned top = format ? static_cast<unsigned>(format->borderTop()) : 0;
        const unsigned bottom = format ? static_cast<unsigned>(format->borderBottom()) : 0;
        const unsigned diagonal = format ? static_cast<unsigned>(format->borderDiagonal()) : 0;
        const unsigned black = 8;
        // The low 16 bits hold four line styles of 4 bits each, with 7-bit colour indexes from
        // bits 16 and 23. Left, right, top and bottom all of style 1 give 0x04081111. An edge
        // without a line gets colour 0.
        out.U32(static_cast<std::uint32_t>(
            left | (right << 4) | (top << 8) | (bottom << 12) | ((left ? black : 0) << 16) |
            ((right ? black : 0) << 23) | (diagonal ? 3u << 30 : 0)));
        const bool solid = format && format->fillPattern() == FILLPATTERN_SOLID;
        out.U32(static_cast<std::uint32_t>((top ? black : 0) | ((bottom ? black : 0) << 7) |
                                           ((diagonal ? black : 0) << 14) | (diagonal << 21) |
                                           ((solid ? 1u : 0u) << 26)));
        // Only a solid fill asks the palette for a colour; the others use the fixed index 64 and
        // so take no slot.
        const unsigned fore = solid ? colorIndex(format->patternForegroundColor()) : 64;
        out.U16(fore | (65u << 7));
        out.End();
    };
    // The position of these records is their index: 15 style formats take 0 to 14, so the first
    // cell format lands on 15, as `xfIndex` assumes.
    for (int i = 0; i < 15; ++i)
        xf(nullptr, true);
    for (const auto& format : m_formats)
        xf(format.get(), false);

    out.Begin(0x0293); // STYLE: Normal
    out.U16(0x8000);
    out.U8(0);
    out.U8(0xFF);
    out.End();

    // The palette is written after the fonts and formats took their colours.
    out.Begin(0x0092);
    out.U16(56);
    for (int i = 0; i < 56; ++i)
    {
        const std::uint32_t rgb = palette.Rgb(i);
        out.U8(rgb >> 16);
        out.U8(rgb >> 8);
        out.U8(rgb);
        out.U8(0);
    }
    out.End();

    std::vector<std::size_t> sheetOffsets;
    for (const auto& sheet : m_sheets)
    {
        out.Begin(0x0085);
        // The position of the sheet is not known yet. The place of the zero is remembered here and
        // patched when the sheet's block begins.
        sheetOffsets.push_back(out.Size());
        out.U32(0);
        // The active sheet is written as visible even when it is marked hidden, since it is the
        // one the window record names.
        const bool shownAnyway = sheet.get() == m_sheets[active].get();
        out.U8(shownAnyway ? 0 : static_cast<unsigned>(sheet->hidden()));
        out.U8(0);
        const std::u16string name = ToUtf16(sheet->name());
        WriteString(out, name, true);
        out.End();
    }

    // SST with CONTINUE records; a string cut between records repeats its option byte.
    out.Begin(0x00FC);
    out.U32(stringCells);
    out.U32(static_cast<std::uint32_t>(sstOrder.size()));
    for (std::uint32_t index : sstOrder)
    {
        const std::u16string text = ToUtf16(m_strings[index]);
        // The length is counted in UTF-16 code units, so a character above U+FFFF uses up two of
        // the 32767.
        if (text.size() > 32767)
            return fail("a text of the binary workbook format has at most 32767 characters");
        const bool compressed = IsCompressible(text);
        // Keeps the length, the option byte and the first character in one record. At 8220 bytes
        // used, a compressed text still fits with 4 more, exactly 8224, while a two-byte text
        // would need 8225 and starts a CONTINUE record.
        if (out.RecordLength() + 3 + (compressed ? 1 : 2) > c_maxRecordData)
        {
            out.End();
            out.Begin(0x003C);
        }
        out.U16(static_cast<unsigned>(text.size()));
        out.U8(compressed ? 0 : 1);
        for (char16_t ch : text)
        {
            const std::size_t width = compressed ? 1 : 2;
            // Tested per character, so a two-byte character is not split: at 8223 bytes used it
            // moves to the next record as a whole. `RecordLength` restarts with each `Begin`, so a
            // long text may run through several CONTINUE records.
            if (out.RecordLength() + width > c_maxRecordData)
            {
                out.End();
                out.Begin(0x003C);
                out.U8(compressed ? 0 : 1);
            }
            if (compressed)
                out.U8(ch);
            else
                out.U16(ch);
        }
    }
    out.End();
    eof();

    for (std::size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CWorksheet& sheet = *m_sheets[s];
        // The sheet's entry in the workbook-wide part now gets the offset of its opening record,
        // counted from the start of the stream. This must come before `bof` adds any bytes.
        out.Patch32(sheetOffsets[s], static_cast<std::uint32_t>(out.Size()));
        bof(0x0010);
        out.Begin(0x0200); // DIMENSIONS
        out.U32(static_cast<std::uint32_t>(sheet.firstRow()));
        out.U32(static_cast<std::uint32_t>(sheet.lastRow()));
        out.U16(static_cast<unsigned>(sheet.firstCol()));
        out.U16(static_cast<unsigned>(sheet.lastCol()));
        out.U16(0);
        out.End();
        // One record per stored column, with the column given as both the first and the last of
        // its range.
        for (const auto& [col, info] : sheet.m_columns)
        {
            out.Begin(0x007D);
            out.U16(static_cast<unsigned>(col));
            out.U16(static_cast<unsigned>(col));
            out.U16(StoredWidth(info.width));
            out.U16(xfIndex[info.format]);
            out.U16(info.hidden ? 1 : 0);
            out.U16(0);
            out.End();
        }
        for (std::size_t row = 0; row < sheet.m_rows.size(); ++row)
        {
            for (const CWorksheet::SCell& cell : sheet.m_rows[row])
            {
                const unsigned ixfe = xfIndex[cell.format];
                // Opens the record and writes the row, column and format index that the cell
                // records share. A case adds its own value after this, and the single `End` below
                // the switch closes the record, so a new cell type has to call `head` too.
                const auto head = [&](std::uint16_t type)
                {
                    out.Begin(type);
                    out.U16(static_cast<unsigned>(row));
                    out.U16(static_cast<unsigned>(cell.col));
                    out.U16(ixfe);
                };
                switch (cell.type)
                {
                case CELLTYPE_NUMBER:
                    head(0x0203);
                    out.F64(cell.number);
                    break;
                case CELLTYPE_STRING:
                    head(0x00FD);
                    // The cell holds the place in the saved string table, not the index into
                    // `m_strings`.
                    out.U32(sstIndex[cell.text]);
                    break;
                case CELLTYPE_BOOLEAN:
                case CELLTYPE_ERROR:
                    // Booleans and errors share a record type; the last byte tells them apart,
                    // with 1 for an error.
                    head(0x0205);
                    out.U8(static_cast<unsigned>(cell.number));
                    out.U8(cell.type == CELLTYPE_ERROR ? 1 : 0);
                    break;
                case CELLTYPE_BLANK:
                case CELLTYPE_EMPTY:
                    head(0x0201);
                    break;
                }
                out.End();
            }
        }
        out.Begin(0x023E); // WINDOW2
        // The active sheet gets the extra bits 0x0600. It has to be the same sheet that the
        // WINDOW1 record names.
        out.U16(s == active ? 0x06B6 : 0x00B6);
        out.U16(0);
        out.U16(0);
        out.U16(64);
        out.U16(0);
        out.U16(0);
        out.U16(0);
        out.U16(0);
        out.U16(0);
        out.End();
        eof();
    }

    // From here on, a failed write or rename returns early, and the destructor of `temporary`
    // removes the partial file. The old target stays in place until `Commit` succeeds.
    SpreadsheetFiles::CTemporaryTarget temporary(target);
    if (!temporary.IsValid())
        return fail(temporary.Error());
    std::string error;
    if (!XlsCompoundFile::WriteStream(temporary.Path(), "Workbook", out.Bytes(), error))
        return fail(error);
    if (!temporary.Commit())
        return fail(temporary.Error());
    m_error = "ok";
    return true;
}

// Goes through four stages, each of which ends the load with its own message: read the stream,
// check its records, rewrap it in a private file, and parse that file with freexl. Values, sheet
// names and date formats are carried over; other cell formatting is not asked for.
bool CWorkbook::loadXls(const std::string& path)
{
    // freexl trusts the sizes and counts it reads (a directory entry's name length drives a read
    // past a stack buffer, for one): it only ever parses a container of our own making around a
    // record stream that passed our check.
    XlsCompoundFile::SStream stream;
    std::string error;
    if (!XlsCompoundFile::ReadStream(path, stream, error))
        return fail("cannot open " + path + " as a workbook (" + error + ")");
    const XlsRecordCheck::SResult checked = XlsRecordCheck::Check(stream.bytes);
    if (checked.outcome == XlsRecordCheck::EOutcome::eEncrypted)
        return fail("the workbook " + path + " is protected by a password");
    if (checked.outcome != XlsRecordCheck::EOutcome::eValid)
        return fail("cannot open " + path + " as a workbook (" + checked.reason + ")");
    // Cuts the stream to the length the check reports, so nothing after that point reaches freexl.
    stream.bytes.resize(checked.length);
    const XlsCompoundFile::CPrivateFile copy;
    if (!copy.IsValid())
        return fail("cannot open " + path + " as a workbook (" + copy.Error() + ")");
    if (!XlsCompoundFile::WriteStream(copy.Path(), stream.name.c_str(), stream.bytes, error))
        return fail("cannot open " + path + " as a workbook (" + error + ")");
    // Releases the bytes before freexl parses the copy, so the stream is not held in memory
    // throughout the load.
    stream = {};

    const void* handle = nullptr;
    const int opened = freexl_open(copy.Path().c_str(), &handle);
    // The handle is closed whether the open succeeded or not.
    std::unique_ptr<const void, FreexlCloser> owner(handle);
    if (opened != FREEXL_OK)
        return fail("cannot open " + path + " as a workbook (freexl error " +
                    std::to_string(opened) + ")");
    unsigned int info = 0;
    // A password reported by freexl gets the same message as one found by the record check. If the
    // query itself fails, loading goes on.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return fail("the workbook " + path + " is protected by a password");
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK ||
        sheetCount == 0)
        return fail("the workbook " + path + " has no sheets");

    // One format for each kind of date, made when the first such cell turns up and then shared by
    // all sheets. A workbook without dates gets no extra formats.
    CCellFormat* dateFormats[3] = {};
    const char* const dateCodes[3] = {"yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss"};
    for (unsigned int index = 0; index < sheetCount; ++index)
    {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(index), &name) !=
                FREEXL_OK ||
            !name ||
            freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK)
            return fail("cannot read the sheets of " + path);
        CWorksheet* sheet = addSheet(name);
        if (!sheet)
            return false;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            return fail("cannot read the sheet " + std::string(name));
        // Rows stop at 65536 and columns at 256, the size of a BIFF8 sheet, whatever dimensions
        // freexl reports.
        for (unsigned int row = 0; row < rows && row < 65536; ++row)
        {
            for (unsigned short col = 0; col < columns && col < 256; ++col)
            {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, row, col, &value) != FREEXL_OK)
                    return fail("cannot read a cell of the sheet " + std::string(name));
                const int r = static_cast<int>(row);
                const int c = static_cast<int>(col);
                switch (value.type)
                {
                case FREEXL_CELL_INT:
                    sheet->writeNum(r, c, value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet->writeNum(r, c, value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    // A text cell without a text pointer is written as an empty string, so the
                    // cell itself is kept.
                    sheet->writeStr(r, c, value.value.text_value ? value.value.text_value : "");
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                {
                    // Dates come as text; they go back to serial numbers with a date format.
                    const int kind = value.type == FREEXL_CELL_DATE       ? 0
                                     : value.type == FREEXL_CELL_DATETIME ? 1
                                                                          : 2;
                    const std::optional<double> serial =
                        SerialFromText(value.value.text_value, kind);
                    // An unreadable date fails the whole load instead of leaving a gap in the
                    // data.
                    if (!serial)
                        return fail("the sheet " + std::string(name) +
                                    " holds a date that is none");
                    if (!dateFormats[kind])
                    {
                        dateFormats[kind] = addFormat();
                        dateFormats[kind]->m_numFormat = addCustomNumFormat(dateCodes[kind]);
                    }
                    sheet->writeNum(r, c, *serial, dateFormats[kind]);
                    break;
                }
                // Cells of other types, such as empty ones, are left unwritten in the sheet.
                default:
                    break;
                }
            }
        }
    }
    m_error = "ok";
    return true;
}

} // namespace Orvane::Platform
