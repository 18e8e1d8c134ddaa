// Tests of SQLiteIndexedArchive against files read and written by the sqlite3 shell and Python.
#include "orvane/io/SQLiteIndexedArchive.h"

#include "orvane/io/AsyncVfs.h"
#include "orvane/io/BinaryBuffer.h"
#include "orvane/io/SQLiteAsnycThread.h"
#include "orvane/io/SQLiteException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AsyncVfsTestSupport.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Serialization::BinaryBuffer;
using Orvane::Serialization::SQLiteIndexedArchive;
using Orvane::Test::ReadFile;
using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;
using Bytes = std::vector<unsigned char>;

// The table that Create() makes by itself, so tests can use it without calling
// CreateObjectStore().
const std::string kStore = "ObjectStore";

// Runs SQL (or a dot command) through Debian's sqlite3 shell; returns what it printed.
std::string Shell(const std::string& file, const std::string& sql)
{
    // The suffix also keeps this output out of directory listings that filter on the extension
    // .odr.
    const std::string out = file + ".shell";
    const std::string line = "sqlite3 '" + file + "' \"" + sql + "\" > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line << "\n" << ReadFile(out);
    return ReadFile(out);
}

// Returns a buffer to be kept in a variable, since Insert() may compress the caller's buffer in
// place and tests look at it afterwards.
BinaryBuffer Holding(const Bytes& bytes)
{
    BinaryBuffer buffer;
    buffer.GetDevice()->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return buffer;
}

// Repeats "abc", cut off at size: 300 bytes are exactly 100 repeats, and 7 bytes are "abcabca".
// Such data compresses well, and its expected bytes are easy to state elsewhere.
Bytes Repetitive(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>('a' + i % 3);
    return bytes;
}

// Returns a reference, not a copy, so the buffer must outlive the use of the result.
const Bytes& Contents(const BinaryBuffer& buffer)
{
    return buffer.GetDevice()->GetBytes();
}

TEST(SQLiteIndexedArchive, CreateWritesTheSchemaAndHeader)
{
    TempDir dir;
    const std::string file = dir.File("run.odr");
    {
        // The archive lives in its own block, so it is closed before the shell reads the file.
        const auto archive = SQLiteIndexedArchive::Create(file, false);
        ASSERT_TRUE(archive);
        EXPECT_TRUE(archive->IsOpen());
        EXPECT_EQ(archive->GetIntegralDataModelID(), 1);
        EXPECT_EQ(archive->GetVersion(), 1u);
        EXPECT_EQ(archive->GetSerializationSchemaVersion(), 1u);
    }
    EXPECT_EQ(Shell(file, ".schema"),
              "CREATE TABLE FileHeader(attribute TEXT PRIMARY KEY, value TEXT);\n"
              "CREATE TABLE ObjectStore(name TEXT PRIMARY KEY, obj BLOB, compressed INTEGER, "
              "ucsize INTEGER);\n");
    // The numbers are stored as text, as the column type TEXT demands. Ordering by rowid also pins
    // the order in which the header rows were written.
    EXPECT_EQ(Shell(file, "SELECT attribute, typeof(value), value FROM FileHeader ORDER BY rowid;"),
              "IntegralDataModelID|text|1\nVersion|text|1\nSerializationSchemaVersion|text|1\n");
    EXPECT_EQ(Shell(file, "PRAGMA integrity_check;"), "ok\n");
}

TEST(SQLiteIndexedArchive, CreateReplacesAFileButNotAFolder)
{
    TempDir dir;
    const std::string file = dir.File("run.odr");
    {
        const auto archive = SQLiteIndexedArchive::Create(file, false);
        BinaryBuffer buffer = Holding({1, 2, 3});
        archive->Insert("old", buffer, false, kStore);
    }
    // The returned archive is a temporary and is gone before the shell counts the rows. The count
    // of 0 shows that "old" went with the replaced file.
    ASSERT_TRUE(SQLiteIndexedArchive::Create(file, false));
    EXPECT_EQ(Shell(file, "SELECT count(*) FROM ObjectStore;"), "0\n");

    // The old content need not be a database; it is replaced all the same.
    WriteFile(dir.File("junk.odr"), "not a database at all");
    EXPECT_TRUE(SQLiteIndexedArchive::Create(dir.File("junk.odr"), false));

    std::filesystem::create_directory(dir.File("folder.odr"));
    EXPECT_FALSE(SQLiteIndexedArchive::Create(dir.File("folder.odr"), false));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.odr")));

    // Missing parent folders are not created; the call reports failure.
    EXPECT_FALSE(SQLiteIndexedArchive::Create(dir.File("no/such/folder.odr"), false));
    // The asynchronous file layer has not been started.
    EXPECT_FALSE(SQLiteIndexedArchive::Create(dir.File("async.odr"), true));
}

