// The record walk over a BIFF5/BIFF8 stream: every record that carries values, strings, sheet
// names or cell formats is held to its documented layout before the stream goes any further.
#include "orvane/platform/internal/XlsRecordCheck.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace Orvane::Platform::XlsRecordCheck
{

namespace
{

// Walks a stream record by record from offset 0 and reports it as valid, encrypted, or invalid
// with a reason. Walk takes each header through Read, gives the shared strings to SharedStrings,
// which moves the offset itself, and passes the rest to Record, which picks the check for the
// type. Checks lean on state from earlier records: version, nesting depth, XF count, shared string
// count and sheet bounds. Order therefore matters: the globals come first, and XF, SST and
// DIMENSION records must precede the cells that rely on them. The first failure ends the walk.
enum : std::uint16_t
{
    c_formula = 0x0006,
    c_eof = 0x000A,
    c_dateMode = 0x0022,
    c_filePass = 0x002F,
    c_continue = 0x003C,
    c_codePage = 0x0042,
    c_boundSheet = 0x0085,
    c_mulRk = 0x00BD,
    c_mulBlank = 0x00BE,
    c_rString = 0x00D6,
    c_xf = 0x00E0,
    c_sst = 0x00FC,
    c_labelSst = 0x00FD,
    c_dimension = 0x0200,
    c_blank = 0x0201,
    c_number = 0x0203,
    c_label = 0x0204,
    c_boolErr = 0x0205,
    c_string = 0x0207,
    c_row = 0x0208,
    c_rk = 0x027E,
    c_bof = 0x0809,
    c_format = 0x041E,
};

/// Records of the older versions (2 to 4) that have no meaning in a BIFF5 or BIFF8 stream but
/// that readers handling every version interpret.
constexpr std::uint16_t c_olderRecords[] = {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005,
                                            0x0007, 0x0008, 0x0009, 0x001E, 0x0043, 0x0044,
                                            0x0206, 0x0209, 0x0243, 0x0406, 0x0409, 0x0443};

/// The code pages a BIFF stream may name and that have a converter.
constexpr std::uint16_t c_codePages[] = {367,  437,  720,  737,  775,  850,  852,  855,  857,
                                         858,  860,  861,  862,  863,  864,  865,  866,  869,
                                         874,  932,  936,  949,  950,  1200, 1250, 1251, 1252,
                                         1253, 1254, 1255, 1256, 1257, 1258, 1361, 10000};

/// At most this many XF records, as the format allows.
constexpr unsigned c_maxXfCount = 4050;

// Little-endian, put together byte by byte, so neither alignment nor host byte order matters: 09
// 08 gives 0x0809. Callers must have checked that both bytes exist.
unsigned U16(const unsigned char* at)
{
    return static_cast<unsigned>(at[0]) | (static_cast<unsigned>(at[1]) << 8);
}

std::uint32_t U32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
}

// A view into the checked stream, not a copy. `length` leaves out the four header bytes.
struct SRecord
{
    std::uint16_t type = 0;
    std::size_t length = 0;
    const unsigned char* body = nullptr;
};

/// The rows and columns a sheet declares: cells must lie inside.
struct SBounds
{
    // Equal first and last values declare an empty range, which no cell fits.
    std::uint32_t firstRow = 0;
    std::uint32_t lastRow = 0; // one past
    unsigned firstCol = 0;
    unsigned lastCol = 0; // one past
};

// Keeps a pointer into the string it is given, which must outlive it. The state is never reset, so
// one object serves one run.
class CChecker
{
public:
    explicit CChecker(const std::string& stream)
        : m_data(reinterpret_cast<const unsigned char*>(stream.data())), m_size(stream.size())
    {
    }

    SResult Run();

private:
    // The constant false lets a check be written as `condition || Fail(...)` or `return
    // Fail(...)`.
    bool Fail(std::string reason)
    {
        m_result.reason = std::move(reason);
        return false;
    }
    bool Read(std::size_t at, SRecord& record);
    bool Walk();
    bool Record(const SRecord& record, std::size_t at);
    bool Bof(const SRecord& record, std::size_t at);
    bool BoundSheet(const SRecord& record);
    bool SharedStrings(const SRecord& record, std::size_t& at);
    bool Format(const SRecord& record);
    bool Dimension(const SRecord& record);
    bool Cell(const SRecord& record);
    bool CellAt(unsigned row, unsigned col, unsigned xf);
    /// A string of `count` characters at `offset` of a record, one or two bytes each, fits.
    bool Characters(const SRecord& record, std::size_t offset, std::size_t count, bool wide,
                    std::size_t* end = nullptr);
    /// The option byte of a BIFF8 string without rich text or phonetic data.
    bool PlainOptions(unsigned options, bool& wide)
    {
        // Bit 0 selects two-byte characters; any other bit fails. SST strings do not come through
        // here, since they may carry formatting runs and phonetic data.
        wide = (options & 0x01) != 0;
        return (options & 0xFE) == 0 || Fail("a string has unknown option bits");
    }

    const unsigned char* m_data;
    std::size_t m_size;
    SResult m_result;
    // Meaningful only once m_started is set by the first BOF record.
    bool m_biff8 = false;
    bool m_started = false;
    bool m_globalsDone = false;
    // Open BOF records: 0 between substreams, 1 inside a top-level one, 2 inside one nested in a
    // sheet.
    int m_depth = 0;
    // Stream offsets of the top-level BOF records after the globals, matched at the end against
    // the offsets that BOUNDSHEET records name.
    std::set<std::size_t> m_substreams;
    std::vector<std::uint32_t> m_sheetOffsets;
    bool m_sstSeen = false;
    std::uint32_t m_sstUnique = 0;
    unsigned m_xfCount = 0;
    /// The intersection of the dimensions declared in the current top-level substream.
    bool m_bounded = false;
    SBounds m_bounds;
};

SResult CChecker::Run()
{
    // Walk sets eEncrypted itself when it stops at a FILEPASS record.
    if (!Walk())
        m_result.outcome = EOutcome::eInvalid;
    else if (m_result.outcome != EOutcome::eEncrypted)
        m_result.outcome = EOutcome::eValid;
    return m_result;
}

bool CChecker::Read(std::size_t at, SRecord& record)
{
    // `at` must not exceed m_size, or the unsigned subtraction would wrap; both callers test this
    // first.
    if (m_size - at < 4)
        return Fail("the stream ends inside a record header");
    record.type = static_cast<std::uint16_t>(U16(m_data + at));
    record.length = U16(m_data + at + 2);
    record.body = m_data + at + 4;
    // Comparing with what is left avoids adding to `at`; the header test above keeps this
    // subtraction from wrapping.
    if (record.length > m_size - at - 4)
        return Fail("a record runs past the end of the stream");
    // Until the first BOF has been read the version is unknown, so the larger limit applies to
    // that record.
    const std::size_t maxLength = m_started && !m_biff8 ? 2080 : 8224;
    if (record.length > maxLength)
        return Fail("a record is longer than the format allows");
    return true;
}

bool CChecker::Walk()
{
    std::size_t at = 0;
    while (at < m_size)
    {
        // Zero padding may follow the last substream, but only if every remaining byte is zero.
        // `at` stays where the padding starts: if the last EOF record ends at 3000 in a stream of
        // 4096 bytes, the reported length is 3000.
        if (m_depth == 0 && m_globalsDone &&
            std::all_of(m_data + at, m_data + m_size, [](unsigned char byte) { return byte == 0; }))
            break;
        SRecord record;
        if (!Read(at, record))
            return false;
        // This also keeps the depth from going negative, as an EOF record is refused when nothing
        // is open.
        if (m_depth == 0 && record.type != c_bof)
            return Fail("a record stands outside a BOF/EOF substream");
        if (record.type == c_filePass)
        {
            if (m_depth != 1 || m_globalsDone)
                return Fail("encryption is announced outside the globals");
            // The records after it are encrypted: nothing more can be checked.
            m_result.outcome = EOutcome::eEncrypted;
            // Skips the closing checks and leaves the result's length unset; Run keeps the outcome
            // set above.
            return true;
        }
        // Handled apart from Record because the strings may run on into CONTINUE records.
        // SharedStrings moves `at` past all of them, so the step at the loop's end must be
        // skipped.
        if (record.type == c_sst)
        {
            if (!SharedStrings(record, at))
                return false;
            continue;
        }
        if (!Record(record, at))
            return false;
        at += 4 + record.length;
    }
    // An empty stream never enters the loop and fails here.
    if (!m_globalsDone)
        return Fail("the stream holds no complete globals substream");
    if (m_depth != 0)
        return Fail("the stream ends inside a substream");
    std::set<std::uint32_t> seen;
    // The offsets can be resolved only now, since BOUNDSHEET records stand in the globals, ahead
    // of the substreams they name. A substream that no sheet names is accepted.
    for (std::uint32_t offset : m_sheetOffsets)
    {
        if (m_substreams.count(offset) == 0)
            return Fail("a sheet's offset points at no substream");
        if (!seen.insert(offset).second)
            return Fail("two sheets share one substream");
    }
    m_result.length = at;
    return true;
}

bool CChecker::Record(const SRecord& record, std::size_t at)
{
    // Tested ahead of the switch, because these types would otherwise reach its default branch and
    // pass.
    if (std::find(std::begin(c_olderRecords), std::end(c_olderRecords), record.type) !=
        std::end(c_olderRecords))
        return Fail("a record of an older format version");
    // Depth 1 is enough to test, since Bof refuses any nesting while the globals are open.
    const bool inGlobals = m_depth == 1 && !m_globalsDone;
    switch (record.type)
    {
    case c_bof:
        return Bof(record, at);
    case c_eof:
        --m_depth;
        // The first return to depth 0 ends the globals. A later sheet with a nested substream goes
        // 1, 2, 1, 0 and changes nothing here.
        if (m_depth == 0 && !m_globalsDone)
            m_globalsDone = true;
        return true;
    case c_codePage:
        if (record.length < 2)
            return Fail("a CODEPAGE record is too short");
        if (std::find(std::begin(c_codePages), std::end(c_codePages), U16(record.body)) ==
            std::end(c_codePages))
            return Fail("an unknown code page");
        return true;
    case c_dateMode:
        if (record.length < 2 || U16(record.body) > 1)
            return Fail("a DATEMODE record is malformed");
        return true;
    case c_boundSheet:
        if (!inGlobals)
            return Fail("a BOUNDSHEET record outside the globals");
        return BoundSheet(record);
    case c_format:
        return Format(record);
    case c_xf:
        if (record.length != (m_biff8 ? 20u : 16u))
            return Fail("an XF record has the wrong length");
        // Counted before comparing, so record 4050 passes and record 4051 fails. Cells are later
        // held to this count.
        if (++m_xfCount > c_maxXfCount)
            return Fail("more XF records than the format allows");
        return true;
    case c_dimension:
        if (inGlobals)
            return Fail("a DIMENSION record in the globals");
        return Dimension(record);
    case c_row:
        // The length is tested first so that the reads at 2 and 4 stay inside the body. The end
        // column is one past the last: 0 to 256 passes, 0 to 257 does not.
        if (record.length != 16 || U16(record.body + 2) > U16(record.body + 4) ||
            U16(record.body + 4) > 256)
            return Fail("a ROW record is malformed");
        return true;
    case c_string:
    {
        bool wide = false;
        // BIFF5 text follows the two-byte count directly; BIFF8 puts an option byte at offset 2,
        // which moves the text to 3.
        if (!m_biff8)
            return (record.length >= 2 || Fail("a STRING record is too short")) &&
                   Characters(record, 2, U16(record.body), false);
        return (record.length >= 3 || Fail("a STRING record is too short")) &&
               PlainOptions(record.body[2], wide) && Characters(record, 3, U16(record.body), wide);
    }
    case c_formula:
    case c_number:
    case c_rk:
    case c_mulRk:
    case c_label:
    case c_labelSst:
    case c_rString:
    case c_boolErr:
    case c_blank:
    case c_mulBlank:
        if (inGlobals)
            return Fail("a cell record in the globals");
        return Cell(record);
    // Other types pass with their contents unread; only their length was checked, in Read.
    default:
        return true;
    }
}

bool CChecker::Bof(const SRecord& record, std::size_t at)
{
    // Eight bytes cover the version and kind read below. BIFF8 needs 16, which can be tested only
    // once the version is known.
    if (record.length < 8)
        return Fail("a BOF record is too short");
    const unsigned version = U16(record.body);
    const unsigned kind = U16(record.body + 2);
    if (!m_started)
    {
        if (version != 0x0600 && version != 0x0500)
            return Fail("the stream is neither BIFF5 nor BIFF8");
        if (kind != 0x0005)
            return Fail("the stream does not start with the globals");
        m_started = true;
        m_biff8 = version == 0x0600;
    }
    else
    {
        if (!m_globalsDone)
            return Fail("a substream inside the globals");
        if (version != (m_biff8 ? 0x0600u : 0x0500u) || kind == 0x0005)
            return Fail("a substream of another version or a second globals");
        // Only a top-level substream can be a sheet's target and starts without bounds. A nested
        // one keeps the bounds of the sheet around it.
        if (m_depth == 0)
        {
            m_substreams.insert(at);
            m_bounded = false;
        }
    }
    if (m_biff8 && record.length < 16)
        return Fail("a BOF record is too short");
    if (++m_depth > 2)
        return Fail("substreams nest too deep");
    return true;
}

bool CChecker::BoundSheet(const SRecord& record)
{
    // BIFF8 has an option byte at 7 before the name, so a name of six one-byte characters needs 14
    // bytes there and 13 in BIFF5.
    const std::size_t nameAt = m_biff8 ? 8 : 7;
    if (record.length < nameAt)
        return Fail("a BOUNDSHEET record is too short");
    // The low two bits may be 0, 1 or 2; the value 3 or any higher bit is refused.
    if ((record.body[4] & 0x03) == 3 || (record.body[4] & 0xFC) != 0)
        return Fail("a sheet has an unknown visibility");
    const unsigned count = record.body[6];
    if (count == 0)
        return Fail("a sheet has no name");
    bool wide = false;
    if (m_biff8 && !PlainOptions(record.body[7], wide))
        return false;
    if (!Characters(record, nameAt, count, wide))
        return false;
    m_sheetOffsets.push_back(U32(record.body));
    return true;
}

// Enters with `at` on the SST header and, on success, leaves it on the first record after the
// SST's CONTINUE records. The bodies are gathered as segments and the strings are then walked
// across them without being copied.
bool CChecker::SharedStrings(const SRecord& record, std::size_t& at)
{
    if (!m_biff8 || m_depth != 1 || m_globalsDone)
        return Fail("an SST record outside the globals of a BIFF8 stream");
    if (m_sstSeen)
        return Fail("a second SST record");
    if (record.length < 8)
        return Fail("an SST record is too short");
    m_sstSeen = true;
    m_sstUnique = U32(record.body + 4);

    struct SSegment
    {
        const unsigned char* data;
        std::size_t size;
    };
    std::vector<SSegment> segments{{record.body + 8, record.length - 8}};
    at += 4 + record.length;
    SRecord next;
    // With fewer than four bytes left the loop stops without failing; Walk then judges the
    // remainder.
    while (at < m_size && m_size - at >= 4 && U16(m_data + at) == c_continue)
    {
        if (!Read(at, next))
            return false;
        segments.push_back({next.body, next.length});
        at += 4 + next.length;
    }

    std::size_t segment = 0;
    std::size_t offset = 0;
    const auto left = [&] { return segments[segment].size - offset; };
    const auto nextSegment = [&]
    {
        // On the last segment nothing moves, so `left` stays usable for the test at the end.
        if (segment + 1 >= segments.size())
            return false;
        ++segment;
        offset = 0;
        return true;
    };
    // The count comes from the file and may be huge, but each string uses up at least three bytes,
    // so the data bounds the loop.
    for (std::uint32_t index = 0; index < m_sstUnique; ++index)
    {
        // A loop, not a single step, because a CONTINUE record may be empty.
        while (left() == 0)
            if (!nextSegment())
                return Fail("the SST holds fewer strings than it counts");
        // The header of a string never spans two records.
        if (left() < 3)
            return Fail("an SST string header is split between records");
        const unsigned characters = U16(segments[segment].data + offset);
        const unsigned options = segments[segment].data[offset + 2];
        offset += 3;
        // The accepted bits are 0x01 for two-byte characters, 0x04 for phonetic data and 0x08 for
        // formatting runs.
        if ((options & 0xF2) != 0)
            return Fail("an SST string has unknown option bits");
        std::uint64_t extra = 0;
        if (options & 0x08)
        {
            if (left() < 2)
                return Fail("an SST string header is split between records");
            // Each run takes four bytes after the characters, so three runs add 12.
            extra += 4ull * U16(segments[segment].data + offset);
            offset += 2;
        }
        if (options & 0x04)
        {
            if (left() < 4)
                return Fail("an SST string header is split between records");
            const std::uint32_t phonetic = U32(segments[segment].data + offset);
            if (phonetic > 0x7FFFFFFF)
                return Fail("an SST string has a negative phonetic size");
            extra += phonetic;
            offset += 4;
        }
        bool wide = (options & 0x01) != 0;
        std::size_t remaining = characters;
        // Width can change at a record border. Ten two-byte characters with 8 bytes left take four
        // here; if the next option byte is 0, the other six take one byte each.
        while (remaining > 0)
        {
            if (left() == 0)
            {
                // Characters go on in the next record, after an option byte of their own.
                if (!nextSegment())
                    return Fail("an SST string runs past its records");
                if (left() == 0)
                    continue;
                const unsigned continued = segments[segment].data[offset++];
                if ((continued & 0xFE) != 0)
                    return Fail("an SST string continues with unknown option bits");
                wide = (continued & 0x01) != 0;
                // Back to the loop's head, as the option byte may have been the segment's last
                // byte.
                continue;
            }
            const std::size_t width = wide ? 2 : 1;
            // Rounds down to whole characters. Five two-byte characters with 7 bytes left take
            // three, and the single byte then left over fails below.
            const std::size_t taken = std::min(remaining, left() / width);
            if (taken == 0)
                return Fail("an SST character is split between records");
            offset += taken * width;
            remaining -= taken;
        }
        // Runs and phonetic data cross into the next record without an option byte, unlike
        // characters.
        while (extra > 0)
        {
            while (left() == 0)
                if (!nextSegment())
                    return Fail("an SST string's formatting runs past its records");
            const std::size_t taken =
                static_cast<std::size_t>(std::min<std::uint64_t>(extra, left()));
            offset += taken;
            extra -= taken;
        }
    }
    // Steps over empty CONTINUE records at the end, so that only real leftover data fails below.
    while (left() == 0 && nextSegment())
    {
    }
    if (left() != 0 || segment + 1 != segments.size())
        return Fail("the SST holds more data than its strings");
    return true;
}

bool CChecker::Format(const SRecord& record)
{
    // BIFF5 has a one-byte character count at 2; BIFF8 has a two-byte count there and its option
    // byte at 4.
    if (!m_biff8)
        return (record.length >= 3 || Fail("a FORMAT record is too short")) &&
               Characters(record, 3, record.body[2], false);
    bool wide = false;
    return (record.length >= 5 || Fail("a FORMAT record is too short")) &&
           PlainOptions(record.body[4], wide) && Characters(record, 5, U16(record.body + 2), wide);
}

bool CChecker::Dimension(const SRecord& record)
{
    SBounds declared;
    if (m_biff8)
    {
        if (record.length != 14)
            return Fail("a DIMENSION record has the wrong length");
        // BIFF8 rows take four bytes each, which moves the columns to 8 and 10; BIFF5 uses two
        // bytes throughout.
        declared = {U32(record.body), U32(record.body + 4), U16(record.body + 8),
                    U16(record.body + 10)};
    }
    else
    {
        if (record.length != 10)
            return Fail("a DIMENSION record has the wrong length");
        declared = {U16(record.body), U16(record.body + 2), U16(record.body + 4),
                    U16(record.body + 6)};
    }
    // The ends are one past the last, so the highest row index is 65535 and the highest column
    // index 255.
    if (declared.firstRow > declared.lastRow || declared.lastRow > 65536 ||
        declared.firstCol > declared.lastCol || declared.lastCol > 256)
        return Fail("a DIMENSION record declares impossible rows or columns");
    if (!m_bounded)
    {
        m_bounds = declared;
        m_bounded = true;
        return true;
    }
    // A further DIMENSION record can only narrow the bounds: columns 0 to 10 and 5 to 20 leave 5
    // to 10. Disjoint ranges leave a start beyond the end, which no cell fits.
    m_bounds.firstRow = std::max(m_bounds.firstRow, declared.firstRow);
    m_bounds.lastRow = std::min(m_bounds.lastRow, declared.lastRow);
    m_bounds.firstCol = std::max(m_bounds.firstCol, declared.firstCol);
    m_bounds.lastCol = std::min(m_bounds.lastCol, declared.lastCol);
    return true;
}

bool CChecker::CellAt(unsigned row, unsigned col, unsigned xf)
{
    if (!m_bounded)
        return Fail("a cell record before its sheet's DIMENSION record");
    if (row < m_bounds.firstRow || row >= m_bounds.lastRow || col < m_bounds.firstCol ||
        col >= m_bounds.lastCol)
        return Fail("a cell lies outside its sheet's dimensions");
    // Indexes count from zero, so with 20 XF records read so far 19 is the last one allowed.
    if (xf >= m_xfCount)
        return Fail("a cell refers to a missing XF record");
    return true;
}

bool CChecker::Characters(const SRecord& record, std::size_t offset, std::size_t count, bool wide,
                          std::size_t* end)
{
    // Callers take the count from one or two bytes, so doubling it cannot overflow.
    const std::size_t size = count * (wide ? 2 : 1);
    // The offset is tested first so that the subtraction cannot wrap. Three two-byte characters at
    // offset 3 just fit a record of 9 bytes; four do not.
    if (offset > record.length || size > record.length - offset)
        return Fail("a string runs past its record");
    if (end)
        *end = offset + size;
    return true;
}

bool CChecker::Cell(const SRecord& record)
{
    // Six bytes hold the row, the column and the first format index, the whole of a BLANK record.
    if (record.length < 6)
        return Fail("a cell record is too short");
    const unsigned row = U16(record.body);
    const unsigned col = U16(record.body + 2);
    const auto exact = [&](std::size_t length)
    { return record.length == length || Fail("a cell record has the wrong length"); };
    switch (record.type)
    {
    case c_mulRk:
    case c_mulBlank:
    {
        // Column, then (format[, value]) per cell, then the last column.
        const std::size_t each = record.type == c_mulRk ? 6 : 2;
        // At least one cell is required. A MULRK record with three cells has 6 + 3 * 6 = 24 bytes.
        if (record.length < 6 + each || (record.length - 6) % each != 0)
            return Fail("a multiple-cell record has the wrong length");
        const std::size_t count = (record.length - 6) / each;
        const unsigned last = U16(record.body + record.length - 2);
        // The order is tested before the subtraction, which would wrap otherwise. Three cells from
        // column 2 must name 4 as the last.
        if (last < col || last - col + 1 != count)
            return Fail("a multiple-cell record's last column disagrees with its cells");
        for (std::size_t i = 0; i < count; ++i)
            if (!CellAt(row, col + static_cast<unsigned>(i), U16(record.body + 4 + i * each)))
                return false;
        return true;
    }
    case c_number:
        return exact(14) && CellAt(row, col, U16(record.body + 4));
    case c_rk:
        return exact(10) && CellAt(row, col, U16(record.body + 4));
    case c_labelSst:
        if (!exact(10) || !CellAt(row, col, U16(record.body + 4)))
            return false;
        // The SST must already have been read, and the index must lie below its string count.
        if (!m_sstSeen || U32(record.body + 6) >= m_sstUnique)
            return Fail("a cell refers to a missing shared string");
        return true;
    case c_boolErr:
        return exact(8) && CellAt(row, col, U16(record.body + 4));
    case c_blank:
        return exact(6) && CellAt(row, col, U16(record.body + 4));
    case c_formula:
        // The two bytes at 20 give the size of the formula's data, which must end inside the
        // record; bytes after it are allowed.
        if (record.length < 22 || 22u + U16(record.body + 20) > record.length)
            return Fail("a FORMULA record is malformed");
        return CellAt(row, col, U16(record.body + 4));
    case c_label:
    case c_rString:
    {
        bool wide = false;
        std::size_t end = 0;
        // BIFF8 has its option byte at 8, so the text starts one byte later.
        const std::size_t charsAt = m_biff8 ? 9 : 8;
        if (record.length < charsAt)
            return Fail("a text cell record is too short");
        if (m_biff8 && !PlainOptions(record.body[8], wide))
            return false;
        if (!Characters(record, charsAt, U16(record.body + 6), wide, &end) ||
            !CellAt(row, col, U16(record.body + 4)))
            return false;
        if (record.type == c_label)
            return true;
        // The formatting runs: a count, then 4 (BIFF8) or 2 bytes per run.
        const std::size_t countSize = m_biff8 ? 2 : 1;
        // Characters has made sure that `end` is within the record, so the subtraction cannot
        // wrap.
        if (record.length - end < countSize)
            return Fail("an RSTRING record is too short");
        const std::size_t runs = m_biff8 ? U16(record.body + end) : record.body[end];
        // In BIFF8, text ending at 14 with two runs needs 14 + 2 + 2 * 4 = 24 bytes.
        if (runs * (m_biff8 ? 4 : 2) > record.length - end - countSize)
            return Fail("an RSTRING record's runs run past it");
        return true;
    }
    default:
        return true;
    }
}

} // namespace

SResult Check(const std::string& stream)
{
    // The checker lives only for this call, so the stream need not outlast it.
    return CChecker(stream).Run();
}

} // namespace Orvane::Platform::XlsRecordCheck
