// CWorkbook: ownership of sheets, formats and fonts, number formats, colours and the error text.
#include "orvane/platform/Workbook.h"

#include "orvane/platform/internal/SpreadsheetTables.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Orvane::Platform
{

namespace
{

// Owns the parts of an in-memory workbook and hands out raw pointers to them, while the sheets
// keep cell texts as indexes into one shared string pool. The format chosen at construction
// decides the default font and which reader or writer `load` and `save` call. Construction and
// loading both go through `reset`, which restores the invariant that font 0 and format 0 exist.
// Refused operations record their reason through `fail`, which the sheets use as well, so the
// workbook holds one error text for everything in it.
std::string Lower(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower;
}

std::size_t Utf8Length(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char ch : text)
        count += (ch & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

int Clamp(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

CWorkbook* xlCreateXMLBookA()
{
    return new CWorkbook(true);
}

CWorkbook* xlCreateBookA()
{
    return new CWorkbook(false);
}

CWorkbook::CWorkbook(bool xml) : m_xml(xml)
{
    reset();
}

CWorkbook::~CWorkbook() = default;

void CWorkbook::release()
{
    // The destructor is private, so a workbook has to live on the heap and end here; no member may
    // be touched after this call.
    delete this;
}

// Drops all content but keeps the RGB mode and the error text, which `load` relies on to report a
// failure after clearing.
void CWorkbook::reset()
{
    m_sheets.clear();
    m_formats.clear();
    m_fonts.clear();
    m_customFormats.clear();
    // The index goes before the strings because its keys are views into them.
    m_stringIndex.clear();
    m_strings.clear();
    // The font must come first: `addFormat` gives the new format `m_fonts[0]`.
    addFont();
    addFormat();
}

// Returns false so that callers can record the reason and return in one statement; those returning
// a pointer or an id add their own value after a comma.
bool CWorkbook::fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

// Stores each distinct text once: writing "abc" into two cells gives both the same index. Indexes
// follow the order of first use and stay valid until `reset`, as single strings are not removed
// when a cell changes.
std::uint32_t CWorkbook::internString(std::string_view text)
{
    const auto it = m_stringIndex.find(text);
    if (it != m_stringIndex.end())
        return it->second;
    const auto index = static_cast<std::uint32_t>(m_strings.size());
    m_strings.emplace_back(text);
    // The deque never moves its elements, so the key may view the stored text.
    m_stringIndex.emplace(std::string_view(m_strings.back()), index);
    return index;
}

CWorksheet* CWorkbook::addSheet(const char* name)
{
    if (name == nullptr || *name == '\0')
        return fail("a sheet needs a name"), nullptr;
    const std::string text(name);
    // Counts UTF-8 lead bytes rather than bytes, so 31 two-byte letters (62 bytes) still fit.
    if (Utf8Length(text) > 31)
        return fail("a sheet name has at most 31 characters"), nullptr;
    if (text.find_first_of("[]:*?/\\") != std::string::npos || text.front() == '\'' ||
        text.back() == '\'')
        return fail("the sheet name " + text + " holds a character that is not allowed"), nullptr;
    const std::string lower = Lower(text);
    for (const auto& sheet : m_sheets)
        if (Lower(sheet->m_name) == lower)
            return fail("a sheet named " + text + " exists already"), nullptr;
    m_sheets.push_back(std::unique_ptr<CWorksheet>(new CWorksheet(this, text)));
    return m_sheets.back().get();
}

CWorksheet* CWorkbook::getSheet(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

bool CWorkbook::delSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return fail("no sheet at index " + std::to_string(index));
    // Later sheets move down one index, but their pointers stay good because the vector holds
    // owning pointers, not the sheets themselves.
    m_sheets.erase(m_sheets.begin() + index);
    return true;
}

CCellFormat* CWorkbook::addFormat()
{
    m_formats.push_back(std::unique_ptr<CCellFormat>(new CCellFormat(this, m_fonts[0].get())));
    return m_formats.back().get();
}

CCellFormat* CWorkbook::format(int index) const
{
    return index >= 0 && index < formatSize() ? m_formats[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

CCellFont* CWorkbook::addFont()
{
    std::unique_ptr<CCellFont> font(new CCellFont(this));
    font->m_name = m_xml ? "Calibri" : "Arial";
    font->m_size = m_xml ? 11 : 10;
    font->m_color = 0xFF000000u;
    m_fonts.push_back(std::move(font));
    return m_fonts.back().get();
}

CCellFont* CWorkbook::font(int index) const
{
    return index >= 0 && index < fontSize() ? m_fonts[static_cast<std::size_t>(index)].get()
                                            : nullptr;
}

int CWorkbook::addCustomNumFormat(const char* code)
{
    if (code == nullptr || *code == '\0')
        return fail("a number format needs a code"), 0;
    for (const auto& [id, text] : m_customFormats)
        if (text == code)
            return id;
    // Starting at 163 makes the first new id 164 even when a loaded file defined lower ones. With
    // 164 and 170 present the next is 171; gaps are not filled.
    int id = 163;
    for (const auto& custom : m_customFormats)
        id = std::max(id, custom.first);
    ++id;
    m_customFormats.emplace_back(id, code);
    return id;
}

const char* CWorkbook::numFormatCode(int id) const
{
    // A loaded file may define codes for ids below 164 too; its own code wins.
    for (const auto& [customId, text] : m_customFormats)
        if (customId == id)
            return text.c_str();
    return SpreadsheetTables::BuiltinNumFormat(id);
}

std::uint32_t CWorkbook::colorPack(int red, int green, int blue) const
{
    // Clamping first keeps a channel from spilling into its neighbour: in RGB mode (300, -5, 16)
    // packs as 0xFFFF0010.
    const std::uint32_t rgb = (static_cast<std::uint32_t>(Clamp(red)) << 16) |
                              (static_cast<std::uint32_t>(Clamp(green)) << 8) |
                              static_cast<std::uint32_t>(Clamp(blue));
    if (m_rgbMode)
        return 0xFF000000u | rgb;
    return static_cast<std::uint32_t>(SpreadsheetTables::NearestPaletteIndex(rgb));
}

void CWorkbook::colorUnpack(std::uint32_t color, int* red, int* green, int* blue) const
{
    std::uint32_t rgb = 0;
    // A top byte of 0xFF marks a packed RGB value; anything else is looked up as a palette index,
    // where a negative result means no such entry. 0xFFFF8000 unpacks to 255, 128, 0.
    if ((color & 0xFF000000u) == 0xFF000000u)
        rgb = color & 0xFFFFFFu;
    else if (SpreadsheetTables::PaletteRgb(static_cast<int>(color)) >= 0)
        rgb = static_cast<std::uint32_t>(SpreadsheetTables::PaletteRgb(static_cast<int>(color)));
    else if (color == 65)
        rgb = 0xFFFFFFu;
    if (red)
        *red = static_cast<int>((rgb >> 16) & 0xFF);
    if (green)
        *green = static_cast<int>((rgb >> 8) & 0xFF);
    if (blue)
        *blue = static_cast<int>(rgb & 0xFF);
}

std::size_t CWorkbook::activeSheet() const
{
    std::size_t active = 0;
    while (active < m_sheets.size() && m_sheets[active]->hidden() != SHEETSTATE_VISIBLE)
        ++active;
    return active == m_sheets.size() ? 0 : active;
}

bool CWorkbook::save(const char* path, bool /*useTempFile*/)
{
    if (path == nullptr || *path == '\0')
        return fail("no file name given");
    if (m_sheets.empty())
        return fail("a workbook needs at least one sheet to be saved");
    return m_xml ? saveXlsx(path) : saveXls(path);
}

bool CWorkbook::load(const char* path)
{
    // Clearing comes before the path check, so even a null path empties the workbook.
    reset();
    if (path == nullptr || *path == '\0')
        return fail("no file name given");
    const bool loaded = m_xml ? loadXlsx(path) : loadXls(path);
    if (!loaded)
    {
        const std::string error = m_error;
        // A reader may have stopped halfway, so whatever it had added is dropped and the defaults
        // are put back.
        reset();
        m_error = error;
    }
    return loaded;
}

} // namespace Orvane::Platform