TEST(SQLiteIndexedArchive, PathsAreUtf8AndOtherBytesAreCodePage1252)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::string given;
        std::string onDisk;
    };
    // The first name is valid UTF-8 and stays as it is. In the second, EF is followed by "v",
    // which UTF-8 does not allow, so the name is read as code page 1252: EF becomes C3 AF and 80
    // becomes E2 82 AC.
    const Case cases[] = {
        {"UTF-8", "caf\xC3\xA9.odr", "caf\xC3\xA9.odr"},
        {"1252", "na\xEFve\x80.odr", "na\xC3\xAFve\xE2\x82\xAC.odr"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) // the second round replaces the first's file
        {
            const auto archive = SQLiteIndexedArchive::Create(dir.File(c.given), false);
            ASSERT_TRUE(archive);
            // Round 0 stores the byte 00 and round 1 the byte 01, so the shell's "1|01" means one
            // row, and from the second round.
            BinaryBuffer buffer = Holding({static_cast<unsigned char>(round)});
            archive->Insert("x", buffer, false, kStore);
        }
        EXPECT_EQ(Shell(dir.File(c.onDisk), "SELECT count(*), hex(obj) FROM ObjectStore;"),
                  "1|01\n");
        ASSERT_TRUE(SQLiteIndexedArchive::Open(dir.File(c.given)));
    }
    // Shows that no file was left under the unconverted bytes of the second name. The names are
    // sorted because a directory iterator promises no order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().extension() == ".odr")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"caf\xC3\xA9.odr", "na\xC3\xAFve\xE2\x82\xAC.odr"}));
}

TEST(SQLiteIndexedArchive, InsertFindAndReplace)
{
    TempDir dir;
    const auto archive = SQLiteIndexedArchive::Create(dir.File("a.odr"), false);
    ASSERT_TRUE(archive);
    BinaryBuffer first = Holding({1, 2, 3});
    archive->Insert("obj", first, false, kStore);
    // The same name again replaces the row instead of failing on the primary key.
    BinaryBuffer second = Holding({4, 5, 6, 7});
    archive->Insert("obj", second, false, kStore);

    BinaryBuffer found;
    // The model ID and position are set to values that Find() must overwrite: afterwards the ID is
    // the archive's 1 and the position is 0, ready for reading from the start.
    found.SetIntegralDataModelID(9);
    found.GetDevice()->SetPosition(2);
    ASSERT_TRUE(archive->Find("obj", found, kStore));
    EXPECT_EQ(Contents(found), (Bytes{4, 5, 6, 7}));
    EXPECT_EQ(found.GetDevice()->GetPosition(), 0u);
    EXPECT_FALSE(found.IsCompressed());
    EXPECT_EQ(found.GetIntegralDataModelID(), 1);

    // Even when the name is not found, Find() sets the buffer's model ID and schema version to the
    // archive's values.
    BinaryBuffer missing;
    missing.SetIntegralDataModelID(0);
    missing.SetSerializationSchemaVersion(7);
    EXPECT_FALSE(archive->Find("nothing", missing, kStore));
    EXPECT_EQ(missing.GetIntegralDataModelID(), 1);
    EXPECT_EQ(missing.GetSerializationSchemaVersion(), 1u);

    // An empty buffer is stored as a row with a NULL blob, and the request to compress is ignored.
    // Find() then returns false although the row exists, so its result does not tell an empty
    // object from a missing one.
    BinaryBuffer empty;
    archive->Insert("empty", empty, true, kStore);
    BinaryBuffer emptyFound;
    EXPECT_FALSE(archive->Find("empty", emptyFound, kStore));
    archive.get()->Vacuum();
    // The archive is still open here, so the shell sees what was already committed by the inserts.
    EXPECT_EQ(Shell(dir.File("a.odr"),
                    "SELECT name, quote(obj), compressed, ucsize FROM ObjectStore ORDER BY name;"),
              "empty|NULL|0|0\nobj|X'04050607'|0|0\n");
}

