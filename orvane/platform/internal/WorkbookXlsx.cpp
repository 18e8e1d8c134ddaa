// Saving the XML workbook format: the model is replayed into libxlsxwriter, row by row.
#include "orvane/platform/Workbook.h"
#include "orvane/platform/internal/SpreadsheetFiles.h"

#include <algorithm>
#include <unordered_map>
#include <xlsxwriter.h>

namespace Orvane::Platform
{

namespace
{

// Ends the libxlsxwriter workbook when saveXlsx returns early. workbook_close is also what frees
// the library's memory, so a failed save still calls it; its result is dropped because an error
// has already been reported by then.
struct WorkbookCloser
{
    void operator()(lxw_workbook* workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

// Packs the three channels as 0xRRGGBB: red 255, green 128, blue 0 becomes 0xFF8000. Pure black
// would pack to 0, so it is swapped for the library's own black constant.
lxw_color_t ToLxwColor(const CWorkbook& book, std::uint32_t color)
{
    int red = 0, green = 0, blue = 0;
    book.colorUnpack(color, &red, &green, &blue);
    const lxw_color_t rgb = static_cast<lxw_color_t>((red << 16) | (green << 8) | blue);
    // libxlsxwriter reads 0 as "no colour".
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

} // namespace

// Builds the whole file under a temporary path and commits it at the end; the early returns skip
// the commit. Styles are created on demand through formatOf, and one error variable steers the
// sheet, column and row loops, so the first libxlsxwriter error stops them all.
bool CWorkbook::saveXlsx(const std::string& target)
{
    SpreadsheetFiles::CTemporaryTarget temporary(target);
    if (!temporary.IsValid())
        return fail(temporary.Error());

    lxw_workbook_options options{};
    // With constant_memory the library holds only the current row and flushes it when a later one
    // starts, so cells must arrive in ascending row order, as the loop over m_rows delivers them.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* raw = workbook_new_opt(temporary.Path().c_str(), &options);
    if (!raw)
        return fail("cannot start the workbook file " + temporary.Path());
    // Declared after temporary, so it is destroyed first: the library has closed its file before
    // the temporary target is torn down.
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(raw);

    // One lxw_format per CCellFormat, keyed by address. Without the cache each styled cell would
    // add another format to the workbook.
    std::unordered_map<const CCellFormat*, lxw_format*> formats;
    const auto formatOf = [&](const CCellFormat* format) -> lxw_format*
    {
        if (!format)
            return nullptr;
        const auto it = formats.find(format);
        if (it != formats.end())
            return it->second;
        lxw_format* out = workbook_add_format(raw);
        const CCellFont* font = format->font();
        format_set_font_name(out, font->name());
        format_set_font_size(out, font->size());
        if (font->bold())
            format_set_bold(out);
        if (font->italic())
            format_set_italic(out);
        if (font->strikeOut())
            format_set_font_strikeout(out);
        switch (font->underline())
        {
        case UNDERLINE_SINGLE:
            format_set_underline(out, LXW_UNDERLINE_SINGLE);
            break;
        case UNDERLINE_DOUBLE:
            format_set_underline(out, LXW_UNDERLINE_DOUBLE);
            break;
        case UNDERLINE_SINGLEACC:
            format_set_underline(out, LXW_UNDERLINE_SINGLE_ACCOUNTING);
            break;
        case UNDERLINE_DOUBLEACC:
            format_set_underline(out, LXW_UNDERLINE_DOUBLE_ACCOUNTING);
            break;
        case UNDERLINE_NONE:
            break;
        }
        if (font->script() == SCRIPT_SUPER)
            format_set_font_script(out, LXW_FONT_SUPERSCRIPT);
        else if (font->script() == SCRIPT_SUB)
            format_set_font_script(out, LXW_FONT_SUBSCRIPT);
        format_set_font_color(out, ToLxwColor(*this, font->color()));
        // Only solid fills are carried over; with another pattern the format is left unfilled. The
        // visible colour of a solid fill is the pattern's foreground colour.
        if (format->fillPattern() == FILLPATTERN_SOLID)
        {
            format_set_pattern(out, LXW_PATTERN_SOLID);
            format_set_fg_color(out, ToLxwColor(*this, format->patternForegroundColor()));
        }
        // The border enumerators are passed on by number, so EBorderStyle must keep the numbering
        // of libxlsxwriter's border styles.
        format_set_left(out, static_cast<uint8_t>(format->borderLeft()));
        format_set_right(out, static_cast<uint8_t>(format->borderRight()));
        format_set_top(out, static_cast<uint8_t>(format->borderTop()));
        format_set_bottom(out, static_cast<uint8_t>(format->borderBottom()));
        if (format->borderDiagonal() != BORDERSTYLE_NONE)
        {
            format_set_diag_type(out, LXW_DIAGONAL_BORDER_UP_DOWN);
            format_set_diag_border(out, static_cast<uint8_t>(format->borderDiagonal()));
        }
        const int id = format->numFormat();
        // A custom entry may reuse a built-in id, so the custom list is asked first. Id 14 without
        // an entry goes out as index 14; id 164, or a 14 with an entry, goes out as its format
        // code.
        const bool custom = std::any_of(m_customFormats.begin(), m_customFormats.end(),
                                        [id](const auto& entry) { return entry.first == id; });
        if (!custom && id < 50)
            format_set_num_format_index(out, static_cast<uint8_t>(id));
        else
            format_set_num_format(out, numFormatCode(id));
        formats.emplace(format, out);
        return out;
    };

    // A workbook shows at least one sheet: when every sheet is hidden, the active one (the
    // first) is saved visible.
    const std::size_t active = activeSheet();

    lxw_error error = LXW_NO_ERROR;
    for (std::size_t index = 0; index < m_sheets.size() && error == LXW_NO_ERROR; ++index)
    {
        const CWorksheet& sheet = *m_sheets[index];
        lxw_worksheet* out = workbook_add_worksheet(raw, sheet.name());
        if (!out)
            return fail(std::string("cannot add the sheet ") + sheet.name());
        // Testing for the active sheet before the hidden state keeps that sheet visible whatever
        // its own state says. Other sheets, hidden or very hidden, become plainly hidden.
        if (index == active)
        {
            worksheet_activate(out);
            if (index > 0)
                worksheet_set_first_sheet(out);
        }
        else if (sheet.hidden() != SHEETSTATE_VISIBLE)
        {
            worksheet_hide(out);
        }
        for (auto it = sheet.m_columns.begin();
             it != sheet.m_columns.end() && error == LXW_NO_ERROR;)
        {
            // Runs of equal neighbouring columns go out as one range.
            auto last = it;
            auto next = std::next(it);
            // Columns 2, 3 and 4 with equal settings become the range 2 to 4; an equal column 6
            // starts a new range because 6 is not 4 + 1.
            while (next != sheet.m_columns.end() && next->first == last->first + 1 &&
                   next->second.width == it->second.width &&
                   next->second.format == it->second.format &&
                   next->second.hidden == it->second.hidden)
                last = next++;
            lxw_row_col_options columnOptions{};
            columnOptions.hidden = it->second.hidden ? 1 : 0;
            error = worksheet_set_column_opt(out, static_cast<lxw_col_t>(it->first),
                                             static_cast<lxw_col_t>(last->first), it->second.width,
                                             formatOf(it->second.format), &columnOptions);
            it = next;
        }
        for (std::size_t row = 0; row < sheet.m_rows.size() && error == LXW_NO_ERROR; ++row)
        {
            for (const CWorksheet::SCell& cell : sheet.m_rows[row])
            {
                const auto r = static_cast<lxw_row_t>(row);
                const auto c = static_cast<lxw_col_t>(cell.col);
                lxw_format* format = formatOf(cell.format);
                switch (cell.type)
                {
                case CELLTYPE_NUMBER:
                    error = worksheet_write_number(out, r, c, cell.number, format);
                    break;
                case CELLTYPE_STRING:
                    error = worksheet_write_string(out, r, c, stringAt(cell.text).c_str(), format);
                    break;
                case CELLTYPE_BOOLEAN:
                    error = worksheet_write_boolean(out, r, c, cell.number != 0.0, format);
                    break;
                case CELLTYPE_BLANK:
                case CELLTYPE_ERROR:
                case CELLTYPE_EMPTY:
                    // A blank is written for the sake of its format; the library ignores a blank
                    // without one. An error cell goes out this way too, without its code.
                    error = worksheet_write_blank(out, r, c, format);
                    break;
                }
                if (error != LXW_NO_ERROR)
                    break;
            }
        }
    }
    if (error != LXW_NO_ERROR)
        return fail(std::string("cannot write the workbook: ") + lxw_strerror(error));
    // Closing writes the package, so its result decides whether the save worked. release() gives
    // up the pointer, so that WorkbookCloser does not close the workbook a second time.
    error = workbook_close(workbook.release());
    if (error != LXW_NO_ERROR)
        return fail(std::string("cannot write the workbook file: ") + lxw_strerror(error));
    if (!temporary.Commit())
        return fail(temporary.Error());
    m_error = "ok";
    return true;
}

} // namespace Orvane::Platform
