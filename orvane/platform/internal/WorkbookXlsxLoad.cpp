// Loading the XML workbook format: the zip container through libzip, each part through libxml2's
// pull reader without network access and without entity substitution, each part size-capped.
#include "orvane/platform/Workbook.h"

#include <libxml/xmlreader.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <zip.h>

namespace Orvane::Platform
{

namespace
{

// No part of a workbook the library writes comes near this; a zip bomb stops here.
constexpr zip_uint64_t c_partLimit = 64u * 1024u * 1024u;

// Read-only access has nothing to write back, so the archive is discarded rather than closed with
// zip_close.
struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// An open entry reads through its archive, so it has to be closed first; readPart keeps it in a
// local that ends before the archive does.
struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ReaderCloser
{
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

// Swallows libxml2's messages so that nothing is printed. The failure is still seen, as -1 from
// Next().
void IgnoreXmlError(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

// A forward-only cursor over one part. Next() moves it and the other methods describe the node it
// stands on, so they need a preceding Next() that returned 1. Names are compared without their
// prefix, so x:row matches row.
class CXmlPart
{
public:
    // The string must outlive this object, because the reader can go on reading from its memory;
    // callers declare the bytes before the part. The cast to int holds since readPart caps a part
    // at 64 MiB.
    explicit CXmlPart(const std::string& bytes)
        : m_reader(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
    {
        if (m_reader)
            xmlTextReaderSetErrorHandler(m_reader.get(), IgnoreXmlError, nullptr);
    }

    /// 1: a node was read; 0: the end; -1: the part is not well-formed.
    int Next()
    {
        // A reader that could not be created counts as malformed input, so callers need only check
        // the result of Next().
        if (!m_reader)
            return -1;
        return xmlTextReaderRead(m_reader.get());
    }
    int Type() const { return xmlTextReaderNodeType(m_reader.get()); }
    bool IsStart(const char* name) const
    {
        return Type() == XML_READER_TYPE_ELEMENT && LocalName() == name;
    }
    bool IsEnd(const char* name) const
    {
        return Type() == XML_READER_TYPE_END_ELEMENT && LocalName() == name;
    }
    // A self-closing element yields no end node. Code that waits for the end must ask this first,
    // or it would run on into the elements that follow.
    bool IsEmpty() const { return xmlTextReaderIsEmptyElement(m_reader.get()) == 1; }
    // Whitespace nodes count as text, so a string made of blanks alone keeps them.
    bool IsText() const
    {
        const int type = Type();
        return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
               type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE;
    }
    std::string Value() const
    {
        const xmlChar* value = xmlTextReaderConstValue(m_reader.get());
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    std::string LocalName() const
    {
        const xmlChar* name = xmlTextReaderConstLocalName(m_reader.get());
        return name ? reinterpret_cast<const char*>(name) : "";
    }
    /// The attribute of that local name in any namespace.
    std::optional<std::string> Attribute(const char* localName) const
    {
        std::optional<std::string> found;
        xmlTextReaderPtr reader = m_reader.get();
        if (xmlTextReaderMoveToFirstAttribute(reader) != 1)
            return found;
        // Matching by local name lets "id" find r:id, while sheetId stays distinct because the
        // whole name is compared. The first match wins.
        do
        {
            const xmlChar* name = xmlTextReaderConstLocalName(reader);
            if (name && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0)
            {
                const xmlChar* value = xmlTextReaderConstValue(reader);
                found = value ? reinterpret_cast<const char*>(value) : "";
                break;
            }
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        // The search moves the cursor onto the attributes. Without this step back, Type(),
        // LocalName() and IsEmpty() would describe an attribute instead of the element.
        xmlTextReaderMoveToElement(reader);
        return found;
    }
    /// The text up to the end of the current element (the element must not be empty).
    bool ReadText(const char* element, std::string& text)
    {
        // Text of nested elements is gathered as well, since only the end tag of the given name
        // stops the loop. An empty element gives empty text and true; false means the part ended
        // or broke before the end tag.
        text.clear();
        if (IsEmpty())
            return true;
        int result;
        while ((result = Next()) == 1)
        {
            if (IsText())
                text += Value();
            else if (IsEnd(element))
                return true;
        }
        return false;
    }

private:
    std::unique_ptr<xmlTextReader, ReaderCloser> m_reader;
};

// from_chars does not depend on the locale, and it rejects a leading plus sign, hence the
// skipping. The whole text has to be consumed: "+1.5" gives 1.5, while "12a" and "" give no
// number.
std::optional<double> ToNumber(const std::string& text)
{
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '+'))
        ++begin;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Absent, overflowing or partly numeric text such as "12px" gives the fallback. Negative numbers
// are accepted, so callers that use the result as an index check its range themselves.
int ToInt(const std::optional<std::string>& text, int fallback)
{
    if (!text)
        return fallback;
    int value = fallback;
    const auto [ptr, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    return error == std::errc() && ptr == text->data() + text->size() ? value : fallback;
}

// An absent attribute is false here; where absence means true, as for bold, the caller tests for
// that first.
bool IsTrue(const std::optional<std::string>& text)
{
    return text && (*text == "1" || *text == "true");
}

/// A cell reference such as "AB12" as row and column; false when it is none.
bool ParseReference(const std::string& ref, int& row, int& col)
{
    // "AB12" runs as A = 1, then 1 * 26 + 2 = 28, so the column is 27, and row 12 becomes 11.
    // Lower-case letters, "$", a zero row and trailing characters are refused, and then row and
    // col stay untouched.
    std::size_t i = 0;
    long c = 0;
    // The limit in the condition keeps a long run of letters from overflowing. It is not a range
    // check of the result: "ZZZ1" passes as column 18277.
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= 16384)
        c = c * 26 + (ref[i++] - 'A' + 1);
    long r = 0;
    const std::size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && r <= 1048576)
        r = r * 10 + (ref[i++] - '0');
    if (digits == 0 || i == digits || i != ref.size() || c < 1 || r < 1)
        return false;
    row = static_cast<int>(r - 1);
    col = static_cast<int>(c - 1);
    return true;
}

// Text that is not in the table gets the same code as #N/A, so an unfamiliar error still loads as
// an error.
double ErrorCode(const std::string& text)
{
    static const std::map<std::string, int> codes = {
        {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
        {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
    const auto it = codes.find(text);
    return it != codes.end() ? it->second : 0x2A;
}

/// The folder-relative target of a relationship, resolved against the folder of its source.
std::string ResolveTarget(const std::string& folder, const std::string& target)
{
    // A leading slash means the package root, and zip entry names are looked up without it.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::string path = folder + target;
    // Collapse "dir/../" left by relative targets.
    std::size_t up;
    while ((up = path.find("/../")) != std::string::npos)
    {
        // For "xl/worksheets/../styles.xml" up is 13 and start is 2, so 14 characters from
        // position 3 go and "xl/styles.xml" is left. Without an earlier slash the cut starts at 0:
        // "xl/../a.xml" becomes "a.xml". Each pass shortens the path, so the loop ends.
        const std::size_t start = path.rfind('/', up == 0 ? 0 : up - 1);
        path.erase(start == std::string::npos ? 0 : start + 1,
                   up + 4 - (start == std::string::npos ? 0 : start + 1));
    }
    return path;
}

std::uint32_t ParseColor(const CXmlPart& part)
{
    const std::optional<std::string> rgb = part.Attribute("rgb");
    if (rgb && rgb->size() >= 6)
    {
        std::uint32_t value = 0;
        // Only the last six digits count and the alpha is set to FF: "80FF8000" gives 0xFFFF8000.
        // Text that does not start as a hexadecimal number leaves value at 0, which is opaque
        // black.
        const char* begin = rgb->data() + rgb->size() - 6;
        std::from_chars(begin, begin + 6, value, 16);
        return 0xFF000000u | value;
    }
    const std::optional<std::string> indexed = part.Attribute("indexed");
    // A palette index is returned bare, without the 0xFF top byte that rgb colours carry.
    if (indexed)
        return static_cast<std::uint32_t>(ToInt(indexed, 64));
    // Theme colours and automatic colours are shown as black here.
    return 0xFF000000u;
}

// "mediumDashDot" is not in the table but contains "medium", so it becomes medium; "dashDot" falls
// through to thin. An absent style or "none" is no border.
EBorderStyle ParseBorderStyle(const std::optional<std::string>& style)
{
    static const std::map<std::string, EBorderStyle> styles = {
        {"thin", BORDERSTYLE_THIN},     {"medium", BORDERSTYLE_MEDIUM},
        {"dashed", BORDERSTYLE_DASHED}, {"dotted", BORDERSTYLE_DOTTED},
        {"thick", BORDERSTYLE_THICK},   {"double", BORDERSTYLE_DOUBLE},
        {"hair", BORDERSTYLE_HAIR}};
    if (!style)
        return BORDERSTYLE_NONE;
    const auto it = styles.find(*style);
    // The other medium and thin variants keep their weight.
    if (it == styles.end())
        return style->find("medium") != std::string::npos ? BORDERSTYLE_MEDIUM
               : *style == "none"                         ? BORDERSTYLE_NONE
                                                          : BORDERSTYLE_THIN;
    return it->second;
}

// The defaults are what a font keeps when the styles part leaves a child element out. Fonts, fills
// and borders are collected as plain records first because cell formats refer to them by position.
struct SFontRecord
{
    std::string name = "Calibri";
    int size = 11;
    bool bold = false, italic = false, strike = false;
    EUnderline underline = UNDERLINE_NONE;
    EScript script = SCRIPT_NORMAL;
    std::uint32_t color = 0xFF000000u;
};
struct SFillRecord
{
    bool solid = false;
    std::uint32_t color = 0xFFFFFFFFu;
};
struct SBorderRecord
{
    EBorderStyle left = BORDERSTYLE_NONE, right = BORDERSTYLE_NONE, top = BORDERSTYLE_NONE,
                 bottom = BORDERSTYLE_NONE, diagonal = BORDERSTYLE_NONE;
};
// Positions in the font, fill and border lists plus a number format id, as read and not yet
// range-checked.
struct SXfRecord
{
    int numFmt = 0, font = 0, fill = 0, border = 0;
};

} // namespace

// Reads in order of dependency: package relationships, workbook part, shared strings, styles, then
// sheets, because cells refer to strings and styles by position. Strings, formats and sheets are
// put into this workbook as they are read. It relies on m_fonts[0] and m_formats[0] existing
// already.
bool CWorkbook::loadXlsx(const std::string& path)
{
    int zipError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &zipError));
    if (!archive)
    {
        // zip_open hands back only a number, so an error object is built to get its text. The text
        // is copied before zip_error_fini, which may free it.
        zip_error_t error;
        zip_error_init_with_code(&error, zipError);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return fail("cannot open " + path + " as a workbook: " + text);
    }

    // Each false return goes through fail(), so callers simply pass the false on. Part names are
    // matched exactly, including their case.
    const auto readPart = [&](const std::string& name, std::string& bytes) -> bool
    {
        bytes.clear();
        const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), 0);
        if (index < 0)
            return fail("the workbook has no part " + name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The declared size refuses an oversized part before anything is unpacked. If it is not
        // known, the read loop still applies the limit.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) && stat.size > c_partLimit)
            return fail("the part " + name + " is larger than 64 MiB");
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file)
            return fail("cannot read the part " + name + ": " +
                        zip_error_strerror(zip_get_error(archive.get())));
        char buffer[65536];
        zip_int64_t count;
        // The size in the directory may lie: the bytes really read are counted too.
        while ((count = zip_fread(file.get(), buffer, sizeof buffer)) > 0)
        {
            if (bytes.size() + static_cast<std::size_t>(count) > c_partLimit)
                return fail("the part " + name + " is larger than 64 MiB");
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        // A negative count is a read or decompression error and not the end of the entry; taking
        // it for the end would hand truncated text to the parser.
        if (count < 0)
            return fail("cannot read the part " + name + ": " +
                        zip_error_strerror(zip_file_get_error(file.get())));
        return true;
    };
    const auto malformed = [&](const std::string& name)
    { return fail("the part " + name + " is not well-formed XML"); };
    const auto readRelationships =
        [&](const std::string& name,
            std::map<std::string, std::pair<std::string, std::string>>& out)
    {
        // Id -> (type, target); a missing relationship part is no error.
        std::string bytes;
        if (zip_name_locate(archive.get(), name.c_str(), 0) < 0)
            return true;
        if (!readPart(name, bytes))
            return false;
        CXmlPart part(bytes);
        int result;
        while ((result = part.Next()) == 1)
            if (part.IsStart("Relationship"))
                out[part.Attribute("Id").value_or("")] = {part.Attribute("Type").value_or(""),
                                                          part.Attribute("Target").value_or("")};
        // Next() ends with 0 at a proper end and with -1 on broken XML, so entries gathered before
        // an error do not pass for success. If an Id repeats, the last one wins.
        return result == 0 ? true : malformed(name);
    };
    // Relationship types are URIs whose beginnings differ between the transitional and strict
    // forms of the format, so only the tail is compared. The slash in the tail keeps "/styles"
    // from matching a longer word with that ending.
    const auto endsWith = [](const std::string& text, const char* tail)
    {
        const std::size_t length = std::strlen(tail);
        return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
    };

    // The package relationships name the workbook part.
    std::map<std::string, std::pair<std::string, std::string>> relationships;
    if (!readRelationships("_rels/.rels", relationships))
        return false;
    // The usual place, kept when no relationship names the workbook part.
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, relation] : relationships)
        if (endsWith(relation.first, "/officeDocument"))
            workbookPart = ResolveTarget("", relation.second);
    // "xl/workbook.xml" splits into "xl/" and "workbook.xml", which leads to
    // "xl/_rels/workbook.xml.rels". The folder keeps its slash because ResolveTarget simply joins
    // folder and target.
    const std::size_t slash = workbookPart.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : workbookPart.substr(0, slash + 1);
    const std::string fileName =
        slash == std::string::npos ? workbookPart : workbookPart.substr(slash + 1);

    std::map<std::string, std::pair<std::string, std::string>> workbookRelations;
    if (!readRelationships(folder + "_rels/" + fileName + ".rels", workbookRelations))
        return false;

    // The id is the relationship id, the key into workbookRelations that leads to the sheet's
    // part. File order is kept and becomes the order of the addSheet calls.
    struct SSheetRecord
    {
        std::string name, id;
        ESheetState state;
    };
    std::vector<SSheetRecord> sheets;
    {
        std::string bytes;
        if (!readPart(workbookPart, bytes))
            return false;
        CXmlPart part(bytes);
        int result;
        while ((result = part.Next()) == 1)
        {
            if (part.IsStart("sheet"))
            {
                const std::string state = part.Attribute("state").value_or("visible");
                sheets.push_back({part.Attribute("name").value_or(""),
                                  part.Attribute("id").value_or(""),
                                  state == "hidden"       ? SHEETSTATE_HIDDEN
                                  : state == "veryHidden" ? SHEETSTATE_VERYHIDDEN
                                                          : SHEETSTATE_VISIBLE});
            }
        }
        if (result != 0)
            return malformed(workbookPart);
    }
    if (sheets.empty())
        return fail("the workbook " + path + " has no sheets");

    // Both parts are optional: a name left empty skips the block that would read it.
    std::string sharedPart, stylesPart;
    for (const auto& [id, relation] : workbookRelations)
    {
        if (endsWith(relation.first, "/sharedStrings"))
            sharedPart = ResolveTarget(folder, relation.second);
        else if (endsWith(relation.first, "/styles"))
            stylesPart = ResolveTarget(folder, relation.second);
    }

    // Holds the results of internString in file order; a cell of type "s" gives a position in this
    // list instead of its text.
    std::vector<std::uint32_t> shared;
    if (!sharedPart.empty())
    {
        std::string bytes;
        if (!readPart(sharedPart, bytes))
            return false;
        CXmlPart part(bytes);
        int result;
        std::string item, text;
        // Depth inside rPh, the phonetic guides of East Asian text. Their t elements are read but
        // not added, or the pronunciation would end up in the cell's text. An empty rPh is not
        // counted, as no end node would bring the counter down again.
        int phonetic = 0;
        while ((result = part.Next()) == 1)
        {
            if (part.IsStart("si"))
                item.clear();
            else if (part.IsEnd("si") || (part.IsStart("si") && part.IsEmpty()))
                shared.push_back(internString(item));
            else if (part.IsStart("rPh") && !part.IsEmpty())
                ++phonetic;
            else if (part.IsEnd("rPh"))
                --phonetic;
            else if (part.IsStart("t"))
            {
                if (!part.ReadText("t", text))
                    return malformed(sharedPart);
                // Rich text runs are joined: "ab" and "cd" become "abcd", and the formatting of
                // the runs is not kept.
                if (phonetic == 0)
                    item += text;
            }
        }
        if (result != 0)
            return malformed(sharedPart);
    }

    // Styles: fonts, fills, borders and cell formats become the workbook's own.
    std::vector<CCellFormat*> xfFormats;
    if (!stylesPart.empty())
    {
        std::string bytes;
        if (!readPart(stylesPart, bytes))
            return false;
        CXmlPart part(bytes);
        std::vector<SFontRecord> fonts;
        std::vector<SFillRecord> fills;
        std::vector<SBorderRecord> borders;
        std::vector<SXfRecord> xfs;
        // The collection the cursor is in. Element names recur between collections: an xf of
        // cellStyleXfs must not be counted among cellXfs, since that would shift the positions
        // cells refer to, and a font inside dxfs is not one of the workbook's fonts.
        std::string section;
        std::string borderSide;
        int result;
        while ((result = part.Next()) == 1)
        {
            if (part.Type() == XML_READER_TYPE_ELEMENT)
            {
                const std::string name = part.LocalName();
                if (name == "fonts" || name == "fills" || name == "borders" || name == "cellXfs" ||
                    name == "cellStyleXfs" || name == "dxfs" || name == "numFmts")
                {
                    // An empty collection has no end node that would clear section again, so it is
                    // not entered.
                    if (!part.IsEmpty())
                        section = name;
                }
                else if (section == "numFmts" && name == "numFmt")
                {
                    // An entry without a usable id or code is passed over; -1 stands for an id
                    // that is absent or not a number.
                    const int id = ToInt(part.Attribute("numFmtId"), -1);
                    const std::optional<std::string> code = part.Attribute("formatCode");
                    if (id >= 0 && code && !code->empty())
                        m_customFormats.emplace_back(id, *code);
                }
                else if (section == "fonts")
                {
                    if (name == "font")
                        fonts.emplace_back();
                    else if (!fonts.empty())
                    {
                        SFontRecord& font = fonts.back();
                        const std::optional<std::string> val = part.Attribute("val");
                        // A flag element without val means on, and so does "1" or "true"; "0"
                        // switches it off. An underline without val is single. Sizes are rounded
                        // to whole numbers and kept at 1 or more: 10.5 becomes 11.
                        if (name == "b")
                            font.bold = !val || IsTrue(val);
                        else if (name == "i")
                            font.italic = !val || IsTrue(val);
                        else if (name == "strike")
                            font.strike = !val || IsTrue(val);
                        else if (name == "u")
                            font.underline = !val || *val == "single"     ? UNDERLINE_SINGLE
                                             : *val == "double"           ? UNDERLINE_DOUBLE
                                             : *val == "singleAccounting" ? UNDERLINE_SINGLEACC
                                             : *val == "doubleAccounting" ? UNDERLINE_DOUBLEACC
                                                                          : UNDERLINE_NONE;
                        else if (name == "vertAlign" && val)
                            font.script = *val == "superscript" ? SCRIPT_SUPER
                                          : *val == "subscript" ? SCRIPT_SUB
                                                                : SCRIPT_NORMAL;
                        else if (name == "sz" && val)
                            font.size = std::max(
                                1, static_cast<int>(std::lround(ToNumber(*val).value_or(11.0))));
                        else if (name == "name" && val && !val->empty())
                            font.name = val->substr(0, 31);
                        else if (name == "color")
                            font.color = ParseColor(part);
                    }
                }
                else if (section == "fills")
                {
                    // Only the pattern type "solid" counts as filled. The foreground colour is
                    // recorded either way, and a fill without one stays white.
                    if (name == "fill")
                        fills.emplace_back();
                    else if (!fills.empty() && name == "patternFill")
                        fills.back().solid =
                            part.Attribute("patternType").value_or("none") == "solid";
                    else if (!fills.empty() && name == "fgColor")
                        fills.back().color = ParseColor(part);
                }
                else if (section == "borders")
                {
                    if (name == "border")
                        borders.emplace_back();
                    else if (!borders.empty())
                    {
                        // Child elements act on the border opened last. A colour element nested in
                        // a side also comes by here, but its name matches no side, so it changes
                        // nothing.
                        SBorderRecord& border = borders.back();
                        const EBorderStyle style = ParseBorderStyle(part.Attribute("style"));
                        if (name == "left" || name == "start")
                            border.left = style;
                        else if (name == "right" || name == "end")
                            border.right = style;
                        else if (name == "top")
                            border.top = style;
                        else if (name == "bottom")
                            border.bottom = style;
                        else if (name == "diagonal")
                            border.diagonal = style;
                    }
                }
                else if (section == "cellXfs" && name == "xf")
                {
                    // One record for each xf, in file order, because the style number of a cell is
                    // a position in this list.
                    xfs.push_back(
                        {ToInt(part.Attribute("numFmtId"), 0), ToInt(part.Attribute("fontId"), 0),
                         ToInt(part.Attribute("fillId"), 0), ToInt(part.Attribute("borderId"), 0)});
                }
            }
            else if (part.Type() == XML_READER_TYPE_END_ELEMENT && part.LocalName() == section)
            {
                section.clear();
            }
        }
        if (result != 0)
            return malformed(stylesPart);

        std::vector<CCellFont*> fontObjects;
        for (std::size_t i = 0; i < fonts.size(); ++i)
        {
            // Font 0 of the file overwrites the workbook's existing first font instead of adding
            // another, so position 0 means the same font in both.
            CCellFont* font = i == 0 ? m_fonts[0].get() : addFont();
            font->m_name = fonts[i].name;
            font->m_size = fonts[i].size;
            font->m_bold = fonts[i].bold;
            font->m_italic = fonts[i].italic;
            font->m_strikeOut = fonts[i].strike;
            font->m_underline = fonts[i].underline;
            font->m_script = fonts[i].script;
            font->m_color = fonts[i].color;
            fontObjects.push_back(font);
        }
        for (std::size_t i = 0; i < xfs.size(); ++i)
        {
            // As with the fonts, the first record takes over the format that already exists and
            // the others are added.
            CCellFormat* format = i == 0 ? m_formats[0].get() : addFormat();
            const SXfRecord& xf = xfs[i];
            // An id outside the list leaves the format with the font it already has; fills and
            // borders are treated the same way.
            if (xf.font >= 0 && static_cast<std::size_t>(xf.font) < fontObjects.size())
                format->m_font = fontObjects[static_cast<std::size_t>(xf.font)];
            // A number format id without a code falls back to 0. The custom formats have to be in
            // m_customFormats by now, and the parsing loop has put them there.
            format->m_numFormat = numFormatCode(xf.numFmt) ? xf.numFmt : 0;
            if (xf.fill >= 0 && static_cast<std::size_t>(xf.fill) < fills.size())
            {
                format->m_fillPattern = fills[static_cast<std::size_t>(xf.fill)].solid
                                            ? FILLPATTERN_SOLID
                                            : FILLPATTERN_NONE;
                format->m_patternForeground = fills[static_cast<std::size_t>(xf.fill)].color;
            }
            if (xf.border >= 0 && static_cast<std::size_t>(xf.border) < borders.size())
            {
                const SBorderRecord& border = borders[static_cast<std::size_t>(xf.border)];
                format->m_left = border.left;
                format->m_right = border.right;
                format->m_top = border.top;
                format->m_bottom = border.bottom;
                format->m_diagonal = border.diagonal;
            }
            xfFormats.push_back(format);
        }
    }

    for (const SSheetRecord& record : sheets)
    {
        // A sheet whose id leads to no relationship fails the load instead of being dropped
        // silently.
        const auto relation = workbookRelations.find(record.id);
        if (relation == workbookRelations.end())
            return fail("the sheet " + record.name + " has no part");
        CWorksheet* sheet = addSheet(record.name.c_str());
        if (!sheet)
            return false;
        // Set before the type check, so that a chart sheet keeps its hidden state too.
        sheet->m_state = record.state;
        // Chart sheets and dialog sheets have no cells; they stay empty sheets here.
        if (!endsWith(relation->second.first, "/worksheet"))
            continue;
        const std::string partName = ResolveTarget(folder, relation->second.second);
        std::string bytes;
        if (!readPart(partName, bytes))
            return false;
        CXmlPart part(bytes);
        int result;
        // Zero-based position of the last row and cell met. Starting at -1 makes the first row or
        // cell without a reference land on 0.
        int row = -1;
        int col = -1;
        std::string text;
        while ((result = part.Next()) == 1)
        {
            if (part.IsStart("row"))
            {
                // Rows are numbered from 1 in the file. Without r the fallback row + 2, less 1, is
                // the following row: from -1 it gives 0, from 4 it gives 5.
                row = ToInt(part.Attribute("r"), row + 2) - 1;
                col = -1;
            }
            else if (part.IsStart("col"))
            {
                // A min of 2 and a max of 4 become columns 1 to 3. Absent limits turn into -1 and
                // are skipped by the check before setCol. The clamp ends a range at column index
                // 16383 or 255, depending on isXml().
                const int first = ToInt(part.Attribute("min"), 0) - 1;
                const int last =
                    std::min(ToInt(part.Attribute("max"), 0) - 1, isXml() ? 16383 : 255);
                const std::optional<double> stored =
                    ToNumber(part.Attribute("width").value_or("8.43"));
                // Files keep 5 pixels of padding (at 7 pixels per character) in the width.
                double width =
                    stored ? std::max(0.0, (std::round(*stored * 7.0) - 5.0) / 7.0) : 8.43;
                // A stored 9.140625 is 64 pixels; less 5 that is 59, divided by 7 it is 8.4286,
                // and rounding to two decimals gives 8.43. The result is capped at 255.
                width = std::min(255.0, std::round(width * 100.0) / 100.0);
                const int style = ToInt(part.Attribute("style"), -1);
                // Style 0 means no column format here, whereas a cell with style 0 gets
                // xfFormats[0].
                CCellFormat* format =
                    style > 0 && static_cast<std::size_t>(style) < xfFormats.size()
                        ? xfFormats[static_cast<std::size_t>(style)]
                        : nullptr;
                if (first >= 0 && last >= first)
                    sheet->setCol(first, last, width, format, IsTrue(part.Attribute("hidden")));
            }
            else if (part.IsStart("c"))
            {
                const std::optional<std::string> ref = part.Attribute("r");
                if (ref)
                {
                    // A reference sets both row and col, so it overrides the running position, and
                    // later cells without a reference continue from it.
                    if (!ParseReference(*ref, row, col))
                        return fail("the sheet " + record.name + " has a bad cell reference");
                }
                else
                {
                    // A cell met before any row position is known goes to row 0.
                    row = std::max(row, 0);
                    ++col;
                }
                const std::string type = part.Attribute("t").value_or("n");
                const int style = ToInt(part.Attribute("s"), -1);
                CCellFormat* format =
                    style >= 0 && static_cast<std::size_t>(style) < xfFormats.size()
                        ? xfFormats[static_cast<std::size_t>(style)]
                        : nullptr;
                std::string value;
                // Only the fact that there is a formula is kept; its text is skipped, and the
                // cell's value is the result stored beside it.
                bool formula = false;
                bool hasValue = false;
                if (!part.IsEmpty())
                {
                    int inner;
                    // This loop consumes the cell up to its end node, so the outer loop does not
                    // see the children. Leaving it with 1 means the end was reached; 0 or -1 means
                    // the part broke off inside the cell.
                    while ((inner = part.Next()) == 1 && !part.IsEnd("c"))
                    {
                        if (part.IsStart("f"))
                            formula = true;
                        else if (part.IsStart("v"))
                        {
                            if (!part.ReadText("v", text))
                                return malformed(partName);
                            value = text;
                            hasValue = true;
                        }
                        else if (part.IsStart("t"))
                        {
                            // Inline strings, plain or in rich runs.
                            if (!part.ReadText("t", text))
                                return malformed(partName);
                            // Appended rather than assigned, because each run of a rich inline
                            // string brings its own t element.
                            value += text;
                            hasValue = true;
                        }
                    }
                    if (inner != 1)
                        return malformed(partName);
                }
                // Done before looking at the value, so that a cell with nothing but a style is
                // placed too.
                CWorksheet::SCell* cell = sheet->place(row, col, format);
                if (!cell)
                    return false;
                // A formula without a cached result leaves an empty value: the cell stays blank.
                if (!hasValue || (value.empty() && type != "str" && type != "inlineStr"))
                {
                    // The type stays as place() left it. "str" and "inlineStr" do not come here
                    // with an empty value, since an empty text is a real result for them.
                    cell->formula = formula;
                    continue;
                }
                if (type == "s")
                {
                    // An index that is not a number becomes -1 and is refused together with those
                    // past the end, so shared is not read out of bounds.
                    const int index = ToInt(value, -1);
                    if (index < 0 || static_cast<std::size_t>(index) >= shared.size())
                        return fail("the sheet " + record.name + " names a missing shared string");
                    cell->type = CELLTYPE_STRING;
                    cell->text = shared[static_cast<std::size_t>(index)];
                }
                else if (type == "str" || type == "inlineStr" || type == "d")
                {
                    // Type "d" holds a date written as text; it is kept as it stands and not
                    // converted to a number.
                    cell->type = CELLTYPE_STRING;
                    cell->text = internString(value);
                }
                else if (type == "b")
                {
                    cell->type = CELLTYPE_BOOLEAN;
                    cell->number = IsTrue(value) ? 1.0 : 0.0;
                }
                else if (type == "e")
                {
                    cell->type = CELLTYPE_ERROR;
                    // The code goes into the number field, and the cell type tells it apart from
                    // an ordinary number.
                    cell->number = ErrorCode(value);
                }
                else
                {
                    const std::optional<double> number = ToNumber(value);
                    // Types not handled above arrive here as well. Text that is no number fails
                    // the load instead of quietly turning into a string.
                    if (!number)
                        return fail("the sheet " + record.name + " holds a number that is none");
                    cell->type = CELLTYPE_NUMBER;
                    cell->number = *number;
                }
                cell->formula = formula;
            }
        }
        // Broken XML shows only when the reader gets to it, so cells before that spot have already
        // been placed when the load fails here.
        if (result != 0)
            return malformed(partName);
    }
    m_error = "ok";
    return true;
}

} // namespace Orvane::Platform