TEST(SQLiteIndexedArchive, CompressedObjectsAreXzBlobsPythonReads)
{
    TempDir dir;
    const std::string file = dir.File("a.odr");
    const auto archive = SQLiteIndexedArchive::Create(file, false);
    ASSERT_TRUE(archive);
    BinaryBuffer big = Holding(Repetitive(300));
    archive->Insert("big", big, true, kStore);
    EXPECT_TRUE(big.IsCompressed()); // the caller's buffer was compressed in place
    EXPECT_EQ(Contents(big)[0], 1);
    // Compression was asked for, but 255 bytes are stored as they are while 300 are compressed.
    // The flag passed to Insert() is thus a request that small objects do not follow.
    BinaryBuffer small = Holding(Repetitive(255));
    archive->Insert("small", small, true, kStore);
    EXPECT_FALSE(small.IsCompressed());

    // A compressed blob starts with the byte 01, followed by the six bytes that open an xz stream.
    // The plain blob has no such prefix and begins with "abcabca". Its ucsize is 0, not 255: the
    // size is filled in when compression takes place.
    EXPECT_EQ(Shell(file, "SELECT name, compressed, ucsize, hex(substr(obj, 1, 7)) FROM "
                          "ObjectStore ORDER BY name;"),
              "big|1|300|01FD377A585A00\nsmall|0|0|" + std::string("616263616263") + "61\n");
    // Skips the leading marker byte with obj[1:] and decompresses the rest. The exit code is 0
    // only if the flag, the stored size, the real length and the content agree. The script stands
    // in single quotes for the shell, so it uses double quotes inside.
    const std::string check =
        "/usr/bin/python3 -c 'import sqlite3,lzma,sys\n"
        "obj,c,u=sqlite3.connect(sys.argv[1]).execute(\"SELECT obj,compressed,ucsize FROM "
        "ObjectStore WHERE name=?\",(\"big\",)).fetchone()\n"
        "plain=lzma.decompress(obj[1:])\n"
        "sys.exit(0 if c==1 and len(plain)==u==300 and plain==b\"abc\"*100 else 1)' '" +
        file + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);

    BinaryBuffer found;
    ASSERT_TRUE(archive->Find("big", found, kStore));
    EXPECT_EQ(Contents(found), Repetitive(300));
    EXPECT_FALSE(found.IsCompressed());
    EXPECT_EQ(found.GetUncompressedSize(), 300u);
}

TEST(SQLiteIndexedArchive, ObjectsWrittenByPythonAreFound)
{
    TempDir dir;
    const std::string file = dir.File("a.odr");
    ASSERT_TRUE(SQLiteIndexedArchive::Create(file, false));
    // Writes a valid compressed object, one whose marker is followed by bytes that are no xz
    // stream, and a plain one with a negative size. The commit is needed because Python's sqlite3
    // module opens a transaction before an INSERT and drops it if the program ends without
    // committing.
    const std::string write =
        "/usr/bin/python3 -c 'import sqlite3,lzma,sys\n"
        "db=sqlite3.connect(sys.argv[1])\n"
        "blob=bytes([1])+lzma.compress(b\"xyz\"*200,preset=5,check=lzma.CHECK_CRC32)\n"
        "db.execute(\"INSERT INTO ObjectStore VALUES(?,?,1,600)\",(\"py\",blob))\n"
        "db.execute(\"INSERT INTO ObjectStore VALUES(?,?,1,600)\",(\"bad\",b\"\\x01garbage\"))\n"
        "db.execute(\"INSERT INTO ObjectStore VALUES(?,?,0,-2147483643)\",(\"wide\",b\"abc\"))\n"
        "db.commit()' '" +
        file + "'";
    ASSERT_EQ(std::system(write.c_str()), 0);
    const auto archive = SQLiteIndexedArchive::Open(file);
    ASSERT_TRUE(archive);

    BinaryBuffer py;
    ASSERT_TRUE(archive->Find("py", py, kStore));
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "xyz";
    EXPECT_EQ(std::string(Contents(py).begin(), Contents(py).end()), expected);

    // When decompression fails, Find() returns false but leaves the stored bytes in the buffer,
    // marker included, still flagged as compressed and with the position at 0.
    BinaryBuffer bad;
    EXPECT_FALSE(archive->Find("bad", bad, kStore));
    EXPECT_TRUE(bad.IsCompressed());
    EXPECT_EQ(Contents(bad), (Bytes{1, 'g', 'a', 'r', 'b', 'a', 'g', 'e'}));
    EXPECT_EQ(bad.GetDevice()->GetPosition(), 0u);

    // The column holds the size as a signed 32-bit number: -2147483643 + 4294967296 = 2147483653,
    // which is 0x80000005.
    BinaryBuffer wide;
    ASSERT_TRUE(archive->Find("wide", wide, kStore));
    EXPECT_EQ(wide.GetUncompressedSize(), 0x80000005u);
}

