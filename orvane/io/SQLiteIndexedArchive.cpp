// SQLiteIndexedArchive: named serialized objects stored as blobs in one SQLite file.
#include "orvane/io/SQLiteIndexedArchive.h"

#include "orvane/core/StandardException.h"
#include "orvane/io/BinaryBuffer.h"
#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteException.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <boost/filesystem.hpp>
#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Orvane::Serialization
{

namespace
{

namespace fs = boost::filesystem;

// Keeps named byte blobs in SQLite tables and moves them to and from BinaryBuffer. The factories
// run the private constructor, which creates a file with its header rows or opens one and reads
// them back, and turn an exception into an empty pointer. After that, Insert and Find build their
// SQL from a template with the quoted store name, bind the object name and run a statement made
// for that one call. The compressed flag and the uncompressed size travel beside the blob, because
// Find needs both to restore the buffer.
constexpr int kCreateFlags = 0x8006; // read-write, create, no mutex
constexpr int kOpenFlags = 0x8001;   // read-only, no mutex
const char* const kStorePlace = "{store}";
// FindImpl reads these columns by position: 0 is the blob, 1 the compressed flag, 2 the
// uncompressed size. A change of order here must be made there too.
const char* const kFindTemplate = "SELECT obj, compressed, ucsize FROM {store} WHERE name=?;";
// There is no column list, so the four values follow the order in which the store tables declare
// their columns. REPLACE drops the old row of the same name because name is the primary key.
const char* const kInsertTemplate = "REPLACE INTO {store} VALUES(?,?,?,?);";
const char* const kCreateStoreTemplate = "Create Table IF NOT EXISTS {store}(name TEXT PRIMARY "
                                         "KEY, obj BLOB, compressed INTEGER, ucsize INTEGER);";

// Walks the text one sequence at a time: the lead byte gives the number of continuation bytes and
// the smallest code point that needs that length. Empty text is valid.
bool IsValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t follow = 0;
        std::uint32_t min = 0;
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0)
            follow = 1, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            follow = 2, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            follow = 3, min = 0x10000;
        else
            return false;
        // A sequence cut off by the end of the text is refused here, which also keeps the reads of
        // text[i + k] in range.
        if (follow != 0 && i + follow >= text.size())
            return false;
        // The mask keeps the payload bits of the lead byte: 0x1F for one continuation byte, 0x0F
        // for two, 0x07 for three.
        std::uint32_t code = follow == 0 ? c : (c & (0x3F >> follow));
        for (std::size_t k = 1; k <= follow; ++k)
        {
            const auto f = static_cast<unsigned char>(text[i + k]);
            if ((f & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (f & 0x3F);
        }
        // Refuses overlong forms (C0 80 decodes to 0, below its minimum 0x80), values past the end
        // of Unicode (F4 90 80 80 gives 0x110000) and surrogates.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

// Writes at most three bytes, so the code must be below 0x10000. The largest value PathToUtf8
// passes is 0x2122.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The suite's narrow paths were code page 1252; on Linux they are UTF-8. A path that is valid
// UTF-8 is taken as it is, any other is read as 1252 (bytes 1252 leaves undefined are dropped).
std::string PathToUtf8(const std::string& path)
{
    if (IsValidUtf8(path))
        return path;
    static const std::uint16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (const char ch : path)
    {
        const auto c = static_cast<unsigned char>(ch);
        // Only 0x80 to 0x9F differ from Latin-1 and need the table; other bytes are their own code
        // point. Byte 0x80 becomes 0x20AC and is written as E2 82 AC, while 0xE9 stays 0xE9 and is
        // written as C3 A9.
        const std::uint32_t code = (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : c;
        if (code != 0)
            AppendUtf8(out, code);
    }
    return out;
}

// Doubles embedded quotes, so that a"b becomes "a""b" and the name cannot end the identifier
// early.
std::string QuoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (const char ch : name)
    {
        quoted += ch;
        if (ch == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string ForStore(const std::string& sqlTemplate, const std::string& store)
{
    std::string sql = sqlTemplate;
    // Replaces just the first placeholder, so a store name that itself contains the placeholder
    // text is not expanded again. The template must hold the placeholder; otherwise find gives
    // npos and replace throws std::out_of_range.
    sql.replace(sql.find(kStorePlace), std::char_traits<char>::length(kStorePlace),
                QuoteIdentifier(store));
    return sql;
}

void Execute(sqlite::connection& con, const std::string& sql)
{
    sqlite::execute command(con, sql);
    // One step is enough, as the statements passed here return no rows.
    command.step();
}

// The first name folder/stem(n).ext at which nothing exists.
fs::path FreeName(const fs::path& path)
{
    for (unsigned n = 1;; ++n)
    {
        // For data/a.odr the candidates are data/a(1).odr, data/a(2).odr and so on. The link
        // itself is examined, so a dangling symlink counts as taken.
        const fs::path candidate =
            path.parent_path() /
            (path.stem().string() + "(" + std::to_string(n) + ")" + path.extension().string());
        boost::system::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_not_found)
            return candidate;
    }
}

} // namespace

SQLiteIndexedArchive::SQLiteIndexedArchive(std::string path, Mode mode, bool asynchronous)
    : m_path(std::move(path)), m_findTemplate(kFindTemplate), m_insertTemplate(kInsertTemplate)
{
    if (mode == ModeCreate)
        CreateFile(asynchronous);
    else if (mode == ModeOpen)
        OpenFile();
}

SQLiteIndexedArchive::~SQLiteIndexedArchive() = default;

boost::shared_ptr<SQLiteIndexedArchive> SQLiteIndexedArchive::Create(const std::string& path,
                                                                     bool asynchronous)
{
    try
    {
        // The constructor is private, so boost::make_shared could not call it; the member function
        // uses new directly.
        return boost::shared_ptr<SQLiteIndexedArchive>(
            new SQLiteIndexedArchive(path, ModeCreate, asynchronous));
    }
    catch (...)
    {
        return {};
    }
}

boost::shared_ptr<SQLiteIndexedArchive> SQLiteIndexedArchive::Open(const std::string& path)
{
    try
    {
        return boost::shared_ptr<SQLiteIndexedArchive>(
            new SQLiteIndexedArchive(path, ModeOpen, false));
    }
    catch (...)
    {
        return {};
    }
}

void SQLiteIndexedArchive::CreateFile(bool asynchronous)
{
    fs::path path(PathToUtf8(m_path));
    boost::system::error_code ec;
    // Looks at the link rather than its target, so a symlink to a folder is still a link that may
    // be replaced. When the status cannot be read, the code goes on and leaves it to the open
    // below to succeed or throw.
    const fs::file_type type = fs::symlink_status(path, ec).type();
    if (type != fs::file_not_found && type != fs::status_error)
    {
        // Only a file (or a link, not what it points to) is replaced: a folder or a device at
        // the path is the caller's mistake, not something to delete.
        if (type != fs::regular_file && type != fs::symlink_file)
            throw std::runtime_error("not a file: " + path.string());
        // A refused deletion throws and ends in an empty pointer from Create. A false result means
        // there was nothing to delete; the archive then goes to a numbered name, and the file made
        // differs from m_path.
        if (!fs::remove(path))
            path = FreeName(path);
    }

    m_connection = std::make_unique<sqlite::connection>(path.string(), kCreateFlags,
                                                        asynchronous ? "sqlite3async" : nullptr);
    // Without IF NOT EXISTS this throws if the file already has a header table, instead of mixing
    // two archives.
    Execute(*m_connection, "Create Table FileHeader(attribute TEXT PRIMARY KEY, value TEXT);");
    sqlite::execute header(*m_connection, "REPLACE INTO FileHeader VALUES(?,?);");
    // These are the members' initial values, 1 for each of the three, since nothing has changed
    // them yet. They are stored as decimal text, the form OpenFile parses.
    const std::pair<const char*, std::uint32_t> rows[] = {
        {"IntegralDataModelID", m_integralDataModelID},
        {"Version", m_version},
        {"SerializationSchemaVersion", m_serializationSchemaVersion}};
    for (const auto& [attribute, value] : rows)
    {
        header.bind(std::string(attribute));
        header.bind(std::to_string(value));
        header.step();
        // SQLite refuses new bindings on a statement that was stepped and not reset, so the reset
        // must come before the next row is bound.
        header.reset();
    }
    Execute(*m_connection, "Create Table ObjectStore(name TEXT PRIMARY KEY, obj BLOB, compressed "
                           "INTEGER, ucsize INTEGER);");
}

void SQLiteIndexedArchive::OpenFile()
{
    m_connection = std::make_unique<sqlite::connection>(PathToUtf8(m_path), kOpenFlags, nullptr);
    sqlite::query select(*m_connection, "SELECT attribute, value from FileHeader where "
                                        "attribute='IntegralDataModelID' or attribute='Version' or "
                                        "attribute='SerializationSchemaVersion';");
    // The first step makes the first row current, which is why the loop below reads before it
    // advances. An attribute without a row keeps its initial value of 1.
    if (!select.step())
        throw Orvane::Exception::StandardException("ODR file", "Odr file corrupted", 1, true);
    const auto row = select.get_result();
    do
    {
        const std::string attribute = row->get_string(0);
        // Text that is not a number throws bad_lexical_cast, and so does a NULL value, which
        // get_string returns as "NULL".
        const auto value = boost::lexical_cast<std::uint32_t>(row->get_string(1));
        if (attribute == "IntegralDataModelID")
        {
            // A stored 255 leaves the member at 1. Other values keep their low byte, so 258 would
            // become 2.
            if (value != 255)
                m_integralDataModelID = static_cast<unsigned char>(value & 0xFF);
        }
        else if (attribute == "Version")
            m_version = value;
        else if (attribute == "SerializationSchemaVersion")
            m_serializationSchemaVersion = value;
    } while (row->next_row());
}

void SQLiteIndexedArchive::Insert(const std::string& name, BinaryBuffer& buffer, bool compress,
                                  const std::string& store)
{
    // The caller's own buffer is changed. One that is already compressed is not compressed twice,
    // and it is stored as compressed even when `compress` is false.
    if (compress && !buffer.IsCompressed())
        CompressBinaryBuffer(buffer, 1);
    InsertImpl(name, buffer, store);
}

bool SQLiteIndexedArchive::Find(const std::string& name, BinaryBuffer& buffer,
                                const std::string& store)
{
    return FindImpl(name, buffer, store);
}

void SQLiteIndexedArchive::InsertImpl(const std::string& name, BinaryBuffer& buffer,
                                      const std::string& store)
{
    if (!m_connection)
        throw sqlite::database_exception("Database is not open.");
    // The store name is part of the SQL text and cannot be a bound parameter, so the statement is
    // prepared anew for each call.
    sqlite::execute insert(*m_connection, ForStore(m_insertTemplate, store));
    const std::vector<unsigned char>& bytes = buffer.GetDevice()->GetBytes();
    insert.bind(name);
    insert.bind(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    // Read after Insert has done its compressing, so the flag describes the bytes just bound.
    insert.bind(buffer.IsCompressed() ? 1 : 0);
    // Sizes of 2^31 and more are stored negative and read back to the same 32 bits.
    insert.bind(static_cast<int>(static_cast<std::int32_t>(buffer.GetUncompressedSize())));
    insert.step();
}

bool SQLiteIndexedArchive::FindImpl(const std::string& name, BinaryBuffer& buffer,
                                    const std::string& store)
{
    // Set before the lookup, so a buffer carries the archive's identifiers even when Find returns
    // false or throws.
    buffer.SetIntegralDataModelID(m_integralDataModelID);
    buffer.SetSerializationSchemaVersion(m_serializationSchemaVersion);
    if (!m_connection)
        throw sqlite::database_exception("Database is not open.");
    sqlite::query select(*m_connection, ForStore(m_findTemplate, store));
    select.bind(name);
    if (!select.step())
        return false;
    // The row calls back into `select`. Being declared later, it is released first.
    const auto row = select.get_result();
    const std::size_t size = row->get_blob_size(0);
    // An object inserted from an empty buffer is therefore reported as not found, and the buffer's
    // previous bytes stay as they were.
    if (size == 0)
        return false;
    std::vector<unsigned char>& bytes = buffer.GetDevice()->GetBytes();
    // Sized to the blob first, so get_blob has room for all of it.
    bytes.resize(size);
    row->get_blob(0, bytes.data(), bytes.size());
    buffer.SetCompressed(row->get_int(1) != 0);
    // The cast undoes the one in InsertImpl: 3000000000 is stored as -1294967296 and becomes
    // 3000000000 again.
    buffer.SetUncompressedSize(static_cast<std::uint32_t>(row->get_int(2)));
    // A reused buffer must not load from where its last user stopped.
    buffer.GetDevice()->SetPosition(0);
    // Flag, size and position must be in place by now, as decompression works on the buffer alone.
    if (buffer.IsCompressed())
        return DecompressBinaryBuffer(buffer);
    return true;
}

void SQLiteIndexedArchive::CreateObjectStore(const std::string& store)
{
    if (!m_connection)
        throw sqlite::database_exception("Database is not open.");
    Execute(*m_connection, ForStore(kCreateStoreTemplate, store));
}

void SQLiteIndexedArchive::Vacuum()
{
    if (!m_connection)
        throw sqlite::database_exception("Database is not open.");
    // SQLite normally keeps the pages of replaced blobs in the file for reuse; this rebuilds the
    // file without them.
    Execute(*m_connection, "VACUUM");
}

bool SQLiteIndexedArchive::IsOpen() const
{
    return m_connection != nullptr;
}

} // namespace Orvane::Serialization