TEST(SQLiteIndexedArchive, LargeUncompressedSizeIsStoredNegative)
{
    TempDir dir;
    const std::string file = dir.File("a.odr");
    const auto archive = SQLiteIndexedArchive::Create(file, false);
    BinaryBuffer buffer = Holding({9});
    // The size is set by hand, so the sign conversion can be tested without 2 GiB of data; the
    // buffer itself holds one byte.
    buffer.SetUncompressedSize(0x80000005u);
    archive->Insert("w", buffer, false, kStore);
    EXPECT_EQ(Shell(file, "SELECT ucsize FROM ObjectStore;"), "-2147483643\n");
    BinaryBuffer found;
    ASSERT_TRUE(archive->Find("w", found, kStore));
    EXPECT_EQ(found.GetUncompressedSize(), 0x80000005u);
}

TEST(SQLiteIndexedArchive, NamesAreNeverSplicedIntoSql)
{
    TempDir dir;
    const std::string file = dir.File("a.odr");
    const auto archive = SQLiteIndexedArchive::Create(file, false);
    ASSERT_TRUE(archive);
    // The double quote would end a quoted table name early if it were not doubled, and the rest
    // would then be read as SQL.
    const std::string hostileStore = "x\"; DROP TABLE ObjectStore; --";
    archive->CreateObjectStore(hostileStore);
    archive->CreateObjectStore(hostileStore); // exists already: nothing happens
    const std::string names[] = {"it's", "say \"hi\"", "'); DROP TABLE FileHeader; --"};
    // Three names go into each of two stores, so every store ends with three rows, and the same
    // name in both does not collide.
    for (const auto& store : {kStore, hostileStore})
        for (const auto& name : names)
        {
            SCOPED_TRACE(store + " / " + name);
            BinaryBuffer buffer = Holding(Bytes(name.begin(), name.end()));
            archive->Insert(name, buffer, false, store);
            BinaryBuffer found;
            ASSERT_TRUE(archive->Find(name, found, store));
            EXPECT_EQ(Contents(found), Bytes(name.begin(), name.end()));
        }
    // A dropped or misnamed table would change this list. The name starting with "x" comes last
    // because uppercase letters sort before lowercase ones.
    EXPECT_EQ(Shell(file, "SELECT name FROM sqlite_schema WHERE type='table' ORDER BY name;"),
              "FileHeader\nObjectStore\n" + hostileStore + "\n");
    EXPECT_EQ(Shell(file, "SELECT count(*) FROM ObjectStore;"), "3\n");
}

TEST(SQLiteIndexedArchive, FailuresOfUseReachTheCaller)
{
    TempDir dir;
    const std::string file = dir.File("a.odr");
    {
        const auto archive = SQLiteIndexedArchive::Create(file, false);
        BinaryBuffer buffer;
        try
        {
            // A missing object makes Find() return false, but a missing store is an error and
            // throws.
            archive->Find("x", buffer, "Nope");
            ADD_FAILURE() << "no exception";
        }
        catch (const sqlite::database_exception& e)
        {
            EXPECT_STREQ(e.what(), "no such table: Nope");
        }
    }
    // Open() gives a read-only archive, so the calls below that write must throw.
    const auto opened = SQLiteIndexedArchive::Open(file);
    ASSERT_TRUE(opened);
    BinaryBuffer buffer = Holding({1});
    try
    {
        opened->Insert("x", buffer, false, kStore);
        ADD_FAILURE() << "no exception";
    }
    catch (const sqlite::database_exception& e)
    {
        EXPECT_STREQ(e.what(), "attempt to write a readonly database");
    }
    EXPECT_THROW(opened->CreateObjectStore("More"), sqlite::database_exception);
}

TEST(SQLiteIndexedArchive, OpenReadsHeaderVariantsMadeByTheShell)
{
    struct Case
    {
        const char* name;
        // An empty string makes the table but inserts nothing, which differs from null.
        const char* rows; // inserted into FileHeader by the shell; null: no table at all
        bool opens;
        // For rows with opens set to false, the zeros here and below are not compared, because the
        // loop moves on first.
        int model;
        unsigned version;
        unsigned schema;
    };
    // An attribute without a row keeps its default of 1, but at least one known attribute must be
    // present: an "Author" row alone is refused. The model ID is cut to its low byte, so 258
    // (0x102) gives 2, while 255 leaves the default. Version takes signed text, so -1 wraps to
    // 4294967295, but 4294967296 no longer fits in 32 bits and the open fails.
    const Case cases[] = {
        {"as created",
         "('IntegralDataModelID','1'),('Version','1'),('SerializationSchemaVersion','1')", true, 1,
         1, 1},
        {"model 255 keeps 1", "('IntegralDataModelID','255'),('Version','3')", true, 1, 3, 1},
        {"model 2", "('IntegralDataModelID','2'),('SerializationSchemaVersion','+9')", true, 2, 1,
         9},
        {"model 258 keeps its low byte", "('IntegralDataModelID','258')", true, 2, 1, 1},
        {"minus wraps", "('Version','-1')", true, 1, 4294967295u, 1},
        {"other rows only", "('Author','me')", false, 0, 0, 0},
        {"no rows", "", false, 0, 0, 0},
        {"not a number", "('Version','abc')", false, 0, 0, 0},
        {"NULL value", "('Version',NULL)", false, 0, 0, 0},
        {"empty value", "('Version','')", false, 0, 0, 0},
        {"overflow", "('Version','4294967296')", false, 0, 0, 0},
        {"no header table", nullptr, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("h.odr");
        // The object store has the same columns as one made by Create(), so the header alone
        // decides whether the file opens.
        std::string sql = "CREATE TABLE ObjectStore(name TEXT PRIMARY KEY, obj BLOB, compressed "
                          "INTEGER, ucsize INTEGER);";
        if (c.rows != nullptr)
        {
            sql += "CREATE TABLE FileHeader(attribute TEXT PRIMARY KEY, value TEXT);";
            if (*c.rows != '\0')
                sql += std::string("INSERT INTO FileHeader VALUES") + c.rows + ";";
        }
        Shell(file, sql);
        const auto archive = SQLiteIndexedArchive::Open(file);
        ASSERT_EQ(static_cast<bool>(archive), c.opens);
        if (!archive)
            continue;
        EXPECT_EQ(archive->GetIntegralDataModelID(), c.model);
        EXPECT_EQ(archive->GetVersion(), c.version);
        EXPECT_EQ(archive->GetSerializationSchemaVersion(), c.schema);
        BinaryBuffer buffer;
        // The store is empty, so this Find() serves only to pass the archive's header values to
        // the buffer.
        archive->Find("none", buffer, kStore);
        EXPECT_EQ(buffer.GetIntegralDataModelID(), c.model);
        EXPECT_EQ(buffer.GetSerializationSchemaVersion(), c.schema);
    }
}

TEST(SQLiteIndexedArchive, OpenRefusesWhatIsNoArchive)
{
    TempDir dir;
    // SQLite does not read a file's content while opening it, so text like this is noticed at the
    // first query, and Open() must turn that failure into an empty result too.
    WriteFile(dir.File("text.odr"), std::string(4096, 'z'));
    EXPECT_FALSE(SQLiteIndexedArchive::Open(dir.File("text.odr")));
    EXPECT_FALSE(SQLiteIndexedArchive::Open(dir.File("missing.odr")));
    // A failed Open() must not leave an empty database behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.odr")));
    EXPECT_FALSE(SQLiteIndexedArchive::Open(dir.Path()));
}

// The asynchronous archive: its writer thread is started by the test and stopped after it.
class AsynchronousArchive : public ::testing::Test
{
protected:
    // Runs after the test's local archives are gone. The delay is cleared first so that queued
    // writes finish quickly, then Shutdown() is repeated until pSQLAsync is null. If the thread
    // was never started, the loop does nothing.
    void TearDown() override
    {
        AsyncVfsControl(AsyncDelay, 0);
        while (SQLiteAsnycThread::pSQLAsync)
            SQLiteAsnycThread::Shutdown(false, "");
    }
    // As a member it outlives TearDown(), so the folder still exists while the writer empties its
    // queue.
    Orvane::Test::FastTempDir m_dir;
};

TEST_F(AsynchronousArchive, CreateNeedsTheWriterThread)
{
    EXPECT_FALSE(SQLiteIndexedArchive::Create(m_dir.File("a.odr"), true));
    SQLiteAsnycThread::Run();
    const auto archive = SQLiteIndexedArchive::Create(m_dir.File("a.odr"), true);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->GetIntegralDataModelID(), 1);
}

TEST_F(AsynchronousArchive, FindSeesObjectsStillQueued)
{
    SQLiteAsnycThread::Run();
    const auto archive = SQLiteIndexedArchive::Create(m_dir.File("a.odr"), true);
    ASSERT_TRUE(archive);
    // A slow writer: the objects below are found while their writes wait in the queue.
    ASSERT_EQ(AsyncVfsControl(AsyncDelay, 20), 0);
    // Each object has its own length, 300 to 304 bytes, so a mix-up between names would show in
    // the comparison.
    for (int i = 0; i < 5; ++i)
    {
        BinaryBuffer buffer = Holding(Repetitive(300 + static_cast<std::size_t>(i)));
        archive->Insert("o" + std::to_string(i), buffer, true, kStore);
    }
    // Replaces a compressed object, whose write may still be queued, with a plain one; Find() must
    // return the newer three bytes.
    BinaryBuffer replaced = Holding(Bytes{1, 2, 3});
    archive->Insert("o2", replaced, false, kStore);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        BinaryBuffer found;
        ASSERT_TRUE(archive->Find("o" + std::to_string(i), found, kStore));
        const Bytes expected =
            i == 2 ? Bytes{1, 2, 3} : Repetitive(300 + static_cast<std::size_t>(i));
        EXPECT_EQ(Contents(found), expected);
    }
    // Full speed is restored before Vacuum(), whose own writes would otherwise be slowed down as
    // well.
    ASSERT_EQ(AsyncVfsControl(AsyncDelay, 0), 0);
    archive->Vacuum();
    BinaryBuffer found;
    EXPECT_TRUE(archive->Find("o4", found, kStore));
}

TEST_F(AsynchronousArchive, ThousandInsertsAreOnDiskAfterShutdown)
{
    const std::string path = m_dir.File("many.odr");
    SQLiteAsnycThread::Run();
    {
        // The block closes the archive before Shutdown() is called below.
        const auto archive = SQLiteIndexedArchive::Create(path, true);
        ASSERT_TRUE(archive);
        for (int i = 0; i < 1000; ++i)
        {
            BinaryBuffer buffer = Holding(Repetitive(64));
            archive->Insert("object " + std::to_string(i), buffer, false, kStore);
        }
    }
    // Must succeed before the shell runs: the shell reads the real file and cannot see writes that
    // are still queued.
    ASSERT_TRUE(SQLiteAsnycThread::Shutdown(false, ""));
    // 1000 objects of 64 bytes, stored uncompressed, add up to 64000.
    EXPECT_EQ(Shell(path, "PRAGMA integrity_check; SELECT count(*), sum(length(obj)) FROM "
                          "ObjectStore;"),
              "ok\n1000|64000\n");
    const auto reopened = SQLiteIndexedArchive::Open(path);
    ASSERT_TRUE(reopened);
    BinaryBuffer buffer;
    ASSERT_TRUE(reopened->Find("object 999", buffer, kStore));
    EXPECT_EQ(Contents(buffer), Repetitive(64));
}

} // namespace
